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
// 4. Sums are 64-bit and kept in a hash map, so one walk over the store costs one lookup per
//    invoice whatever the number of companies.
#pragma once

#include "core/daterange.h"

#include <cstdint>
#include <unordered_map>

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

    void Clear() { m_sums.clear(); }
    // Counts one invoice and its payments for its company (invariant 2; no period: all dates).
    void Add(const CZulauf& invoice, const CDateRange* period);
    // The sums of a company; null when nothing of it was counted.
    const Sums* Find(uint32_t companyId) const;

    // Invariant 1.
    static int64_t OwedAmount(const CZulauf& invoice);
    // Invariant 2.
    static Place PlaceOf(const CDate& date, const CDateRange& period);

private:
    std::unordered_map<uint32_t, Sums> m_sums;
};
