/*
 * Checks the date class: setting and validating, packed and numeric forms, comparison, the
 * calendar and date arithmetic. A date can store a day beyond the end of its month, while its
 * getters report the effective day, cut to the month's length; many cases here turn on that
 * difference. Tests build dates by writing the fields directly and compare them through the
 * getters, reading m_day only where the stored day matters. Today's date comes from a clock the
 * test fixes.
 */
#include "core/date.h"
#include "testclock.h"

#include <gtest/gtest.h>

namespace {

// Writes the fields without any check, so a test can hold a date such as 31.2.2024 that Set would
// cut.
CDate Make(int d, int m, int y) {
    CDate date;
    date.m_day = d, date.m_month = m, date.m_year = y;
    return date;
}

::testing::AssertionResult Is(const CDate& date, int d, int m, int y) {
    // Uses the getters, so a stored 31.4. matches an expected 30.4.
    if (date.GetDay() == d && date.GetMonth() == m && date.GetYear() == y)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << date.m_day << "." << date.m_month << "." << date.m_year
                                         << " (effective day " << date.GetDay() << ")";
}

} // namespace

TEST(CDateSet, CutsWidensAndRefuses) {
    struct Case {
        int d, m, y;
        bool ok;
        // The expected date after the call. Days that are too large are cut, while day 0, month 13
        // or the year 2101 are refused. Short years are widened: 50 becomes 2050 and 51 becomes
        // 1951.
        int ed, em, ey;
    } cases[] = {
        {31, 4, 2026, true, 30, 4, 2026}, {30, 2, 2025, true, 28, 2, 2025}, {45, 1, 2026, true, 31, 1, 2026},
        {29, 2, 2100, true, 28, 2, 2100}, {29, 2, 1900, true, 28, 2, 1900}, {1, 1, 2101, false, 9, 9, 1999},
        {5, 6, 50, true, 5, 6, 2050},     {5, 6, 51, true, 5, 6, 1951},     {5, 6, 0, true, 5, 6, 2000},
        {0, 5, 2026, false, 9, 9, 1999},  {1, 13, 2026, false, 9, 9, 1999}, {1, 1, -1, false, 9, 9, 1999},
        {-3, 1, 2026, false, 9, 9, 1999},
    };
    for (const Case& c : cases) {
        // Starts from a valid date so that a refused Set can be seen to leave the old value in
        // place.
        CDate date = Make(9, 9, 1999);
        EXPECT_EQ(date.Set(c.d, c.m, c.y), c.ok) << c.d << "." << c.m << "." << c.y;
        EXPECT_TRUE(Is(date, c.ed, c.em, c.ey)) << c.d << "." << c.m << "." << c.y;
    }
}

TEST(CDatePacked, RoundTripAndValidation) {
    CDate date = Make(5, 5, 5);
    EXPECT_TRUE(date.FromPacked(0));
    EXPECT_TRUE(date.IsEmpty());
    EXPECT_EQ(date.GetMonth(), 0);

    // The day is in the lowest byte, the month in the next and the year in the upper 16 bits. The
    // stored 31 survives the round trip although April has 30 days.
    EXPECT_TRUE(date.FromPacked(31 | 4 << 8 | 2026u << 16));
    EXPECT_EQ(date.m_day, 31);
    EXPECT_EQ(date.GetDay(), 30);
    EXPECT_EQ(date.ToPacked(), 31u | 4u << 8 | 2026u << 16);

    // An invalid month or year clears the whole date, unlike a refused Set, which keeps the old
    // one.
    date.FromPacked(1 | 13 << 8 | 2026u << 16);
    EXPECT_TRUE(Is(date, 0, 0, 0));
    date.FromPacked(1 | 1 << 8 | 2101u << 16);
    EXPECT_TRUE(Is(date, 0, 0, 0));
    // A day byte of 0 keeps month and year: an empty date that remembers them.
    date.FromPacked(0 | 7 << 8 | 2026u << 16);
    EXPECT_TRUE(date.IsEmpty());
    EXPECT_EQ(date.GetMonth(), 7);
    // An empty date packs to 0, so the month and year it still remembers do not survive a round
    // trip.
    EXPECT_EQ(date.ToPacked(), 0u);
}

