/*
 * Does calendar arithmetic on dates held as separate day, month and year. AddDays and SubtractDays
 * express the target as a day count from the start of the current month, then use up whole
 * 400-year cycles, twelve-month spans and single months until the count fits. DaysSince adds up
 * the same spans between two dates. MonthLength supplies the month lengths, and GetDay caps the
 * stored day for the methods that need the effective one. Large intermediate values are held in 64
 * bits and clamped when they return to int.
 */
#include "core/date.h"

#include "platform/sys/clock.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace {

// The Gregorian calendar repeats every 400 years: 4,800 months of together 146,097 days.
constexpr int kYearsPerCycle = 400;
constexpr int kMonthsPerCycle = 12 * kYearsPerCycle;
constexpr int kDaysPerCycle = 146097;

bool IsLeapYear(int64_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

bool IsMonth(int month) {
    return month >= 1 && month <= 12;
}

// The days of the twelve months that begin with `month` (1 to 12) of `year`.
int DaysOfTwelveMonthsFrom(int month, int year) {
    // The span holds this year's 29 February only when it starts in January or February; from
    // March on it reaches next year's. The 64-bit sum keeps year + 1 from overflowing.
    return IsLeapYear(month <= 2 ? int64_t(year) : int64_t(year) + 1) ? 366 : 365;
}

// Days since 1 January 1970 (negative before), for month 1 to 12 of any year.
int64_t DayNumber(int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0; // the year counted from March, so 29 February ends it
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // gives era -1 and yearOfEra 399.
    int64_t era = (year >= 0 ? year : year - (kYearsPerCycle - 1)) / kYearsPerCycle;
    int64_t yearOfEra = year - era * kYearsPerCycle;
    // Five months from March have 153 days, and the rounding yields the 31 and 30 day pattern:
    // April gives (153 + 2) / 5 = 31 days before it.
    int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // The constant moves the zero point from 1 March of year 0 to 1 January 1970; 1 March 1970
    // comes out as 59.
    return era * kDaysPerCycle + dayOfEra - 719468;
}

int ClampToInt(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int(v);
}

} // namespace

int CDate::MonthLength(int month, int year) {
    static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (!IsMonth(month)) return 30;
    if (month == 2 && IsLeapYear(year)) return 29;
    return kLengths[month - 1];
}

void CDate::FromYmdNumber(int a, int b, int c) {
    Clear();
    // 20240315 splits into 2024, 3 and 15. The parts are stored without a range check.
    if (a > 10000000 && b == 0 && c == 0) {
        m_year = a / 10000;
        m_month = (a % 10000) / 100;
        m_day = a % 100;
        return;
    }
    Set(a, b, c);
}

bool CDate::Set(int day, int month, int year) {
    // The cut comes before the range test, so Set(31, 4, 24) stores 30 April 2024. Testing the
    // unwidened year is enough, since widening does not change whether it is a leap year.
    if (month >= 1 && month <= 12 && day > MonthLength(month, year)) day = MonthLength(month, year);
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 0 || year > 2100) return false;
    if (year <= 50)
        year += 2000;
    else if (year <= 99)
        year += 1900;
    m_day = day;
    m_month = month;
    m_year = year;
    return true;
}

void CDate::SetChecked(int day, int month, int year) {
    if (day >= 1 && day <= 32 && month >= 1 && month <= 12 && year >= 1 && year <= 2999) {
        m_day = day;
        m_month = month;
        m_year = year;
    } else {
        Clear();
    }
}

bool CDate::FromPacked(DWORD value) {
    Clear();
    if (value == 0) return true;
    int day = int(value & 0xFF), month = int((value >> 8) & 0xFF), year = int(value >> 16);
    // The result is true even for a refused value, so callers must look at IsEmpty. Day 0 skips
    // the range test, which lets an empty date keep its month and year.
    if (day != 0 && (day > 31 || month < 1 || month > 12 || year > 2100)) return true;
    m_day = day;
    m_month = month;
    m_year = year;
    return true;
}

