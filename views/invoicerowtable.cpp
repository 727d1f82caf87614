/*
 * Keeps the invoices behind a list as small fixed-size records and answers the list's requests for
 * texts, sort keys and column sums from them. Add and Replace split an invoice into a record,
 * shared terms, packed dates and pooled texts, and bring the sums up to date. Restore does the
 * reverse and feeds the text path, while sorts read the packed dates and cached amount keys
 * directly. The set of summed columns is fixed at the first Add and holds until RowsCleared, which
 * empties the arrays together because records refer to terms and pool texts by position.
 */
#include "views/invoicerowtable.h"
#include "platform/sys/memorypages.h"

#include "store/firmencache.h"
#include "store/zahlung.h"
#include "store/zulauf.h"
#include "ui/listsortkey.h"
#include "views/newlistctrl4.h"

#include <algorithm>
#include <cstring>

namespace {

// Equals the range of the 16-bit start that Pool packs into an offset; with a larger value, starts
// would run into the chunk number.
constexpr size_t kPoolChunk = 0x10000;

// A date as year * 10000 + month * 100 + day, given back as it was (0: empty); fields beyond
// those of any date the program writes read as an empty date.
uint32_t PackDate(const CDate& d) {
    // The limits keep the decimal fields apart and the result within 32 bits: the largest value,
    // 400000 * 10000 + 99 * 100 + 99 = 4,000,009,999, still fits. Month 0 and year 0 are accepted,
    // day 0 is not.
    if (d.m_day <= 0 || d.m_day > 99 || d.m_month < 0 || d.m_month > 99 || d.m_year < 0 || d.m_year > 400000)
        return 0;
    return uint32_t(d.m_year) * 10000 + uint32_t(d.m_month) * 100 + uint32_t(d.m_day);
}

CDate UnpackDate(uint32_t packed) {
    CDate d;
    if (packed == 0) return d;
    // 20240315 splits into 2024, then 202403 % 100 = 3, then 15.
    d.m_year = int(packed / 10000);
    d.m_month = int(packed / 100 % 100);
    d.m_day = int(packed % 100);
    return d;
}

} // namespace

uint32_t InvoiceRowTable::Pool(const CString& text) {
    const size_t n = size_t(text.GetLength()) + 1;
    // A text starts below 64 KiB in its chunk; one longer than a chunk gets a chunk of its own.
    if (m_pool.empty() || m_pool.back().size() >= kPoolChunk ||
        m_pool.back().size() + n > m_pool.back().capacity()) {
        m_pool.emplace_back();
        // Reserving the full size here means the appends below never reallocate, as the test above
        // opens a new chunk before the capacity would be passed.
        m_pool.back().reserve(std::max(kPoolChunk, n));
        platform::MakePagesPresent(m_pool.back().data(), m_pool.back().capacity());
    }
    std::string& chunk = m_pool.back();
    // Taken before the append, so it names the text's first character. In the third chunk with 16
    // bytes used it is 2 << 16 | 16 = 0x20010.
    const uint32_t offset = uint32_t(m_pool.size() - 1) << 16 | uint32_t(chunk.size());
    chunk.append(text, size_t(text.GetLength()));
    // Pooled hands out a bare pointer without a length, so the terminator marks the end of the
    // text.
    chunk.push_back('\0');
    return offset;
}

int InvoiceRowTable::MakeTexts(const CZulauf& invoice, int, CStringArray& byId) {
    return InvoiceListTexts(m_list, invoice, byId);
}

bool InvoiceRowTable::ListAmount(const CZulauf& invoice, int, int id, int& cents) const {
    return invoice.GetListAmount(id, cents);
}

uint32_t InvoiceRowTable::ListAmounts(const CZulauf& invoice, int, uint32_t wanted,
                                      int (&cents)[kAmountIds]) const {
    // The cents array is passed straight on to the invoice, so both sizes have to agree.
    static_assert(kAmountIds == CZulauf::kListTextCount);
    return invoice.GetListAmounts(wanted, cents);
}

bool InvoiceRowTable::IsAmountId(int id) const {
    // An id accepted here must stay below kAmountIds, because AddSums uses it as an index into its
    // cents array.
    return (id >= 6 && id <= 13) || (id >= 17 && id <= 20);
}