TEST(CDateNumber, FormsAndChecks) {
    EXPECT_TRUE(Is(CDate(20260131), 31, 1, 2026));
    // Read as digits this is day 0 of month 0 in the year 1000, and Set refuses a day or month of
    // 0.
    EXPECT_TRUE(CDate(10000000).IsEmpty()); // goes through Set and fails
    EXPECT_TRUE(Is(CDate(31, 1, 26), 31, 1, 2026));
    EXPECT_EQ(Make(31, 4, 2026).ToYmdNumber(), 20260431); // the stored day
    EXPECT_EQ(CDate().ToYmdNumber(), 0);

    CDate date;
    // The limits are wider than those of Set: day 32 in February 2999 is stored as it is. When a
    // check does fail, as for the year 3000, the date is cleared.
    date.SetChecked(32, 2, 2999);
    EXPECT_EQ(date.m_day, 32);
    date.SetChecked(1, 1, 3000);
    EXPECT_TRUE(date.IsEmpty());

    CDateArray array;
    array.Add(20240229);
    EXPECT_TRUE(Is(array.GetAt(0), 29, 2, 2024));
    // The exception comes as a pointer that must be deleted. The inner handler does that and
    // throws an int instead, which the macro can match without leaking the object.
    EXPECT_THROW(
        try { array.GetAt(1); } catch (CException* e) {
            e->Delete();
            throw 1;
        },
        int);
}

TEST(CDateReading, EffectiveDayComparisonsWeekdays) {
    // 2024 is a leap year, so the 31st of February counts as the 29th.
    EXPECT_TRUE(Make(31, 2, 2024).IsEqual(Make(29, 2, 2024)));
    EXPECT_TRUE(Make(28, 2, 2025).IsEqual(Make(31, 2, 2025)));
    EXPECT_TRUE(Make(1, 3, 2024).IsGreater(Make(31, 2, 2024)));
    EXPECT_TRUE(Make(31, 12, 2025).IsLess(Make(1, 1, 2026)));
    EXPECT_TRUE(Make(1, 1, 2026).IsGreaterOrEqual(Make(1, 1, 2026)));
    EXPECT_TRUE(Make(1, 1, 2026).IsLessOrEqual(Make(1, 1, 2026)));
    EXPECT_TRUE(Make(1, 1, 2026).IsDifferent(Make(2, 1, 2026)));
    EXPECT_EQ(CDate().DaysInMonth(), 30);

    struct {
        // Weekdays run from 0 for Monday to 6 for Sunday: 1.1.2024 gives 0 and 13.12.2026 gives 6.
        int d, m, y, weekday;
    } days[] = {{1, 1, 2024, 0}, {13, 12, 2026, 6}, {31, 1, 2026, 5}, {29, 2, 2028, 1},
                {1, 1, 1901, 1}, {1, 1, 1900, 0},   {1, 3, 2100, 0},  {1, 1, 1800, 2}};
    for (auto& c : days)
        EXPECT_EQ(Make(c.d, c.m, c.y).DayOfWeek(), c.weekday) << c.d << "." << c.m << "." << c.y;
    // An empty date or an invalid month has no weekday, which is told by -1.
    EXPECT_EQ(CDate().DayOfWeek(), -1);
    EXPECT_EQ(Make(1, 13, 2026).DayOfWeek(), -1);
    EXPECT_GE(Make(1, 1, 1800).DayOfWeek(), 0);
}

// The one calendar rule: Gregorian leap years, read by every date operation and the period
// dialog's month menu alike.
TEST(CDateCalendar, GregorianMonthLengths) {
    struct {
        int month, year, days;
    } months[] = {
        {2, 2024, 29}, {2, 2025, 28}, {2, 2000, 29},  {2, 2400, 29},  {2, 1900, 28}, {2, 2100, 28},
        {1, 2100, 31}, {4, 2026, 30}, {12, 2026, 31}, {13, 2026, 30}, {0, 2026, 30},
    };
    for (auto& c : months) {
        SCOPED_TRACE(std::to_string(c.month) + "." + std::to_string(c.year));
        EXPECT_EQ(CDate::MonthLength(c.month, c.year), c.days);
        // Months 0 and 13 only have the fallback length of 30; there is no real date to step from.
        if (c.month >= 1 && c.month <= 12) {
            EXPECT_EQ(Make(1, c.month, c.year).DaysInMonth(), c.days);
            // Stepping over the month's last day lands on the 1st of the next month.
            CDate last = Make(c.days, c.month, c.year);
            last.AddDays(1);
            EXPECT_EQ(last.GetDay(), 1);
            // December rolls into the next year: 12 % 12 + 1 is month 1 and 12 / 12 adds one year.
            // For the other months the division adds 0.
            EXPECT_EQ(Make(1, c.month % 12 + 1, c.year + c.month / 12).DaysSince(Make(1, c.month, c.year)),
                      c.days);
        }
    }
    // Long steps cross the century years by whole 400-year cycles and by years.
    CDate date = Make(1, 1, 2000);
    // 400 Gregorian years have 146097 days, which leads to 1.1.2400; 31 days of January and 28
    // more then reach the leap day.
    date.AddDays(146097 + 59);
    EXPECT_TRUE(Is(date, 29, 2, 2400));
    date.SubtractDays(146097 + 59);
    EXPECT_TRUE(Is(date, 1, 1, 2000));
    // The 101 years from 2000 to 2100 have 101 * 365 = 36865 days plus 25 leap days, since 2100
    // has none.
    date.AddDays(36890);
    EXPECT_TRUE(Is(date, 1, 1, 2101));
    EXPECT_EQ(date.DaysSince(Make(1, 1, 2000)), 36890);
    date = Make(31, 12, 2099);
    // January's 31 and February's 28 days make 59, so day 60 is the 1st of March; a leap day in
    // 2100 would give 29.2.
    date.AddDays(60);
    EXPECT_TRUE(Is(date, 1, 3, 2100));
}

