/*
 * Feeds the company list on demand: the fill appends records, and the list calls back with a
 * record index for texts, sort keys, column sums and removals. Display columns are first turned
 * into column ids, because the amounts are keyed by id. Sort keys and running totals both take
 * their figures from Amount, so they agree.
 */
#include "views/firmenrowtable.h"

#include "store/firmencache.h"
#include "views/firmenlistedlg.h"
#include "views/newlistctrl4.h"

int FirmenRowTable::Add(uint32_t companyId, const CFirmenSummen::Sums* sums) {
    // Without sums the record holds zeros and leaves the totals alone; hasSums lets GetRowTexts
    // still pass null for it.
    Record r{companyId, sums != nullptr, sums ? *sums : CFirmenSummen::Sums{}};
    m_records.push_back(r);
    Total(r, 1);
    return int(m_records.size() - 1);
}

bool FirmenRowTable::Amount(const Record& r, int id, long long& cents) {
    const CFirmenSummen::Sums& s = r.sums;
    switch (id) {
    case 2:
        cents = s.hasInvoices ? s.invoices : 0;
        return true;
    case 3:
        cents = s.hasPayments ? s.payments : 0;
        return true;
    case 4:
        cents = s.balance;
        return true;
    default:
        return false;
    }
}

// Taking a row away undoes exactly what Add did, as the record is unchanged in between: invoices
// 11900, payments 5000 and balance -6900 go in with sign 1 and out with -1.
void FirmenRowTable::Total(const Record& r, int sign) {
    for (int id = 2; id < kColumns; ++id) {
        long long cents = 0;
        Amount(r, id, cents);
        m_totals[id] += sign * cents;
    }
}

int FirmenRowTable::GetRowTexts(int record, CStringArray& texts) {
    if (record < 0 || size_t(record) >= m_records.size()) {
        texts.RemoveAll();
        return -1;
    }
    const Record& r = m_records[size_t(record)];
    CString cells[kColumns];
    CFirmenListeDlg::RowTexts(CFirmenCache::GetNumber(r.id), CFirmenCache::GetName(r.id),
                              r.hasSums ? &r.sums : nullptr, cells);
    m_byId.SetSize(kColumns);
    for (int id = 0; id < kColumns; ++id) m_byId[id] = cells[id];
    m_list.ToDisplayColumns(m_byId, texts);
    return -1;
}

bool FirmenRowTable::GetSortNumber(int record, int column, long long& number) {
    const int id = m_list.GetColumnId(column);
    if (record < 0 || size_t(record) >= m_records.size()) return false;
    const Record& r = m_records[size_t(record)];
    if (id == 0) {
        number = CFirmenCache::GetNumber(r.id);
        return true;
    }
    // The name column ends in Amount's default and gives false; GetSortText serves it.
    return Amount(r, id, number);
}

bool FirmenRowTable::GetSortText(int record, int column, CString& text) {
    if (m_list.GetColumnId(column) != 1 || record < 0 || size_t(record) >= m_records.size()) return false;
    text = CFirmenCache::GetName(m_records[size_t(record)].id);
    return true;
}

bool FirmenRowTable::GetColumnSum(int column, long long& sum) {
    const int id = m_list.GetColumnId(column);
    if (id < 2 || id >= kColumns) return false;
    sum = m_totals[id];
    return true;
}

// The record stays in the vector so later indexes hold. A second call for the same record would
// subtract it twice.
void FirmenRowTable::RowRemoved(int record) {
    if (record >= 0 && size_t(record) < m_records.size()) Total(m_records[size_t(record)], -1);
}

void FirmenRowTable::RowsCleared() {
    m_records.clear();
    for (long long& total : m_totals) total = 0;
}
