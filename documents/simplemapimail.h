// CSimpleMapiMail: hands a recipient, a subject, a body and up to five files to the user's
// own mail program, which opens its compose window with everything filled in; the user sends
// or discards the mail there. Invariants:
// 1. The recipient is either empty or a plain address (IsValidMailAddress); anything else is
//    refused before any program starts.
// 2. The attachment list is split at ";"; empty parts are skipped, the first five files are
//    attached in list order and the rest dropped. Every one must be an existing regular file,
//    else nothing starts.
// 3. The subject is cut to its first 255 characters.
// 4. Nothing is shown here: the result code tells the caller what happened.
#pragma once

#include "platform/mfc/afx.h"

// Result codes of Send.
enum SimpleMapiResult {
    kMapiSent = 0,       // the mail program took the mail
    kMapiNoLibrary = 1,  // no mail program could be started
    kMapiNoFunction = 2, // kept for the codes' meaning; the mail helper has no such state
    kMapiUserAbort = 3,  // kept likewise: the mail helper does not report a cancel
    kMapiOtherError = 4, // a refused recipient or attachment, or the mail program failed
};

constexpr int kMapiMaxAttachments = 5;
constexpr int kMapiMaxSubject = 255;

class CSimpleMapiMail {
public:
    // `attachments` holds file paths separated by ";" and may be empty, as may `address`.
    bool Send(const char* address, const char* subject, const char* body, const char* attachments);

    int m_result = kMapiSent;
};