size_t InvoiceRowTable::TermsHash::operator()(const Terms& t) const {
    // The fields are hashed one by one, not as raw bytes, so the padding of Terms has no
    // influence. The unsigned casts stop a negative value from spreading into its neighbours'
    // bits: slot -1 becomes 0xFF and fills just its own eight bits.
    uint64_t h = uint64_t(uint32_t(t.rates[0])) | uint64_t(uint32_t(t.rates[1])) << 32;
    h = h * 0x9E3779B97F4A7C15ull ^ (uint64_t(uint32_t(t.rates[2])) | uint64_t(uint32_t(t.group)) << 32);
    h = h * 0x9E3779B97F4A7C15ull ^
        (uint64_t(uint32_t(t.discount)) | uint64_t(uint8_t(t.slot)) << 32 | uint64_t(uint8_t(t.multi)) << 40);
    return size_t(h * 0x9E3779B97F4A7C15ull >> 17);
}

// The size test matters after RowsCleared, when m_lastTerms is 0 but there is no entry to compare
// with.
uint32_t InvoiceRowTable::Intern(const Terms& terms) {
    // Invoices one after the other mostly share their terms.
    if (m_lastTerms < m_terms.size() && m_terms[m_lastTerms] == terms) return m_lastTerms;
    // Offers the next free index; if equal terms exist, the offer is dropped and the index they
    // already have is returned. Index and vector must grow together, since the stored number is
    // the position in m_terms.
    auto [it, added] = m_termsIndex.emplace(terms, uint32_t(m_terms.size()));
    if (added) m_terms.push_back(terms);
    m_lastTerms = it->second;
    return it->second;
}

InvoiceRowTable::Record InvoiceRowTable::Make(const CZulauf& z, int slot) {
    Terms t{};
    t.slot = int8_t(slot);
    t.multi = int8_t(z.m_mehrereSaetze != 0);
    t.group = z.m_gruppe;
    t.discount = z.m_skonto;
    for (int i = 0; i < 3; ++i) t.rates[i] = z.m_mwstSatz[i];
    Record r{};
    r.id = z.m_id;
    r.terms = Intern(t);
    r.company = z.m_firmaId;
    for (int i = 0; i < 3; ++i) r.amounts[i] = z.m_betrag[i];
    // Only the sum of the payments is kept, so single payments cannot be got back from a record.
    r.paid = z.m_zahlungen.GetSum();
    r.number = Pool(z.m_nummer);
    r.text = Pool(z.m_text);
    return r;
}

void InvoiceRowTable::SetDates(size_t record, const CZulauf& z) {
    const uint32_t packed[3] = {PackDate(z.m_datum), PackDate(z.m_faellig),
                                z.m_skonto > 0 ? PackDate(z.m_skontoBis) : 0};
    for (int k = 0; k < 3; ++k) {
        // A record just added lies one past the end and grows the array by one; a replaced one is
        // overwritten in place.
        if (m_dates[k].size() <= record) m_dates[k].resize(record + 1);
        m_dates[k][record] = packed[k];
    }
}

bool InvoiceRowTable::DateKey(uint32_t packed, long long& number) {
    // The packed date is its yyyymmdd number; past the 28th the shown (effective) day may differ
    // from the stored one, and then the key is the shown text's.
    if (packed % 100 > 28) {
        // For a stored day of 30, any other answer from GetDay means the number would sort
        // differently from the text shown, so the caller is told to use the text.
        const CDate date = UnpackDate(packed);
        if (date.GetDay() != date.m_day) return false;
    }
    number = packed;
    return true;
}

void InvoiceRowTable::AddSums(const CZulauf& z, int slot, int sign, bool keepKeys) {
    // The last record's index, used only with keepKeys; Push must therefore have run before.
    const size_t record = m_count - 1;
    int cents[kAmountIds];
    const uint32_t shown = ListAmounts(z, slot, m_sumMask, cents);
    // Each step clears the lowest set bit, so a mask of 0x1C0 visits ids 6, 7 and 8.
    for (uint32_t mask = m_sumMask; mask != 0; mask &= mask - 1) {
        const int id = __builtin_ctz(mask);
        // An empty cell counts as 0 and still gets a key, which keeps the key arrays without gaps.
        const int amount = (shown >> id) & 1u ? cents[id] : 0;
        m_sums[id] += sign * (long long)amount;
        // The new last record's sort key comes with its sum (invariant 6).
        if (keepKeys && m_amountKeys[id].size() == record) m_amountKeys[id].push_back(amount);
    }
}

int InvoiceRowTable::Add(const CZulauf& invoice, int slot) {
    if (!m_sumMaskSet) {
        m_sumMaskSet = true;
        m_sumMask = 0;
        // A column shown later has no bit in this mask, and GetColumnSum then returns false for
        // it.
        const uint32_t shown = m_list.GetVisibleIdMask();
        for (int id = 0; id < kMaxIds; ++id)
            if ((shown >> id & 1u) && IsAmountId(id)) m_sumMask |= 1u << id;
        for (uint32_t mask = m_sumMask; mask != 0; mask &= mask - 1)
            m_amountKeys[__builtin_ctz(mask)].reserve(m_reserved);
    }
    // Push comes first, because the two calls after it address the new record as m_count - 1.
    Push(Make(invoice, slot));
    SetDates(m_count - 1, invoice);
    AddSums(invoice, slot, +1, true);
    return int(m_count) - 1;
}

