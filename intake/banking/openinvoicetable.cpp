/*
 * Keeps unpaid and recently paid invoices in memory and finds those a bank transaction may settle.
 * Build runs Add for each stored invoice; Add fills parallel arrays that share one entry index,
 * plus an index from amount to entries. FindMatchingInvoices takes the candidates for the amount
 * and Resolve narrows them by the invoice numbers in the purpose text. UpdateInvoice must be
 * called when an invoice's payments change, so that amounts, index and paid state stay in step.
 * The text functions turn the ids found into coloured markup.
 */
#include "intake/banking/openinvoicetable.h"

#include "core/markupescape.h"
#include "intake/banking/bankingitem2.h"
#include "platform/sys/codepage.h"
#include "store/firmencache.h"
#include "store/storetexts.h"
#include "store/zulauf.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kPaidNote = 2540;          // "Bereits bezahlt: %s (%s)"
constexpr UINT kBookedInRunNote = 2992;   // "Soeben bezahlt: %s (%s)"
constexpr const char* kNoNumber = "\x96"; // an en dash where an invoice has no number

struct Figures {
    int32_t open = 0;
    int32_t skontoOpen = 0;
    bool paid = false;
};

// Amounts wrap as the stored 32-bit cents do; never undefined on overflow.
int32_t Minus(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) - uint32_t(b));
}

Figures FiguresOf(const CZulauf& z) {
    Figures f;
    f.paid = z.IsPaid();
    const int32_t gross = z.GetBrutto(), sum = z.m_zahlungen.GetSum();
    // A paid invoice keeps its full gross amount, so a second payment of it is still matched and
    // can be reported as already paid. Unpaid, 11900 gross with 5000 received leaves 6900.
    f.open = f.paid ? gross : Minus(gross, sum);
    // The discounted amount counts only while nothing has been paid on balance: 11900 with a
    // discount of 238 gives 11662. A negative result becomes 0, which IndexAmount skips.
    if (!f.paid && z.m_skonto > 0 && (z.m_zahlungen.GetCount() == 0 || sum == 0))
        f.skontoOpen = std::max<int32_t>(Minus(f.open, z.GetSkontoBetrag()), 0);
    return f;
}

// Per byte: its lower-case form by the 1252 table, or 0 when the byte is dropped.
struct FoldTable {
    unsigned char map[256];
    explicit FoldTable(const char* drop) {
        for (int c = 0; c < 256; ++c) map[c] = cp1252::ToLower((unsigned char)c);
        for (const char* d = drop; *d; ++d) map[(unsigned char)*d] = 0;
    }
};
// Numbers and purpose texts lose the same separators, so "RE-2024/015" is "re2024015" on both
// sides. The purpose table also drops line breaks, so a number split over two lines is still
// found.
const FoldTable& NumberFold() {
    static const FoldTable table(" .-/");
    return table;
}
const FoldTable& PurposeFold() {
    static const FoldTable table("\r\n .-/");
    return table;
}

// The text without the dropped characters, lower-cased, into out.
void Fold(const std::string& text, const FoldTable& table, std::string& out) {
    out.resize(text.size());
    size_t n = 0;
    for (char c : text)
        if (unsigned char m = table.map[(unsigned char)c]) out[n++] = char(m);
    out.resize(n);
}

// A folded invoice number's last four bytes as one value (0: shorter than four; no folded
// byte is 0, so a number of four bytes or more never gives 0).
uint32_t NumberTail(const std::string& number) {
    if (number.size() < 4) return 0;
    uint32_t tail;
    std::memcpy(&tail, number.data() + number.size() - 4, 4);
    return tail;
}

// The four-byte windows of a folded purpose text, hashed into 512 bits: a number that the
// text holds ends in one of its windows, so a number whose tail is not in the set is not in
// the text (the set only rules out; a tail in it still needs the search).
class TailWindows {
public:
    explicit TailWindows(const std::string& text) {
        // Adding 4 to i, rather than subtracting it from the unsigned size, keeps texts shorter
        // than four bytes from wrapping round; they give an empty set.
        for (size_t i = 0; i + 4 <= text.size(); ++i) {
            uint32_t window;
            std::memcpy(&window, text.data() + i, 4);
            const uint32_t bit = Bit(window);
            m_bits[bit >> 6] |= uint64_t(1) << (bit & 63);
        }
    }
    bool MayHold(uint32_t tail) const {
        const uint32_t bit = Bit(tail);
        return (m_bits[bit >> 6] >> (bit & 63)) & 1;
    }

private:
    // The top nine bits of the 32-bit product give a bit number from 0 to 511. Bit 300, for
    // example, is bit 44 of word 4.
    static uint32_t Bit(uint32_t window) { return (window * 0x9E3779B1u) >> 23; }
    uint64_t m_bits[8] = {};
};

} // namespace

