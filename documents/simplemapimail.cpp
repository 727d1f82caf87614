/*
 * Turns four C strings into one mail draft and passes it to platform::ComposeMail, reducing the
 * outcome to a result code that stays in m_result. Send refuses a bad recipient before it fills
 * the draft, and null arguments count as empty.
 */
#include "documents/simplemapimail.h"

#include "ui/linkopen.h"

#include "platform/mapi/mailcompose.h"

namespace {

bool AcceptedRecipient(const CString& address) {
    return address.IsEmpty() || IsValidMailAddress(address);
}

int ToResultCode(platform::MailComposeResult result) {
    switch (result) {
    case platform::kMailComposeStarted:
        return kMapiSent;
    case platform::kMailComposeNoProgram:
        return kMapiNoLibrary;
    default:
        return kMapiOtherError;
    }
}

} // namespace

bool CSimpleMapiMail::Send(const char* address, const char* subject, const char* body,
                           const char* attachments) {
    m_result = kMapiSent;
    platform::MailDraft draft;
    const CString recipient(address ? address : "");
    if (!AcceptedRecipient(recipient)) {
        m_result = kMapiOtherError;
        return false;
    }
    draft.recipient = std::string(recipient);
    draft.subject = std::string(CString(subject ? subject : "").Left(kMapiMaxSubject));
    draft.body = body ? body : "";
    const CString list(attachments ? attachments : "");
    int start = 0;
    // Tokenize skips empty parts and sets start to -1 once none is left, so "a.pdf;;b.pdf" gives
    // two files and an empty list none.
    while (start >= 0 && int(draft.attachments.size()) < kMapiMaxAttachments) {
        CString part = list.Tokenize(";", start);
        if (start >= 0) draft.attachments.push_back(std::string(part));
    }
    m_result = ToResultCode(platform::ComposeMail(draft));
    return m_result == kMapiSent;
}
