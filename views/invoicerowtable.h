// InvoiceRowTable: the own rows of a page that lists invoices (one row per invoice, or per invoice
// and VAT slot) behind its owner-data report list. It keeps each row's invoice fields compactly
// (numbers and dates by value, number and text in one character pool) and makes a row's texts
// only when the list asks for them. A page with other columns than the invoice columns gives its
// own texts, amounts and column plan (MakeTexts, ListAmount, Plan). Invariants:
// 1. A record is written once by Add and replaced by Replace; its index never changes until
//    RowsCleared, so the list's rows may name it. Records and texts lie in chunks that never
//    move: a fill of 100,000 rows copies nothing it has written. A fill that said its size
//    beforehand (Reserve) grows none of its per-record arrays either.
// 2. The texts of a record are exactly those the page would write for the invoice it was made
//    from (MakeTexts on the invoice restored from the record; SetInvoiceRow's by default).
// 3. m_sums[id] is the 64-bit sum of ListAmount of column id over the records the list holds,
//    for the amount columns shown when the first record after RowsCleared was added (m_sumMask;
//    another column's sum is the list's own, from its texts): Add and Replace add, Replace and
//    RowRemoved take away, RowsCleared empties.
// 4. Sort numbers and texts are the keys the list would read from the cells; a date whose shown
//    (effective) day is not its stored one and every column without a direct key go through the
//    cell text.
// 5. ListAmount reads nothing of the invoice but its amounts, rates, multi-rate flag, discount and
//    the sum of its payments: a sort takes its amount keys from those fields alone.
// 6. m_amountKeys[id] holds the sort keys of amount column id for the records from the first on:
//    made with the sums as records are added for the summed columns, else at the first sort by
//    that column that needs them; Replace renews a record's keys and RowsCleared empties them, so
//    a key always is that of the record as it stands.
// 7. m_terms holds each distinct Terms of the records once (m_termsIndex finds it); a record
//    names its terms by index, so a row of 100,000 costs 36 bytes besides its dates and texts.
#pragma once

#include "core/date.h"
#include "ui/listrowsource.h"
#include "views/invoicecolumns.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CNewListCtrl4;
class CZulauf;

class InvoiceRowTable : public ListRowSource {
public:
    // Which column ids show which field directly (-1: none); the rest go through the texts.
    struct Plan {
        int dateId = 0;
        int dueId = 14;
        int discountUntilId = 15; // shown only while the invoice has a discount
        int numberId = 1;
        int textId = 4;
        int companyId = 3;
    };
    static constexpr int kMaxIds = 32;

    explicit InvoiceRowTable(CNewListCtrl4& list) : m_list(list) {}
    InvoiceRowTable(CNewListCtrl4& list, const Plan& plan) : m_list(list), m_plan(plan) {}

    // Keeps the invoice (and the VAT slot its row shows, for pages with a row per slot); its
    // record index.
    int Add(const CZulauf& invoice, int slot = -1);
    // Room for about `records` more records (a bound the page knows before its fill).
    void Reserve(size_t records);
    void Replace(int record, const CZulauf& invoice, int slot = -1);
    // The invoice a record was made of, with the fields the list shows.
    void Restore(int record, CZulauf& invoice) const;

    int GetRowTexts(int record, CStringArray& texts) override;
    bool GetSortNumber(int record, int column, long long& number) override;
    bool GetSortNumbers(int column, const int* records, size_t count, long long* numbers) override;
    bool GetSortText(int record, int column, CString& text) override;
    void BeginSortKeys(int column) override;
    void EndSortKeys() override { m_keyColumn = -1; }
    bool GetColumnSum(int column, long long& sum) override;
    void RowRemoved(int record) override;
    void RowsCleared() override;

protected:
    // The texts of the row by column id and the row's image.
    virtual int MakeTexts(const CZulauf& invoice, int slot, CStringArray& byId);
    // The amount column `id` shows (cents); false for no amount or an empty cell.
    virtual bool ListAmount(const CZulauf& invoice, int slot, int id, int& cents) const;
    static constexpr int kAmountIds = 21; // CZulauf::kListTextCount
    // The amount columns in `wanted` at once (cents by id); the bits of the columns that show one.
    virtual uint32_t ListAmounts(const CZulauf& invoice, int slot, uint32_t wanted,
                                 int (&cents)[kAmountIds]) const;
    // Whether column `id` shows ListAmount (else it sorts and sums by its text).
    virtual bool IsAmountId(int id) const;

    CNewListCtrl4& m_list;

private:
    // What many invoices share (their rates, group and discount terms), kept once (invariant 7).
    struct Terms {
        int32_t rates[3];
        int32_t group;
        int32_t discount;
        int8_t slot;
        int8_t multi;
        bool operator==(const Terms&) const = default;
    };
    struct TermsHash {
        size_t operator()(const Terms& t) const;
    };
    struct Record {
        uint32_t id;
        uint32_t terms; // index into m_terms
        int32_t company;
        int32_t amounts[3];
        int32_t paid;
        uint32_t number; // pool offsets of NUL-terminated texts
        uint32_t text;
    };
    Record Make(const CZulauf& invoice, int slot);
    const Terms& TermsOf(size_t record) const { return m_terms[At(record).terms]; }
    uint32_t Intern(const Terms& terms);
    void SetDates(size_t record, const CZulauf& invoice);
    // The key of a date column from its packed date; false when the shown day is not the stored.
    static bool DateKey(uint32_t packed, long long& number);
    // With keepKeys (a record just added last) the record's keys of the summed columns too.
    void AddSums(const CZulauf& invoice, int slot, int sign, bool keepKeys = false);
    // The sort key of amount column `id` of a record, its amount fields put into `scratch`.
    int AmountKey(size_t record, int id, CZulauf& scratch) const;
    // Keeps a text in the pool; its offset (chunk << 16 | start).
    uint32_t Pool(const CString& text);
    const char* Pooled(uint32_t offset) const { return m_pool[offset >> 16].data() + (offset & 0xFFFF); }
    // The column id at a display position (the sort's own looked up once per sort).
    int IdOf(int column) const;

    Plan m_plan;
    static constexpr size_t kChunkRecords = 4096;
    Record& At(size_t record) { return m_chunks[record / kChunkRecords][record % kChunkRecords]; }
    const Record& At(size_t record) const { return m_chunks[record / kChunkRecords][record % kChunkRecords]; }
    void Push(const Record& record);

    std::vector<std::unique_ptr<Record[]>> m_chunks; // kChunkRecords each, the last one in part
    size_t m_count = 0;
    size_t m_reserved = 0; // what the fill announced (Reserve), for the arrays made at its first Add
    // The dates of the records, packed (PackDate), apart from them: the keys of the date columns
    // lie close together for a sort. The discount date is 0 while there is no discount (it is
    // shown only with one).
    std::vector<uint32_t> m_dates[3];
    std::vector<std::string> m_pool; // chunks of at least kPoolChunk bytes, never grown past their size
    std::vector<Terms> m_terms;
    std::unordered_map<Terms, uint32_t, TermsHash> m_termsIndex;
    uint32_t m_lastTerms = 0; // the terms the last record took, looked at first
    uint32_t m_sumMask = 0;
    bool m_sumMaskSet = false;
    int m_keyColumn = -1;
    int m_keyId = -1;
    long long m_sums[kMaxIds] = {};
    std::vector<int32_t> m_amountKeys[kMaxIds]; // the amounts themselves: cents in an int
    CStringArray m_byId;
};