void OpenInvoiceTable::Clear() {
    InvoiceIds.Clear();
    OpenAmounts.Clear();
    SkontoOpenAmounts.Clear();
    NormalisedNumbers.RemoveAll();
    m_numberTails.clear();
    InvoiceTexts.m_names.RemoveAll();
    InvoiceTexts.m_ids.Clear();
    PaidInvoiceIds.Clear();
    m_byAmount.Clear();
    m_amountLists.clear();
    m_entryById.clear();
    m_textById.clear();
    m_companyLengths.clear();
    m_paid.clear();
}

CDate OpenInvoiceTable::ReferenceDate(const CDate& today) {
    // The result is the first day of the month three months back: 15 February 2024 gives month -1,
    // which becomes 11, so 1 November 2023.
    int month = today.GetMonth() - 3, year = today.GetYear();
    if (month <= 0) month += 12, --year;
    CDate reference;
    reference.SetChecked(1, month, year);
    return reference;
}

void OpenInvoiceTable::Build() {
    CDate today;
    today.SetToday();
    Build(today);
}

void OpenInvoiceTable::Build(const CDate& today) {
    Clear();
    const CDate reference = ReferenceDate(today);
    CZulauf z;
    while (z.GetNext()) Add(z, reference);
}

bool OpenInvoiceTable::Add(const CZulauf& z, const CDate& reference) {
    const Figures f = FiguresOf(z);
    // Age matters for paid invoices only; an unpaid one enters the table however old it is.
    if (f.paid && z.m_datum.IsLess(reference)) return false;
    const int entry = int(InvoiceIds.Add(z.m_id));
    OpenAmounts.Add(DWORD(f.open));
    SkontoOpenAmounts.Add(DWORD(f.skontoOpen));
    NormalisedNumbers.Add(NormaliseNumber(z.m_nummer));
    m_numberTails.push_back(NumberTail(NormalisedNumbers[entry].str()));
    const CString company = CFirmenCache::GetName(uint32_t(z.m_firmaId));
    CString text;
    text.Format("%s %s", company.GetString(), z.m_nummer.GetString());
    // With a repeated id, emplace keeps the first entry, so lookups by id lead to that one.
    m_textById.emplace(z.m_id, int(InvoiceTexts.m_names.Add(text)));
    m_companyLengths.push_back(company.GetLength());
    InvoiceTexts.m_ids.Add(z.m_id);
    if (f.paid && m_paid.insert(z.m_id).second) PaidInvoiceIds.Add(z.m_id);
    m_entryById.emplace(z.m_id, entry);
    // An entry with id 0 keeps its place in the parallel arrays but is left out of the index, so
    // it is never offered as a match.
    if (z.m_id != 0) {
        IndexAmount(f.open, entry);
        // Equal amounts must be indexed once, or the entry would stand twice in one list and
        // Resolve would take it for two candidates.
        if (f.skontoOpen != f.open) IndexAmount(f.skontoOpen, entry);
    }
    return true;
}

void OpenInvoiceTable::IndexAmount(int32_t amount, int entry) {
    if (amount == 0) return; // no transaction of 0 is matched
    int list = m_byAmount.Find(uint32_t(amount));
    if (list < 0) {
        list = int(m_amountLists.size());
        m_amountLists.emplace_back();
        m_byAmount.Insert(uint32_t(amount), list);
    }
    std::vector<int>& entries = m_amountLists[size_t(list)];
    // Lists stay sorted by entry, which lets UnindexAmount search them by halves and gives the
    // same candidate order as the scan.
    entries.insert(std::lower_bound(entries.begin(), entries.end(), entry), entry);
}