void InvoiceRowTable::Push(const Record& record) {
    // True for the very first record too. Record 4096 opens the second chunk and becomes its entry
    // 0.
    if (m_count == m_chunks.size() * kChunkRecords) {
        // Default-initialised and filled whole by the records to come: its pages made present at once.
        m_chunks.emplace_back(new Record[kChunkRecords]);
        platform::MakePagesPresent(m_chunks.back().get(), kChunkRecords * sizeof(Record));
    }
    At(m_count) = record;
    ++m_count;
}

void InvoiceRowTable::Reserve(size_t records) {
    m_reserved = m_count + records;
    // Rounded up to whole chunks: 5000 records give 9095 / 4096 = 2.
    m_chunks.reserve((m_reserved + kChunkRecords - 1) / kChunkRecords);
    for (std::vector<uint32_t>& dates : m_dates) dates.reserve(m_reserved);
    // Before the first Add the summed columns are not known; Add then reserves their keys itself
    // from m_reserved.
    for (uint32_t mask = m_sumMaskSet ? m_sumMask : 0; mask != 0; mask &= mask - 1)
        m_amountKeys[__builtin_ctz(mask)].reserve(m_reserved);
}

void InvoiceRowTable::Replace(int record, const CZulauf& invoice, int slot) {
    if (record < 0 || size_t(record) >= m_count) return;
    CZulauf old;
    // The old amounts have to be read and taken off the sums before the record is overwritten. The
    // old texts stay in the pool until RowsCleared.
    Restore(record, old);
    AddSums(old, TermsOf(size_t(record)).slot, -1);
    At(size_t(record)) = Make(invoice, slot);
    SetDates(size_t(record), invoice);
    AddSums(invoice, slot, +1);
    CZulauf scratch;
    // Only keys already made are renewed; a column whose keys end before this record gets them at
    // its next sort.
    for (int id = 0; id < kMaxIds; ++id)
        if (size_t(record) < m_amountKeys[id].size())
            m_amountKeys[id][size_t(record)] = AmountKey(size_t(record), id, scratch);
}

void InvoiceRowTable::Restore(int record, CZulauf& z) const {
    const Record& r = At(size_t(record));
    const Terms& t = m_terms[r.terms];
    z.m_id = r.id;
    z.m_firmaId = r.company;
    z.m_gruppe = t.group;
    z.m_skonto = t.discount;
    for (int i = 0; i < 3; ++i) z.m_betrag[i] = r.amounts[i], z.m_mwstSatz[i] = t.rates[i];
    // The target may hold payments from earlier use. One payment then stands for the whole sum,
    // and a sum of 0 gives none.
    z.m_zahlungen.RemoveAll();
    if (r.paid != 0) {
        CZahlung payment;
        payment.m_betrag = r.paid;
        z.m_zahlungen.Add(payment);
    }
    z.m_mehrereSaetze = t.multi;
    z.m_datum = UnpackDate(m_dates[0][size_t(record)]);
    z.m_faellig = UnpackDate(m_dates[1][size_t(record)]);
    z.m_skontoBis = UnpackDate(m_dates[2][size_t(record)]);
    z.m_nummer = Pooled(r.number);
    z.m_text = Pooled(r.text);
}

int InvoiceRowTable::GetRowTexts(int record, CStringArray& texts) {
    if (record < 0 || size_t(record) >= m_count) {
        texts.RemoveAll();
        return -1;
    }
    CZulauf z;
    Restore(record, z);
    const int image = MakeTexts(z, TermsOf(size_t(record)).slot, m_byId);
    m_list.ToDisplayColumns(m_byId, texts);
    return image;
}

bool InvoiceRowTable::GetSortNumber(int record, int column, long long& number) {
    const int id = IdOf(column);
    // Unknown ids must be ruled out before the plan is compared, since a plan field of -1 would
    // equal an id of -1.
    if (record < 0 || size_t(record) >= m_count || id < 0) return false;
    if (id == m_plan.dateId || id == m_plan.dueId || id == m_plan.discountUntilId) {
        const int k = id == m_plan.dateId ? 0 : id == m_plan.dueId ? 1 : 2;
        return DateKey(m_dates[k][size_t(record)], number); // an empty cell reads 0
    }
    if (!IsAmountId(id)) return false;
    CZulauf z;
    number = AmountKey(size_t(record), id, z);
    return true;
}

