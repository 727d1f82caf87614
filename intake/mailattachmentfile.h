// CMailAttachmentFile: the attachment files of fetched mails in the temporary folder, each
// with a small owner note beside it. Invariants:
// 1. The file "<uid>_<name>" is written to a fresh temporary file first and then renamed over
//    its name, so a reader never sees half a file and a link planted under the name is
//    replaced, never followed.
// 2. The owner note (".mail-<md5 of the file name>") names the server, user, folder and
//    UIDVALIDITY the file was fetched for; a file is current only when its note matches. A
//    file of another folder or account, or of a mailbox whose UIDVALIDITY changed, is never
//    handed to a new mail: it is fetched again.
// 3. Removing a file removes its note; a missing file or note is no error.
#pragma once

#include "platform/mfc/afx.h"

#include <string>

class CMailAttachmentFile {
public:
    static BOOL IsCurrent(const CString& path, const CString& owner);
    static BOOL Write(const CString& path, const std::string& bytes, const CString& owner);
    static void Remove(const CString& path);

private:
    static CString NotePath(const CString& path);
};
