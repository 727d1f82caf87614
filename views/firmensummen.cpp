#include "views/firmensummen.h"

#include "store/vatrules.h"
#include "store/zulauf.h"

#include <algorithm>

int64_t CFirmenSummen::OwedAmount(const CZulauf& invoice) {
    return OwedAmount(invoice, invoice.m_skonto > 0 ? invoice.m_zahlungen.GetSum() : 0);
}

inline int64_t CFirmenSummen::OwedAmount(const CZulauf& invoice, int32_t paid) {
    // IsPaidWithSkonto, with the gross amount worked out once.
    const int gross = invoice.GetBrutto();
    if (invoice.m_skonto <= 0) return gross;
    const int owed = gross - SkontoOfGross(gross, invoice.m_skonto); // GetSkontoBetrag
    return paid == owed ? owed : gross;
}

CFirmenSummen::Place CFirmenSummen::PlaceOf(const CDate& date, const CDateRange& period) {
    if (period.m_from.IsSet() && date.IsLess(period.m_from)) return kBefore;
    return period.Contains(date) ? kInside : kAfter;
}

namespace {

// A date as one number in the order of CDate::Compare (year, month, then the effective day);
// false for a month or day outside 0..255, which only the full comparison orders.
inline bool OrderKey(const CDate& date, int64_t& key) {
    // A stored day below 29 is its own effective day (CDate invariant 2).
    const int month = date.m_month, day = date.m_day < 29 ? date.m_day : date.GetDay();
    if ((unsigned(month) | unsigned(day)) > 255) return false;
    key = int64_t(date.GetYear()) * 65536 + month * 256 + day;
    return true;
}

// Ids spread over more than this many slots per company go to the hash map.
constexpr uint64_t kDenseSlotsPerCompany = 8;
constexpr uint64_t kDenseSlack = 4096;

} // namespace

inline CFirmenSummen::Bounds::Masks CFirmenSummen::Bounds::MasksOf(const CDate& date) const {
    int64_t key = 0;
    bool before = false, inside = true; // without a period every date counts inside
    if (fast && OrderKey(date, key)) {
        // Worked out without branches: the dates of a walk fall before, inside and after the
        // period in no order a processor could guess. CDateRange::Contains holds no empty date.
        before = hasFrom & (key < from);
        inside = !before & (date.m_day > 0) & (openEnd | (key <= to));
    } else if (period) {
        const Place place = CFirmenSummen::PlaceOf(date, *period);
        before = place == kBefore, inside = place == kInside;
    }
    return {-int64_t(before | inside), -int64_t(inside)};
}

void CFirmenSummen::Begin(const uint32_t* ids, size_t count, const CDateRange* period) {
    m_sums.assign(count, Sums{});
    m_dense.clear();
    m_spread.clear();
    m_lowId = 0;
    if (count > 0) {
        const auto [low, high] = std::minmax_element(ids, ids + count);
        const uint64_t span = uint64_t(*high) - *low + 1;
        if (span <= count * kDenseSlotsPerCompany + kDenseSlack) {
            m_lowId = *low;
            m_dense.assign(size_t(span), 0);
            for (size_t i = count; i-- > 0;) m_dense[ids[i] - m_lowId] = int32_t(i + 1); // the first wins
        } else {
            m_spread.reserve(count);
            for (size_t i = 0; i < count; ++i) m_spread.emplace(ids[i], int32_t(i));
        }
    }
    m_bounds = Bounds{};
    m_bounds.period = period;
    if (period) {
        m_bounds.fast = OrderKey(period->m_from, m_bounds.from) && OrderKey(period->m_to, m_bounds.to);
        m_bounds.hasFrom = period->m_from.IsSet();
        m_bounds.openEnd = period->m_openEnd != 0;
    }
}

int CFirmenSummen::SpreadPositionOf(uint32_t id) const {
    const auto it = m_spread.find(id);
    return it == m_spread.end() ? -1 : it->second;
}

inline int CFirmenSummen::PositionOf(uint32_t id) const {
    if (!m_spread.empty()) return SpreadPositionOf(id);
    const uint32_t slot = id - m_lowId; // ids below the lowest wrap beyond the table
    return slot < m_dense.size() ? m_dense[slot] - 1 : -1;
}

void CFirmenSummen::Add(const CZulauf& invoice) {
    // An invoice record spans several cache lines and a walk over the store meets each of them
    // cold: asking for the amounts' and payments' lines now lets the three loads overlap.
    __builtin_prefetch(&invoice.m_mehrereSaetze);
    __builtin_prefetch(&invoice.m_zahlungen);
    const int position = PositionOf(uint32_t(invoice.m_firmaId));
    if (position < 0) return;
    Sums& sums = m_sums[size_t(position)];
    // The sums grow by masked amounts rather than in branches (see Bounds::MasksOf).
    // `sign` is the amount's direction in the balance: paid minus owed.
    auto count = [&sums](Bounds::Masks at, int64_t amount, int sign, int64_t Sums::*total, bool Sums::*has) {
        sums.balance += (sign * amount) & at.counted;
        sums.*total += amount & at.inside;
        sums.*has |= at.inside != 0;
    };
    // The payments first: their sum (CZahlungArray::GetSum, wrapping alike) tells the Skonto.
    uint32_t paid = 0;
    for (int i = 0; i < invoice.m_zahlungen.GetCount(); ++i) {
        const CZahlung* slot = invoice.m_zahlungen.GetSlot(i);
        const CZahlung& p = slot ? *slot : invoice.m_zahlungen.GetAt(i); // an empty slot reads as the default
        paid += uint32_t(p.m_betrag);
        count(m_bounds.MasksOf(p.m_datum), p.m_betrag, 1, &Sums::payments, &Sums::hasPayments);
    }
    // The amount is worked out even for an invoice after the period: cheaper than a branch
    // the processor cannot guess.
    const int64_t owed = OwedAmount(invoice, int32_t(paid));
    count(m_bounds.MasksOf(invoice.m_datum), owed, -1, &Sums::invoices, &Sums::hasInvoices);
}

const CFirmenSummen::Sums* CFirmenSummen::Find(uint32_t companyId) const {
    const int position = PositionOf(companyId);
    return position < 0 ? nullptr : &m_sums[size_t(position)];
}
