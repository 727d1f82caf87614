// CMailTakeOver: turns one recognised mail into an invoice, as "Autom. übernehmen" does for
// each recognised row of the inbox. Invariants:
// 1. XML attachments that are invoices go through the e-invoice service; PDFs with an embedded
//    e-invoice through the same import with the embedded XML; other PDFs through their
//    matching rule, which counts only when it loaded and filled the invoice. Anything else
//    (unreadable PDF, failed import, no rule) leaves the mail and its file as they are.
// 2. A rule's automatic payment is booked only when the user confirms it for this mail: the
//    company records keep no mail address that the sender could be checked against, so the
//    sender alone never decides that money was paid.
// 3. The document goes into the document folder under a name of its own (the attachment's
//    name made safe, never overwriting another file). When that copy fails, the invoice is
//    still inserted without a document, the attachment file is kept with the mail and the
//    failure is reported.
// 4. Only after the invoice is stored is the mail marked taken (new off, deleted on) and its
//    attachment removed (unless invariant 3 kept it). A failed insert changes nothing.
#pragma once

#include "platform/mfc/afx.h"

#include <functional>

class CMyMail;
class CZulauf;

class CMailTakeOver {
public:
    // Asked before a rule's automatic payment is booked (invariant 2); true books it.
    using ConfirmPayment =
        std::function<bool(const CMyMail& mail, const CString& ruleName, const CZulauf& invoice)>;

    explicit CMailTakeOver(ConfirmPayment confirm) : m_confirm(std::move(confirm)) {}

    // True when an invoice was made from the mail and stored.
    bool TakeOver(CMyMail& mail);

    // The object id of the last invoice stored.
    uint32_t m_invoiceId = 0;

private:
    bool FillInvoice(CMyMail& mail, CZulauf& invoice, CString& source, CString& documentName);

    ConfirmPayment m_confirm;
};

// Copies a file into the document folder under `wanted` made safe (an ASCII file name, a free
// name when it is taken); the name used, or empty when the copy failed.
CString CopyIntoDocumentFolder(const CString& source, const CString& wanted);