int InvoiceRowTable::AmountKey(size_t record, int id, CZulauf& scratch) const {
    // Only what the amounts are made of (invariant 5); the payments as one payment of their sum,
    // kept in place from row to row.
    const Record& r = At(record);
    const Terms& t = m_terms[r.terms];
    scratch.m_skonto = t.discount;
    scratch.m_mehrereSaetze = t.multi;
    for (int i = 0; i < 3; ++i) scratch.m_betrag[i] = r.amounts[i], scratch.m_mwstSatz[i] = t.rates[i];
    if (scratch.m_zahlungen.GetCount() != 1) {
        scratch.m_zahlungen.RemoveAll();
        scratch.m_zahlungen.Add(CZahlung());
    }
    scratch.m_zahlungen.GetAt(0).m_betrag = r.paid;
    int cents = 0;
    return ListAmount(scratch, t.slot, id, cents) ? cents : 0; // an empty cell reads 0
}

bool InvoiceRowTable::GetSortNumbers(int column, const int* records, size_t count, long long* numbers) {
    const int id = IdOf(column);
    if (id < 0) return false;
    if (id == m_plan.dateId || id == m_plan.dueId || id == m_plan.discountUntilId) {
        const std::vector<uint32_t>& dates = m_dates[id == m_plan.dateId ? 0 : id == m_plan.dueId ? 1 : 2];
        // One date without a direct key fails the whole call. The numbers written up to then are
        // no complete set, so they count only when the result is true.
        for (size_t i = 0; i < count; ++i) {
            const size_t record = size_t(records[i]);
            if (record >= dates.size() || !DateKey(dates[record], numbers[i])) return false;
        }
        return true;
    }
    if (!IsAmountId(id) || id >= kMaxIds) return false;
    // The keys of the records not yet asked for, in the order of the records (invariant 6).
    std::vector<int32_t>& keys = m_amountKeys[id];
    CZulauf scratch;
    // Goes on where the keys end: with 1000 keys and 1200 records, 200 are made.
    for (size_t record = keys.size(); record < m_count; ++record)
        keys.push_back(AmountKey(record, id, scratch));
    for (size_t i = 0; i < count; ++i) {
        // A negative record turns into a huge value here and fails the range test below.
        const size_t record = size_t(records[i]);
        if (record >= keys.size()) return false;
        numbers[i] = keys[record];
    }
    return true;
}

bool InvoiceRowTable::GetSortText(int record, int column, CString& text) {
    const int id = IdOf(column);
    if (record < 0 || size_t(record) >= m_count) return false;
    const Record& r = At(size_t(record));
    if (id < 0) return false;
    // Number and text come from the pool, but the company name is looked up by id at each call.
    if (id == m_plan.numberId)
        text = Pooled(r.number);
    else if (id == m_plan.companyId)
        text = CFirmenCache::GetName(uint32_t(r.company));
    else if (id == m_plan.textId)
        text = Pooled(r.text);
    else
        return false;
    return true;
}

bool InvoiceRowTable::GetColumnSum(int column, long long& sum) {
    const int id = IdOf(column);
    if (id < 0 || id >= kMaxIds || !(m_sumMask >> id & 1u)) return false;
    sum = m_sums[id];
    return true;
}

// The record itself stays, so the indexes of the others hold. Calling this twice for one record
// would take its amounts off twice.
void InvoiceRowTable::RowRemoved(int record) {
    if (record < 0 || size_t(record) >= m_count) return;
    CZulauf old;
    Restore(record, old);
    AddSums(old, TermsOf(size_t(record)).slot, -1);
}

void InvoiceRowTable::RowsCleared() {
    m_chunks.clear();
    m_count = 0;
    m_reserved = 0;
    m_terms.clear();
    m_termsIndex.clear();
    m_lastTerms = 0;
    for (std::vector<int32_t>& keys : m_amountKeys) keys.clear();
    for (std::vector<uint32_t>& dates : m_dates) dates.clear();
    m_pool.clear();
    std::memset(m_sums, 0, sizeof m_sums);
    // Lets the next Add choose the summed columns from those visible at that time.
    m_sumMaskSet = false;
    m_sumMask = 0;
}

void InvoiceRowTable::BeginSortKeys(int column) {
    m_keyId = m_list.GetColumnId(column);
    m_keyColumn = column;
}

int InvoiceRowTable::IdOf(int column) const {
    // The remembered id counts only for the column of the running sort; EndSortKeys sets
    // m_keyColumn to -1.
    return column == m_keyColumn ? m_keyId : m_list.GetColumnId(column);
}
