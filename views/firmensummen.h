// CFirmenSummen: per company the sum of its invoices, the sum of its payments and its balance,
// as the company pages show them. Invariants:
// 1. An invoice owes its gross amount, or gross minus its Skonto when it is paid with Skonto
//    (its payments add up to exactly that; a Skonto of 100 % or more owes 0 then).
// 2. Against a period a date lies before its start (an empty start has no before), inside it
//    (CDateRange::Contains) or after it. Before the start an amount counts into the balance
//    only, inside into its sum and the balance, after the period nowhere. Without a period
//    every amount counts inside.
// 3. A company has an invoice sum (or a payment sum) only once an invoice (a payment) was
//    counted into it; the balance is the payments minus the owed amounts.
// 4. Sums are 64-bit and kept in one array in the order of the companies given to Begin. An
//    invoice finds its company through a table indexed by the id while the ids lie close
//    together (a store numbers its records densely), else through a hash map: one walk over the
//    store costs one array access per invoice whatever the number of companies. An invoice of
//    a company not given to Begin counts nowhere; of an id given twice the first entry counts.
#pragma once

#include "core/daterange.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CZulauf;

class CFirmenSummen {
public:
    enum Place { kBefore = -1, kInside = 0, kAfter = 1 };

    struct Sums {
        int64_t invoices = 0;
        int64_t payments = 0;
        int64_t balance = 0;
        bool hasInvoices = false;
        bool hasPayments = false;
    };

    // Starts a count over the companies `ids` (`count` of them) against `period` (null: all
    // dates; it must stay unchanged until the count is read).
    void Begin(const uint32_t* ids, size_t count, const CDateRange* period);
    // Counts one invoice and its payments for its company (invariant 2).
    void Add(const CZulauf& invoice);
    // The sums of the company at `position` in Begin's ids; null outside them.
    const Sums* At(size_t position) const { return position < m_sums.size() ? &m_sums[position] : nullptr; }
    // The sums of a company; null when it was not given to Begin.
    const Sums* Find(uint32_t companyId) const;

    // Invariant 1.
    static int64_t OwedAmount(const CZulauf& invoice);
    // Invariant 2.
    static Place PlaceOf(const CDate& date, const CDateRange& period);

private:
    // Invariant 1 with the sum of the payments (CZahlungArray::GetSum) known.
    static int64_t OwedAmount(const CZulauf& invoice, int32_t paid);
    // The position of a company id; -1 when it was not given to Begin.
    int PositionOf(uint32_t id) const;
    int SpreadPositionOf(uint32_t id) const;

    // The period's bounds as order keys, so the walk over every invoice compares numbers.
    struct Bounds {
        const CDateRange* period = nullptr;
        int64_t from = 0, to = 0;
        bool fast = false;
        bool hasFrom = false;
        bool openEnd = false;
        // Where a date counts (invariant 2) as two masks: `counted` is all ones before or inside
        // the period, `inside` all ones inside it; else 0.
        struct Masks {
            int64_t counted, inside;
        };
        Masks MasksOf(const CDate& date) const;
    };

    std::vector<Sums> m_sums;
    uint32_t m_lowId = 0;
    std::vector<int32_t> m_dense; // position + 1 of id m_lowId + i, 0 for none
    std::unordered_map<uint32_t, int32_t> m_spread;
    Bounds m_bounds;
};
