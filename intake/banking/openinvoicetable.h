// OpenInvoiceTable: the invoices that a bank transaction may pay, built once from the invoice
// store, with the matching of a transaction to them. Invariants:
// 1. InvoiceIds, OpenAmounts, SkontoOpenAmounts, NormalisedNumbers and the numbers' tails are
//    parallel (index i belongs to one invoice); InvoiceTexts and PaidInvoiceIds are looked up by
//    invoice id.
// 2. An invoice is taken when it is not paid, or when it is paid and dated on or after the first
//    day of the month three months before today's month. Open is the full gross for a paid
//    invoice, else gross minus the payments; the discount-reduced amount is offered only while
//    an unpaid invoice with a discount rate has no payments (or payments summing to 0), and is
//    0 ("none") otherwise. The discount's pay-by date plays no part.
// 3. Candidates of a transaction of amount a are the entries whose open amount, or else whose
//    discount-reduced amount, is -a, in table order; a transaction of amount 0 has none.
//    Several candidates are narrowed by the invoice numbers found in the purpose text (an
//    empty number never counts), and among two or more such hits the paid invoices give way to
//    the unpaid ones.
// 4. The members change only through the operations here, which keep the hash indexes beside
//    them (amount -> entries in table order, id -> entry, paid ids), so matching a transaction
//    costs a lookup, never a pass over the table; FindMatchingInvoicesByScan is that pass, the
//    reference the indexes must agree with.
// 5. After a booking, UpdateInvoice gives the booked invoice its new figures (a fully paid
//    invoice counts as paid from then on), so no second transaction is booked against it.
// 6. Recognition texts are markup: the company names and invoice numbers enter them escaped.
//    A single match to a paid invoice is red and says that the invoice is paid; so is one to
//    an invoice that an earlier transaction of an automatic booking's run was booked to. Such
//    a note names the invoice's number before its company.
#pragma once

#include "core/date.h"
#include "core/mydwordarray.h"
#include "core/nameidlist.h"
#include "store/idindex.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

class CBankingItem2;
class CZulauf;

class OpenInvoiceTable {
public:
    void Clear();
    // BuildOpenInvoiceTable: every invoice of the main store, visited in block order.
    void Build();
    void Build(const CDate& today);
    // The first day of the month three months before today's month.
    static CDate ReferenceDate(const CDate& today);
    // Takes one invoice when it is a candidate at the reference date; true when taken.
    bool Add(const CZulauf& invoice, const CDate& reference);
    // A booked invoice's new figures (nothing when it is not in the table).
    void UpdateInvoice(const CZulauf& invoice);

    int GetCount() const { return int(InvoiceIds.GetSize()); }
    // The invoices the transaction is taken to pay; their number.
    int FindMatchingInvoices(const CBankingItem2& transaction, CMyDWordArray& ids) const;
    int FindMatchingInvoices(int amount, const CString& purpose, CMyDWordArray& ids) const;
    int FindMatchingInvoicesByScan(int amount, const CString& purpose, CMyDWordArray& ids) const;

    bool IsPaidInvoice(DWORD id) const { return m_paid.count(id) != 0; }
    // The display text of an invoice ("<company> <number>"); false when it has none.
    bool GetInvoiceText(DWORD id, CString& text) const;
    // The "Erkennung" text of a new transaction from its matching result.
    CString GetRecognitionText(const CMyDWordArray& results) const;
    // The "Erkennung" text of a booked transaction from its invoice id.
    CString GetBookedRecognitionText(DWORD invoiceId) const;
    // The "Erkennung" text of a transaction that the automatic booking left because another
    // transaction of the same run was booked to its only match.
    CString GetBookedInRunText(DWORD invoiceId) const;

    // The invoice number without " ", ".", "-" and "/", in lower case.
    static CString NormaliseNumber(const CString& number);
    // The purpose text without "\r", "\n", " ", ".", "-" and "/", in lower case.
    static CString NormalisePurpose(const CString& purpose);

    CMyDWordArray InvoiceIds;
    CMyDWordArray OpenAmounts;
    CMyDWordArray SkontoOpenAmounts;
    CStringArray NormalisedNumbers;
    CNameIdList InvoiceTexts;
    CMyDWordArray PaidInvoiceIds;
    // Matching walks the whole table per transaction (FindMatchingInvoicesByScan): the
    // reference the benchmarks measure the indexed matching against.
    bool m_scanForReference = false;

private:
    void IndexAmount(int32_t amount, int entry);
    void UnindexAmount(int32_t amount, int entry);
    void SetFigures(int entry, int32_t open, int32_t skontoOpen);
    int Resolve(const std::vector<int>& candidates, const CString& purpose, CMyDWordArray& ids) const;
    // "<red>" and the note of string noteId about the invoice (the German format `fallback`
    // while the table has none), escaped: the note, then the invoice's number, then its company
    // in brackets, so that a column too narrow for the whole text still shows why the row was
    // left and which invoice it names. Empty when the invoice has no text.
    CString RedNote(DWORD invoiceId, UINT noteId, CFormatText fallback) const;

    // Amount -> its entries, in table order: the amount's list in m_amountLists. An amount keeps
    // its list when the list empties (an empty list matches nothing, as a missing amount).
    IdIndex m_byAmount;
    std::vector<std::vector<int>> m_amountLists;
    // Each entry's normalised number's last four bytes (0 for a shorter number): a purpose text
    // whose four-byte windows lack them cannot hold the number, and is not searched for it.
    std::vector<uint32_t> m_numberTails;
    std::unordered_map<DWORD, int> m_entryById;
    std::unordered_map<DWORD, int> m_textById;
    // Per InvoiceTexts entry: the length of its company name (the number follows one blank on).
    std::vector<int> m_companyLengths;
    std::unordered_set<DWORD> m_paid;
};