TEST(CDateArithmetic, DaysAndMonths) {
    CDate date = Make(31, 12, 2025);
    date.AddDays(1);
    EXPECT_TRUE(Is(date, 1, 1, 2026));
    date = Make(1, 3, 2024);
    date.SubtractDays(1);
    EXPECT_TRUE(Is(date, 29, 2, 2024));
    date = Make(15, 3, 2025);
    date.SubtractDays(30);
    EXPECT_TRUE(Is(date, 13, 2, 2025));
    date = Make(1, 1, 2026);
    date.AddDays(-1);
    EXPECT_TRUE(Is(date, 31, 12, 2025));
    // Long steps take whole four-year cycles and land where day-by-day stepping lands.
    date = Make(10, 5, 2000);
    // 10.5.2027 is 9861 days ahead, and the remaining 139 lead to 26.9.2027.
    date.AddDays(10000);
    EXPECT_TRUE(Is(date, 26, 9, 2027));
    date.SubtractDays(10000);
    EXPECT_TRUE(Is(date, 10, 5, 2000));
    date.AddDays(INT32_MAX); // must neither hang nor overflow into garbage months
    EXPECT_GE(date.GetMonth(), 1);
    EXPECT_LE(date.GetMonth(), 12);

    date = Make(31, 3, 2025);
    // The arguments are days, months and years. The stored 31 stays as it is, and only the
    // effective day is cut to 28.
    date.SubtractMonths(0, 1, 0);
    EXPECT_EQ(date.m_day, 31);
    EXPECT_TRUE(Is(date, 28, 2, 2025));
    date = Make(10, 3, 2025);
    date.SubtractMonths(0, 15, 0);
    EXPECT_TRUE(Is(date, 10, 12, 2023));
    date = Make(10, 1, 2025);
    date.SubtractMonths(0, 1, 1);
    EXPECT_TRUE(Is(date, 10, 12, 2023));
    date = Make(31, 3, 2026);
    date.SubtractMonths(3, 1, 0); // 31 -> 28.02, minus 3 days
    EXPECT_TRUE(Is(date, 25, 2, 2026));

    EXPECT_EQ(Make(1, 3, 2024).DaysSince(Make(1, 2, 2024)), 29);
    EXPECT_EQ(Make(1, 1, 2026).DaysSince(Make(31, 12, 2025)), 1);
    EXPECT_EQ(Make(10, 5, 2027).DaysSince(Make(10, 5, 2000)), 9861);
    EXPECT_EQ(Make(5, 5, 2026).DaysSince(Make(5, 5, 2026)), 0);

    struct {
        CDate a, b;
        // A month counts once its day is reached again, so 15.1. to 14.3. gives 1. Month end to
        // month end counts as full, as from 31.1. to 28.2., but 30.1. to 28.2. does not. The order
        // of the two dates does not change the sign.
        int months;
    } between[] = {
        {Make(31, 1, 2026), Make(28, 2, 2026), 1},  {Make(30, 1, 2026), Make(28, 2, 2026), 0},
        {Make(15, 1, 2026), Make(14, 3, 2026), 1},  {Make(15, 1, 2026), Make(15, 3, 2026), 2},
        {Make(15, 3, 2026), Make(15, 1, 2025), 14},
    };
    for (auto& c : between)
        EXPECT_EQ(c.a.MonthsBetween(c.b), c.months) << c.a.ToYmdNumber() << " " << c.b.ToYmdNumber();
}

TEST(CDateToday, ComesFromTheProgramClock) {
    FixedClock clock(2026, 12, 13);
    CDate today;
    today.SetToday();
    EXPECT_TRUE(Is(today, 13, 12, 2026));
    // Moves the clock to shortly after midnight on a leap day. The date does not follow by itself,
    // so SetToday has to run again.
    FixedClock::Set(2024, 2, 29, 0, 30);
    today.SetToday();
    EXPECT_TRUE(Is(today, 29, 2, 2024));
}
