#include "views/firmensummen.h"

#include "store/zulauf.h"

#include <optional>

int64_t CFirmenSummen::OwedAmount(const CZulauf& invoice) {
    return invoice.IsPaidWithSkonto() ? int64_t(invoice.GetBruttoOhneSkonto()) : int64_t(invoice.GetBrutto());
}

CFirmenSummen::Place CFirmenSummen::PlaceOf(const CDate& date, const CDateRange& period) {
    if (period.m_from.IsSet() && date.IsLess(period.m_from)) return kBefore;
    return period.Contains(date) ? kInside : kAfter;
}

namespace {

// A date as one number in the order of CDate::Compare (year, month, then the effective day);
// false for a month or day outside 0..255, which only the full comparison orders.
bool OrderKey(const CDate& date, int64_t& key) {
    const int month = date.GetMonth(), day = date.GetDay();
    if (month < 0 || month > 255 || day < 0 || day > 255) return false;
    key = int64_t(date.GetYear()) * 65536 + month * 256 + day;
    return true;
}

// The period's bounds as order keys, so the walk over every invoice compares numbers.
struct Bounds {
    const CDateRange& period;
    int64_t from = 0, to = 0;
    bool fast = false;
    bool hasFrom = false;

    explicit Bounds(const CDateRange& p) : period(p) {
        fast = OrderKey(p.m_from, from) && OrderKey(p.m_to, to);
        hasFrom = p.m_from.IsSet();
    }

    CFirmenSummen::Place PlaceOf(const CDate& date) const {
        int64_t key = 0;
        if (!fast || !OrderKey(date, key)) return CFirmenSummen::PlaceOf(date, period);
        if (hasFrom && key < from) return CFirmenSummen::kBefore;
        if (date.IsEmpty()) return CFirmenSummen::kAfter; // CDateRange::Contains holds no empty date
        return period.m_openEnd || key <= to ? CFirmenSummen::kInside : CFirmenSummen::kAfter;
    }
};

} // namespace

void CFirmenSummen::Add(const CZulauf& invoice, const CDateRange* period) {
    Sums* sums = nullptr; // made on the first amount that counts
    const std::optional<Bounds> bounds =
        period ? std::optional<Bounds>(std::in_place, *period) : std::nullopt;
    // `sign` is the amount's direction in the balance: paid minus owed.
    auto count = [&](const CDate& date, int64_t amount, int sign, int64_t Sums::*total, bool Sums::*has) {
        const Place place = bounds ? bounds->PlaceOf(date) : kInside;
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