void OpenInvoiceTable::UnindexAmount(int32_t amount, int entry) {
    const int list = m_byAmount.Find(uint32_t(amount));
    if (list < 0) return;
    std::vector<int>& entries = m_amountLists[size_t(list)];
    auto at = std::lower_bound(entries.begin(), entries.end(), entry);
    // An emptied list stays in m_amountLists, because removing it would shift the positions that
    // m_byAmount holds for the others.
    if (at != entries.end() && *at == entry) entries.erase(at);
}

void OpenInvoiceTable::SetFigures(int entry, int32_t open, int32_t skontoOpen) {
    const int32_t oldOpen = int32_t(OpenAmounts[entry]), oldSkonto = int32_t(SkontoOpenAmounts[entry]);
    // The old amounts are the keys to the lists, so the entry must leave them before the arrays
    // are overwritten. After a payment of 5000, an entry under 11900 and 11662 leaves both and
    // goes under 6900.
    UnindexAmount(oldOpen, entry);
    if (oldSkonto != oldOpen) UnindexAmount(oldSkonto, entry);
    OpenAmounts[entry] = DWORD(open);
    SkontoOpenAmounts[entry] = DWORD(skontoOpen);
    if (InvoiceIds[entry] == 0) return;
    IndexAmount(open, entry);
    if (skontoOpen != open) IndexAmount(skontoOpen, entry);
}

void OpenInvoiceTable::UpdateInvoice(const CZulauf& z) {
    auto it = m_entryById.find(z.m_id);
    // Invoices that Add did not take in are ignored here; they enter with the next Build. Number
    // and text of a known invoice stay as they were added.
    if (it == m_entryById.end()) return;
    const Figures f = FiguresOf(z);
    SetFigures(it->second, f.open, f.skontoOpen);
    if (f.paid && m_paid.insert(z.m_id).second) PaidInvoiceIds.Add(z.m_id);
    if (!f.paid && m_paid.erase(z.m_id)) {
        // Runs backwards so that RemoveAt does not shift ids still to be checked.
        for (INT_PTR i = PaidInvoiceIds.GetSize() - 1; i >= 0; --i)
            if (PaidInvoiceIds[i] == z.m_id) PaidInvoiceIds.RemoveAt(i);
    }
}

int OpenInvoiceTable::FindMatchingInvoices(const CBankingItem2& t, CMyDWordArray& ids) const {
    return FindMatchingInvoices(t.GetBetrag(), t.GetZweck(), ids);
}

int OpenInvoiceTable::FindMatchingInvoices(int amount, const CString& purpose, CMyDWordArray& ids) const {
    if (m_scanForReference) return FindMatchingInvoicesByScan(amount, purpose, ids);
    ids.RemoveAll();
    if (amount == 0) return 0;
    // A debit is negative and an open amount positive, so -11900 looks up 11900. Minus wraps for
    // the smallest int, where a plain negation would be undefined.
    const int list = m_byAmount.Find(uint32_t(Minus(0, amount)));
    if (list < 0) return 0;
    return Resolve(m_amountLists[size_t(list)], purpose, ids);
}

int OpenInvoiceTable::FindMatchingInvoicesByScan(int amount, const CString& purpose,
                                                 CMyDWordArray& ids) const {
    ids.RemoveAll();
    if (amount == 0) return 0;
    const DWORD wanted = DWORD(Minus(0, amount));
    std::vector<int> candidates;
    // Does without the amount index and compares the arrays directly; each entry is added at most
    // once, in ascending order, so Resolve gets the same candidates as from the index.
    for (INT_PTR i = 0; i < InvoiceIds.GetSize(); ++i)
        if (InvoiceIds[i] != 0 && (OpenAmounts[i] == wanted || SkontoOpenAmounts[i] == wanted))
            candidates.push_back(int(i));
    return Resolve(candidates, purpose, ids);
}