DWORD CDate::ToPacked() const {
    if (IsEmpty()) return 0;
    return DWORD(m_day & 0xFF) | DWORD(m_month & 0xFF) << 8 | DWORD(m_year & 0xFFFF) << 16;
}

void CDate::SetToday() {
    std::tm t{};
    if (!platform::ToLocalTime(platform::ClockNow(), t)) {
        Clear();
        return;
    }
    m_day = t.tm_mday;
    m_month = t.tm_mon + 1;
    m_year = t.tm_year + 1900;
}

int CDate::GetDay() const {
    // No month is shorter than 28 days, so smaller days need no lookup.
    if (m_day < 29) return m_day;
    return std::min(m_day, DaysInMonth());
}

CDate CDate::Normalized() const {
    CDate copy = *this;
    copy.m_day = GetDay();
    return copy;
}

int CDate::DaysInMonth() const {
    return IsEmpty() ? 30 : MonthLength(m_month, m_year);
}

int CDate::DayOfWeek() const {
    if (IsEmpty() || !IsMonth(m_month)) return -1;
    // 1 January 1970 was a Thursday (3 counted from Monday).
    return int(((DayNumber(m_year, m_month, GetDay()) + 3) % 7 + 7) % 7);
}

int CDate::ToYmdNumber() const {
    if (IsEmpty()) return 0;
    int64_t v = int64_t(m_year) * 10000 + int64_t(m_month) * 100 + m_day;
    // The 64-bit value cannot overflow while it is built; negative results become 0, the number of
    // an empty date.
    return v < 0 ? 0 : ClampToInt(v);
}

int CDate::Compare(const CDate& other) const {
    auto a = std::make_tuple(m_year, m_month, GetDay());
    auto b = std::make_tuple(other.m_year, other.m_month, other.GetDay());
    return a < b ? -1 : (b < a ? 1 : 0);
}

void CDate::StepForwardMonth() {
    if (m_month >= 12) {
        m_month = 1;
        if (m_year < INT32_MAX) ++m_year;
    } else {
        ++m_month;
    }
}

void CDate::StepBackMonth() {
    if (m_month <= 1) {
        m_month = 12;
        if (m_year > INT32_MIN) --m_year;
    } else {
        --m_month;
    }
}

void CDate::AddDays(int n) {
    if (n < 0) {
        // INT32_MIN has no positive counterpart in int, so it is replaced by the nearest count.
        SubtractDays(n == INT32_MIN ? INT32_MAX : -n);
        return;
    }
    int64_t day = int64_t(m_day) + n;
    if (day > kDaysPerCycle) {
        // Using day - 1 leaves a count of 1 to 146097, never 0, which would not be a day.
        int64_t cycles = (day - 1) / kDaysPerCycle;
        day -= cycles * kDaysPerCycle;
        m_year = ClampToInt(int64_t(m_year) + kYearsPerCycle * cycles);
    }
    // 31 January 2024 plus 30 starts as day 61; less 31 it is day 30 of February, less 29 it is 1
    // March.
    while (day > MonthLength(m_month, m_year)) {
        if (IsMonth(m_month) && m_year < INT32_MAX && day > DaysOfTwelveMonthsFrom(m_month, m_year)) {
            day -= DaysOfTwelveMonthsFrom(m_month, m_year);
            ++m_year;
            continue;
        }
        day -= MonthLength(m_month, m_year);
        StepForwardMonth();
    }
    m_day = int(day);
}

