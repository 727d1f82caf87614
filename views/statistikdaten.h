// CStatistikDaten: what the statistics page shows, worked out from the record store: the
// twelve month sums of invoices and payments, and the slices of the group and company pies.
// Invariants:
// 1. Sums are 64-bit; a value handed to a chart is cut to the int32 range.
// 2. The pies show the ten largest sums (CPieTable::SelectTop: credits after the invoices, sums
//    of 0 last) that are not 0, then one slice "Sonstige" for the rest when the rest is not 0. "Sonstige"
//    carries kNoSliceData, which names no group and no company.
// 3. An invoice whose group lies outside 0..399 counts under key 400 ("Ohne Angabe") in the
//    group pie; an invoice without a company under company 0 ("Ohne Angabe").
#pragma once

#include "core/daterange.h"
#include "platform/mfc/afx.h"
#include "views/pietable.h"

#include <cstdint>
#include <vector>

class CZulauf;

class CStatistikDaten {
public:
    static constexpr int kShownSlices = 10;
    static constexpr int kAllGroups = 400;
    static constexpr int kNoGroupKey = 400;
    static constexpr uint32_t kNoSliceData = 0xFFFFFFFF;

    struct MonthTotals {
        int64_t invoices[12]{};
        int64_t payments[12]{};
    };
    struct Slice {
        int value = 0;
        CString label;
        uint32_t data = kNoSliceData;
    };

    // The net (all slots as nets) or gross amount of an invoice, as both pies count it.
    static int64_t InvoiceAmount(const CZulauf& invoice, bool net);
    // Gross totals of the year's invoices by invoice month (only `group` unless it is 400)
    // and the year's payments by payment month (every invoice, every group).
    static MonthTotals SumMonths(int year, int group);
    static void AddToMonths(MonthTotals& totals, const CZulauf& invoice, int year, int group);
    // The group table: keys 0..400 preset, then every invoice of the period.
    static void SumGroups(CPieTable& table, const CDateRange& period, bool net);
    // The company table: every company record's id in block order, then key 0; `names`
    // receives (id, name) pairs in the same order, ending with (0, "Ohne Angabe").
    static void SumFirms(CPieTable& table, std::vector<std::pair<uint32_t, CString>>& names,
                         const CDateRange& period, int group, bool net);
    // The slices of a filled table (invariant 2); `label` names a key.
    template <class Label> static std::vector<Slice> Slices(CPieTable& table, Label label);
    // A 64-bit sum as a chart value (invariant 1).
    static int ChartValue(int64_t sum);
    static CString OtherLabel();
    static CString NoEntryLabel();
};

template <class Label>
std::vector<CStatistikDaten::Slice> CStatistikDaten::Slices(CPieTable& table, Label label) {
    table.SelectTop(kShownSlices);
    std::vector<Slice> slices;
    const int shown = std::min(table.GetCount(), kShownSlices);
    for (int i = 0; i < shown; ++i) {
        const CPieTable::Entry& e = table.GetAt(i);
        if (e.sum != 0) slices.push_back(Slice{ChartValue(e.sum), label(e.key), uint32_t(e.key)});
    }
    const int64_t rest = table.RestSum(kShownSlices);
    if (rest != 0) slices.push_back(Slice{ChartValue(rest), OtherLabel(), kNoSliceData});
    return slices;
}