int OpenInvoiceTable::Resolve(const std::vector<int>& candidates, const CString& purpose,
                              CMyDWordArray& ids) const {
    // A single candidate is accepted on its amount alone, without a look at the purpose text. The
    // caller must pass ids empty, as its size is the result.
    if (candidates.size() == 1) ids.Add(InvoiceIds[candidates[0]]);
    if (candidates.size() <= 1) return int(ids.GetSize());
    thread_local std::string text;
    thread_local std::vector<char> hit;
    Fold(purpose.str(), PurposeFold(), text);
    const TailWindows windows(text);
    hit.assign(candidates.size(), 0);
    int hits = 0;
    bool unpaidHit = false;
    for (size_t k = 0; k < candidates.size(); ++k) {
        const uint32_t tail = m_numberTails[size_t(candidates[k])];
        // Tail 0 marks a number shorter than four bytes, which the window set cannot rule out, so
        // it goes on to the full search.
        if (tail != 0 && !windows.MayHold(tail)) continue;
        const std::string& number = NormalisedNumbers[candidates[k]].str();
        // An empty number would be found in every text and must not count as a hit.
        if (number.empty() || text.find(number) == std::string::npos) continue;
        hit[k] = 1;
        ++hits;
        unpaidHit = unpaidHit || !IsPaidInvoice(InvoiceIds[candidates[k]]);
    }
    // Paid invoices give way only when the text names at least two candidates and one of them is
    // unpaid. If it names a paid invoice alone, that one stays, so the user can be told.
    const bool dropPaid = hits >= 2 && unpaidHit;
    for (size_t k = 0; k < candidates.size(); ++k) {
        const DWORD id = InvoiceIds[candidates[k]];
        if (dropPaid && IsPaidInvoice(id)) continue;
        // If the text names no candidate, all are returned and the choice stays open. With "re101"
        // and "re102" at the same amount, "Rechnung RE-102" leaves only the second.
        if (hits == 0 || hit[k]) ids.Add(id);
    }
    return int(ids.GetSize());
}

bool OpenInvoiceTable::GetInvoiceText(DWORD id, CString& text) const {
    auto it = m_textById.find(id);
    if (it == m_textById.end()) return false;
    text = InvoiceTexts.m_names[it->second];
    return true;
}

CString OpenInvoiceTable::GetRecognitionText(const CMyDWordArray& results) const {
    // The colour tag stays outside EscapeMarkup, so it works as markup while the text itself is
    // escaped.
    if (results.GetSize() > 1) return "<green>" + EscapeMarkup(StoreText(324, "mehrere Rechnungen"));
    CString text;
    if (results.GetSize() == 0 || !GetInvoiceText(results[0], text)) return CString();
    if (!IsPaidInvoice(results[0])) return "<green>" + EscapeMarkup(text);
    // The automatic booking leaves such a transaction to the user: the row says why.
    return RedNote(results[0], kPaidNote, "Bereits bezahlt: %s (%s)");
}

CString OpenInvoiceTable::GetBookedInRunText(DWORD invoiceId) const {
    return invoiceId == 0 ? CString() : RedNote(invoiceId, kBookedInRunNote, "Soeben bezahlt: %s (%s)");
}

CString OpenInvoiceTable::RedNote(DWORD invoiceId, UINT noteId, CFormatText fallback) const {
    auto it = m_textById.find(invoiceId);
    if (it == m_textById.end()) return CString();
    const CString& text = InvoiceTexts.m_names[it->second];
    const int companyLength = m_companyLengths[size_t(it->second)];
    // The stored length marks the split, since a company name may hold spaces: "Firma A R-17" with
    // length 7 gives "Firma A" and, past the space, "R-17".
    const CString company = text.Left(companyLength), number = text.Mid(companyLength + 1);
    return "<red>" + EscapeMarkup(FormatTextOr(
                         noteId, fallback, number.IsEmpty() ? kNoNumber : LPCTSTR(number), LPCTSTR(company)));
}

CString OpenInvoiceTable::GetBookedRecognitionText(DWORD invoiceId) const {
    CString text;
    if (invoiceId == 0 || !GetInvoiceText(invoiceId, text)) return CString();
    // Green whether or not the invoice is paid, unlike GetRecognitionText, as the transaction is
    // already assigned to it.
    return "<green>" + EscapeMarkup(text);
}

CString OpenInvoiceTable::NormaliseNumber(const CString& number) {
    std::string out;
    Fold(number.str(), NumberFold(), out);
    return CString(out.c_str(), int(out.size()));
}

CString OpenInvoiceTable::NormalisePurpose(const CString& purpose) {
    std::string out;
    // Uses the same table as Resolve, so the result is the text in which invoice numbers are
    // searched.
    Fold(purpose.str(), PurposeFold(), out);
    return CString(out.c_str(), int(out.size()));
}
