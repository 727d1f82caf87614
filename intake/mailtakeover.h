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
// 4. The invoices of one take-over go into the main store in one transaction: all of them or
//    none. Reading and filling them (PDF text, rules, the e-invoice service, the payment
//    question) and the copies into the document folder come first (Prepare), so the store's
//    header is held only while the records are written (Commit). When the transaction fails,
//    every copy made for it is removed again, no mail changes and the failure is reported.
// 5. Only after the invoices are stored are their mails marked taken (new off, deleted on, saved
//    together in the mail store) and their attachments removed (unless invariant 3 kept one).
// 6. An e-invoice mail (IsEInvoiceMail) while no e-invoice service is set gives no invoice and
//    is counted in m_withoutService, so the page can say why and where the address is set.
#pragma once

#include "platform/mfc/afx.h"

#include <functional>
#include <memory>
#include <vector>

class CMyMail;
class CZulauf;

class CMailTakeOver {
public:
    // Asked before a rule's automatic payment is booked (invariant 2); true books it.
    using ConfirmPayment =
        std::function<bool(const CMyMail& mail, const CString& ruleName, const CZulauf& invoice)>;

    explicit CMailTakeOver(ConfirmPayment confirm);

    CMailTakeOver(const CMailTakeOver&) = delete;
    CMailTakeOver& operator=(const CMailTakeOver&) = delete;
    ~CMailTakeOver();

    // Makes the invoice of a recognised mail and copies its document into the document folder;
    // the invoice waits for Commit. False when the mail gives no invoice (nothing changed).
    bool Prepare(const CMyMail& mail);
    // Stores every waiting invoice in one transaction and marks their mails taken (invariants 4
    // and 5); the number stored, or -1 when the transaction failed (then none was stored and
    // the copies are gone). The waiting list is empty afterwards.
    int Commit();
    // Drops the waiting invoices and removes their copies (also when the object goes).
    void Discard();

    // The object ids of the invoices of the last commit, in the order they were prepared.
    std::vector<uint32_t> m_invoiceIds;
    // The object id of the last invoice stored.
    uint32_t m_invoiceId = 0;
    // The e-invoice mails Prepare left because no e-invoice service is set (invariant 6).
    int m_withoutService = 0;

private:
    struct Prepared;
    bool FillInvoice(const CMyMail& mail, CZulauf& invoice, CString& source, CString& documentName);
    void MarkTaken(const std::vector<std::unique_ptr<Prepared>>& done);

    ConfirmPayment m_confirm;
    std::vector<std::unique_ptr<Prepared>> m_prepared;
};

// Whether the mail's attachment is an e-invoice (labelled as one, or an XML file), which only the
// e-invoice service reads.
bool IsEInvoiceMail(const CMyMail& mail);

// Copies a file into the document folder under `wanted` made safe (an ASCII file name, a free
// name when it is taken); the name used, or empty when the copy failed.
CString CopyIntoDocumentFolder(const CString& source, const CString& wanted);
