/*
 * Keeps a compact copy of each listed payment and answers the list from it: row texts, sort keys
 * and the column sum. Set copies the fields and appends the texts to one pool; GetRowTexts
 * rebuilds a payment from its record and lets the journal dialog format it. The running sum
 * follows Set, RowRemoved and RowsCleared. Between BeginSortKeys and EndSortKeys the sorted
 * column's id comes from a stored pair.
 */
#include "views/paymentrowtable.h"

#include "store/firmencache.h"
#include "store/gruppen.h"
#include "store/zahlarten.h"
#include "store/zahlung.h"
#include "store/zulauf.h"
#include "views/newlistctrl4.h"
#include "views/zahlungjournaldlg.h"

void PaymentRowTable::Set(int record, const CZulauf& invoice, int payment) {
    // An index equal to the size appends; a larger one would leave a gap and is ignored.
    if (record < 0 || size_t(record) > m_records.size()) return;
    const CZahlung& p = invoice.m_zahlungen.GetAt(payment);
    Record r{};
    r.amount = p.m_betrag;
    r.method = p.m_zahlart;
    r.company = uint32_t(invoice.m_firmaId);
    r.date = p.m_datum;
    r.listed = true;
    // Records hold offsets, not pointers, because growing the pool may move its characters. The
    // old texts of a replaced record stay in the pool until RowsCleared.
    r.number = uint32_t(m_pool.size());
    m_pool.append(invoice.m_nummer, size_t(invoice.m_nummer.GetLength()));
    m_pool.push_back('\0');
    const CString text = p.GetText();
    r.text = uint32_t(m_pool.size());
    m_pool.append(text, size_t(text.GetLength()));
    m_pool.push_back('\0');
    if (size_t(record) == m_records.size()) {
        m_records.push_back(r);
    } else {
        // A record taken out by RowRemoved has left the sum already, so only a listed one gives
        // its old amount back: replacing a listed 500 by 700 raises the sum by 200.
        if (m_records[size_t(record)].listed) m_sum -= m_records[size_t(record)].amount;
        m_records[size_t(record)] = r;
    }
    m_sum += r.amount;
}

void PaymentRowTable::Restore(const Record& r, CZahlung& p) const {
    p.m_betrag = r.amount;
    p.m_zahlart = r.method;
    p.m_datum = r.date;
    p.SetText(Pooled(r.text));
}

int PaymentRowTable::GetRowTexts(int record, CStringArray& texts) {
    if (record < 0 || size_t(record) >= m_records.size()) {
        texts.RemoveAll();
        return -1;
    }
    const Record& r = m_records[size_t(record)];
    CZahlung p;
    Restore(r, p);
    CZahlungJournalDlg::RowTexts(p, Pooled(r.number), r.company, m_byId, m_list.GetVisibleIdMask());
    m_list.ToDisplayColumns(m_byId, texts);
    return r.method >= 0 && r.method < CGruppen::kMax ? GetZahlarten().GetSymbol(r.method) : -1;
}

bool PaymentRowTable::GetSortNumber(int record, int column, long long& number) {
    const int id = IdOf(column);
    if (record < 0 || size_t(record) >= m_records.size()) return false;
    const Record& r = m_records[size_t(record)];
    if (id == 0) {
        if (r.date.IsSet() && r.date.GetDay() != r.date.m_day) return false; // shown: the effective day
        number = r.date.IsSet() ? r.date.ToYmdNumber() : 0;
        return true;
    }
    if (id == CZahlungJournalDlg::kAmountColumn) {
        number = r.amount;
        return true;
    }
    return false;
}

bool PaymentRowTable::GetSortText(int record, int column, CString& text) {
    const int id = IdOf(column);
    if (record < 0 || size_t(record) >= m_records.size()) return false;
    const Record& r = m_records[size_t(record)];
    switch (id) {
    case 1:
        text = Pooled(r.number);
        return true;
    case 4:
        text = CFirmenCache::GetName(r.company);
        return true;
    case 6:
        text = Pooled(r.text);
        return true;
    default:
        return false;
    }
}

bool PaymentRowTable::GetColumnSum(int column, long long& sum) {
    if (IdOf(column) != CZahlungJournalDlg::kAmountColumn) return false;
    sum = m_sum;
    return true;
}

void PaymentRowTable::RowRemoved(int record) {
    if (record < 0 || size_t(record) >= m_records.size() || !m_records[size_t(record)].listed) return;
    m_sum -= m_records[size_t(record)].amount;
    // The record keeps its place so that the indexes of the others stay valid; the cleared flag
    // stops a second call from subtracting the amount again.
    m_records[size_t(record)].listed = false;
}

void PaymentRowTable::RowsCleared() {
    m_records.clear();
    m_pool.clear();
    m_sum = 0;
}

void PaymentRowTable::BeginSortKeys(int column) {
    m_keyId = m_list.GetColumnId(column);
    m_keyColumn = column;
}

int PaymentRowTable::IdOf(int column) const {
    return column == m_keyColumn ? m_keyId : m_list.GetColumnId(column);
}