void CDate::SubtractDays(int n) {
    if (n < 0) {
        AddDays(n == INT32_MIN ? INT32_MAX : -n);
        return;
    }
    int64_t day = int64_t(GetDay()) - n;
    // Zero and negative counts lie before the current month, 0 being the last day of the previous
    // one. Whole cycles go first, so the loop below stays short.
    if (day <= -kDaysPerCycle) {
        int64_t cycles = -day / kDaysPerCycle;
        day += cycles * kDaysPerCycle;
        m_year = ClampToInt(int64_t(m_year) - kYearsPerCycle * cycles);
    }
    while (day <= 0) {
        if (IsMonth(m_month) && m_year > INT32_MIN && -day >= DaysOfTwelveMonthsFrom(m_month, m_year - 1)) {
            day += DaysOfTwelveMonthsFrom(m_month, m_year - 1);
            --m_year;
            continue;
        }
        StepBackMonth();
        // The length is read after the step back, because the days belong to the month just
        // entered: 1 March 2024 less 1 gives 0, then 0 + 29 in February.
        day += MonthLength(m_month, m_year);
    }
    m_day = int(day);
}

void CDate::SubtractMonths(int days, int months, int years) {
    int64_t year = int64_t(m_year) - years;
    int64_t month = int64_t(m_month) - months;
    if (month < 1) {
        // March less 5 months gives -2, so the year drops by 1 and the month becomes 12 - 2 = 10.
        year -= (-month) / 12 + 1;
        month = 12 - (-month) % 12;
    } else if (month > 12) {
        // A negative count moves forward; carry whole years so the month stays 1 to 12.
        year += (month - 1) / 12;
        month = (month - 1) % 12 + 1;
    }
    m_year = ClampToInt(year);
    m_month = int(month);
    // Without days to subtract the stored day is left alone, so a 31 survives a shorter month and
    // counts again in a longer one.
    if (days <= 0) return;
    SubtractDays(days);
    if (m_day > DaysInMonth()) m_day = DaysInMonth();
}

// Sums the month lengths from the other date's month up to this one's, then corrects by the two
// days: from 15 January to 10 March 2024 it is 10 + (31 + 29) - 15 = 55.
int CDate::DaysSince(const CDate& other) const {
    CDate from = other.Normalized();
    int64_t target = int64_t(m_year) * 12 + (m_month - 1);
    int64_t at = int64_t(from.m_year) * 12 + (from.m_month - 1);
    int64_t sum = 0;
    int month = from.m_month, year = from.m_year;
    if (!IsMonth(month)) return ClampToInt(int64_t(GetDay()) - from.m_day);
    if (target - at >= kMonthsPerCycle) {
        int64_t cycles = (target - at) / kMonthsPerCycle;
        sum += cycles * kDaysPerCycle;
        // Position, year and sum must advance together, or the loops below would add lengths of
        // the wrong years.
        at += cycles * kMonthsPerCycle;
        year = ClampToInt(year + cycles * kYearsPerCycle);
    }
    for (; target - at >= 12 && year < INT32_MAX; at += 12, ++year)
        sum += DaysOfTwelveMonthsFrom(month, year);
    for (; at < target; ++at) {
        sum += MonthLength(month, year);
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return ClampToInt(int64_t(GetDay()) + sum - from.m_day);
}

int CDate::MonthsBetween(const CDate& other) const {
    // Ordering the two dates first makes the result the same whichever one is passed.
    const CDate& later = IsLess(other) ? other : *this;
    const CDate& earlier = IsLess(other) ? *this : other;
    int64_t steps =
        (int64_t(later.m_year) * 12 + later.m_month) - (int64_t(earlier.m_year) * 12 + earlier.m_month);
    // An unfinished month does not count, but two month ends do: 31 January to 29 February 2024 is
    // 1 month, to 28 February it is 0.
    if (later.GetDay() < earlier.GetDay() && !(later.IsLastDayOfMonth() && earlier.IsLastDayOfMonth()))
        --steps;
    return steps < 0 ? 0 : ClampToInt(steps);
}

// Reverses the number form that AddDate stores; an element of 0 comes back as an empty date.
CDate CDateArray::GetAt(INT_PTR index) const {
    DWORD value = CMyDWordArray::GetAt(index);
    CDate date;
    date.m_year = int(value / 10000);
    date.m_month = int((value % 10000) / 100);
    date.m_day = int(value % 100);
    return date;
}
