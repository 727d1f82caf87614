#include "views/firmensummen.h"

#include "store/zulauf.h"

int64_t CFirmenSummen::OwedAmount(const CZulauf& invoice) {
    return invoice.IsPaidWithSkonto() ? int64_t(invoice.GetBruttoOhneSkonto()) : int64_t(invoice.GetBrutto());
}

CFirmenSummen::Place CFirmenSummen::PlaceOf(const CDate& date, const CDateRange& period) {
    if (period.m_from.IsSet() && date.IsLess(period.m_from)) return kBefore;
    return period.Contains(date) ? kInside : kAfter;
}

void CFirmenSummen::Add(const CZulauf& invoice, const CDateRange* period) {
    Sums* sums = nullptr; // made on the first amount that counts
    // `sign` is the amount's direction in the balance: paid minus owed.
    auto count = [&](const CDate& date, int64_t amount, int sign, int64_t Sums::*total, bool Sums::*has) {
        const Place place = period ? PlaceOf(date, *period) : kInside;
        if (place == kAfter) return;
        if (!sums) sums = &m_sums[uint32_t(invoice.m_firmaId)];
        sums->balance += sign * amount;
        if (place != kInside) return;
        sums->*total += amount;
        sums->*has = true;
    };
    count(invoice.GetDatum(), OwedAmount(invoice), -1, &Sums::invoices, &Sums::hasInvoices);
    for (int i = 0; i < invoice.m_zahlungen.GetCount(); ++i) {
        const CZahlung& p = invoice.m_zahlungen.GetAt(i);
        count(p.m_datum, p.m_betrag, 1, &Sums::payments, &Sums::hasPayments);
    }
}

const CFirmenSummen::Sums* CFirmenSummen::Find(uint32_t companyId) const {
    const auto it = m_sums.find(companyId);
    return it == m_sums.end() ? nullptr : &it->second;
}
