/*
 * Checks how a VAT rate is matched to one of three slots and how a given day sets the shared list
 * period.
 */
#include "entry/listperiod.h"
#include "store/vatrules.h"

#include <gtest/gtest.h>

namespace {

TEST(ListPeriod, NearestVatSlotPrefersTheReducedRateOnTies) {
    VatRateCache::SetForTest(700, 1900);
    // Two cases are ties: 350 lies 350 from both 0 and 700, and 1300 lies 600 from both 700 and
    // 1900.
    struct Case {
        int rate, slot;
    } cases[] = {{350, 1}, {1300, 1}, {100, 0}, {2500, 2}, {0, 0}, {700, 1}, {1900, 2}, {-50, 0}};
    for (const Case& c : cases) EXPECT_EQ(NearestVatSlot(c.rate), c.slot) << c.rate;
    // Between slots 0 and 2 alone slot 0 wins the tie.
    VatRateCache::SetForTest(5000, 1000);
    EXPECT_EQ(NearestVatSlot(500), 0);
    // The rates set here would otherwise stay for later tests.
    VatRateCache::ResetForTest();
}

TEST(ListPeriod, StartUpSetsTheWholeMonthFollowingToday) {
    CDate today;
    today.Set(15, 2, 2024);
    SetListPeriodToMonth(today);
    CDateRange& period = GetListPeriod();
    EXPECT_EQ(period.m_from.ToYmdNumber(), 20240201);
    EXPECT_EQ(period.m_to.ToYmdNumber() % 100 >= 29, true); // clamped to the month's end
    EXPECT_EQ(period.m_untilTodayOption, 1);
    EXPECT_EQ(&period, &GetListPeriod());
}

} // namespace
