#include "views/invoicerowtable.h"

#include "store/firmencache.h"
#include "store/zahlung.h"
#include "store/zulauf.h"
#include "ui/listsortkey.h"
#include "views/newlistctrl4.h"

#include <cstring>

int InvoiceRowTable::MakeTexts(const CZulauf& invoice, int, CStringArray& byId) {
    return InvoiceListTexts(m_list, invoice, byId);
}

bool InvoiceRowTable::ListAmount(const CZulauf& invoice, int, int id, int& cents) const {
    return invoice.GetListAmount(id, cents);
}

bool InvoiceRowTable::IsAmountId(int id) const {
    return (id >= 6 && id <= 13) || (id >= 17 && id <= 20);
}

InvoiceRowTable::Record InvoiceRowTable::Make(const CZulauf& z, int slot) {
    Record r{};
    r.id = z.m_id;
    r.slot = slot;
    r.company = z.m_firmaId;
    r.group = z.m_gruppe;
    r.discount = z.m_skonto;
    for (int i = 0; i < 3; ++i) r.amounts[i] = z.m_betrag[i], r.rates[i] = z.m_mwstSatz[i];
    r.paid = z.m_zahlungen.GetSum();
    r.multi = z.m_mehrereSaetze;
    r.date = z.m_datum;
    r.due = z.m_faellig;
    r.discountUntil = z.m_skontoBis;
    r.number = uint32_t(m_pool.size());
    m_pool.append(z.m_nummer, size_t(z.m_nummer.GetLength()));
    m_pool.push_back('\0');
    r.text = uint32_t(m_pool.size());
    m_pool.append(z.m_text, size_t(z.m_text.GetLength()));
    m_pool.push_back('\0');
    return r;
}

void InvoiceRowTable::AddSums(const CZulauf& z, int slot, int sign) {
    int cents = 0;
    for (int id = 0; id < kMaxIds; ++id)
        if (IsAmountId(id) && ListAmount(z, slot, id, cents)) m_sums[id] += sign * (long long)cents;
}

int InvoiceRowTable::Add(const CZulauf& invoice, int slot) {
    m_records.push_back(Make(invoice, slot));
    AddSums(invoice, slot, +1);
    return int(m_records.size()) - 1;
}

void InvoiceRowTable::Replace(int record, const CZulauf& invoice, int slot) {
    if (record < 0 || size_t(record) >= m_records.size()) return;
    CZulauf old;
    Restore(record, old);
    AddSums(old, m_records[size_t(record)].slot, -1);
    m_records[size_t(record)] = Make(invoice, slot);
    AddSums(invoice, slot, +1);
}

void InvoiceRowTable::Restore(int record, CZulauf& z) const {
    const Record& r = m_records[size_t(record)];
    z.m_id = r.id;
    z.m_firmaId = r.company;
    z.m_gruppe = r.group;
    z.m_skonto = r.discount;
    for (int i = 0; i < 3; ++i) z.m_betrag[i] = r.amounts[i], z.m_mwstSatz[i] = r.rates[i];
    z.m_zahlungen.RemoveAll();
    if (r.paid != 0) {
        CZahlung payment;
        payment.m_betrag = r.paid;
        z.m_zahlungen.Add(payment);
    }
    z.m_mehrereSaetze = r.multi;
    z.m_datum = r.date;
    z.m_faellig = r.due;
    z.m_skontoBis = r.discountUntil;
    z.m_nummer = Pooled(r.number);
    z.m_text = Pooled(r.text);
}

int InvoiceRowTable::GetRowTexts(int record, CStringArray& texts) {
    if (record < 0 || size_t(record) >= m_records.size()) {
        texts.RemoveAll();
        return -1;
    }
    CZulauf z;
    Restore(record, z);
    const int image = MakeTexts(z, m_records[size_t(record)].slot, m_byId);
    m_list.ToDisplayColumns(m_byId, texts);
    return image;
}

bool InvoiceRowTable::GetSortNumber(int record, int column, long long& number) {
    const int id = IdOf(column);
    if (record < 0 || size_t(record) >= m_records.size() || id < 0) return false;
    const Record& r = m_records[size_t(record)];
    if (id == m_plan.dateId || id == m_plan.dueId || id == m_plan.discountUntilId) {
        const CDate& date = id == m_plan.dateId ? r.date : id == m_plan.dueId ? r.due : r.discountUntil;
        if (id == m_plan.discountUntilId && r.discount <= 0) {
            number = 0; // the cell stays empty
            return true;
        }
        if (date.IsSet() && date.GetDay() != date.m_day) return false; // shown: the effective day
        number = date.IsSet() ? date.ToYmdNumber() : 0;
        return true;
    }
    if (!IsAmountId(id)) return false;
    CZulauf z;
    Restore(record, z);
    int cents = 0;
    number = ListAmount(z, r.slot, id, cents) ? cents : 0;
    return true;
}

bool InvoiceRowTable::GetSortText(int record, int column, CString& text) {
    const int id = IdOf(column);
    if (record < 0 || size_t(record) >= m_records.size()) return false;
    const Record& r = m_records[size_t(record)];
    if (id < 0) return false;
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
    if (id < 0 || id >= kMaxIds || !IsAmountId(id)) return false;
    sum = m_sums[id];
    return true;
}

void InvoiceRowTable::RowRemoved(int record) {
    if (record < 0 || size_t(record) >= m_records.size()) return;
    CZulauf old;
    Restore(record, old);
    AddSums(old, m_records[size_t(record)].slot, -1);
}

void InvoiceRowTable::RowsCleared() {
    m_records.clear();
    m_pool.clear();
    std::memset(m_sums, 0, sizeof m_sums);
}

void InvoiceRowTable::BeginSortKeys(int column) {
    m_keyId = m_list.GetColumnId(column);
    m_keyColumn = column;
}

int InvoiceRowTable::IdOf(int column) const {
    return column == m_keyColumn ? m_keyId : m_list.GetColumnId(column);
}
