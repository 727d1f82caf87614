/*
 * Pairs each attachment file with a note of its owner, so that a file on disk is reused only for
 * the mailbox it came from.
 */
#include "intake/mailattachmentfile.h"

#include "core/filehelpers.h"
#include "core/md5.h"
#include "core/texthelpers.h"
#include "platform/sys/fileops.h"

// The hash keeps the note's name at 38 characters, however long the attachment's name is.
CString CMailAttachmentFile::NotePath(const CString& path) {
    CString name = GetFileNamePart(path);
    return GetFolderPart(path) + ".mail-" + GetMd5Hex(name);
}

BOOL CMailAttachmentFile::IsCurrent(const CString& path, const CString& owner) {
    if (!FileExists(path)) return FALSE;
    CFile note;
    if (!note.Open(NotePath(path), CFile::modeRead | CFile::shareDenyNone)) return FALSE;
    // Up to 2047 bytes are compared; a longer owner text never matches, so its file is fetched
    // again.
    char buffer[2048];
    UINT n = note.Read(buffer, sizeof buffer - 1);
    buffer[n] = 0;
    return CString(buffer) == owner;
}

BOOL CMailAttachmentFile::Write(const CString& path, const std::string& bytes, const CString& owner) {
    // The note goes first: a file without a matching note is fetched again, never trusted.
    DeleteFileQuiet(NotePath(path));
    if (!platform::WriteNewFile(path.str(), bytes, true)) return FALSE;
    return platform::WriteNewFile(NotePath(path).str(), owner.str(), true);
}

void CMailAttachmentFile::Remove(const CString& path) {
    DeleteFileQuiet(path);
    DeleteFileQuiet(NotePath(path));
}
