// CDate: the calendar date of the whole program (invoice, due, discount and payment dates,
// the bounds of periods). Invariants:
// 1. A date is empty exactly when its day is 0 or less; an empty date may still carry a month
//    and a year (FromPacked keeps them).
// 2. The stored day may exceed the length of its month (31 kept while the month is stepped to
//    April). Every reading of the day goes through GetDay, the effective day: a stored day of
//    29 or more reads as the smaller of it and the month's length. Comparisons, texts and
//    periods use the effective day; ToYmdNumber and AddDays use the stored day.
// 3. The calendar is the Gregorian one for every year: a year divisible by 4 is a leap year
//    unless it is divisible by 100 and not by 400 (2000 is one, 1900 and 2100 are not, so
//    29.02.2100 does not exist). MonthLength is the one place that knows it. A month outside
//    1 to 12 (only a bad number or packed value makes one) has 30 days and no weekday, so no
//    operation loops or reads out of a table for it.
// 4. Packed form (as the record files store it): day | month << 8 | year << 16, 0 = empty.
//    Number form (as list columns sort): year * 10000 + month * 100 + day, 0 = empty.
// 5. Set widens two-digit years: 0 to 50 become 2000 to 2050, 51 to 99 become 1951 to 1999.
//    It refuses a day outside 1 to 31, a month outside 1 to 12 and a year above 2100, and then
//    leaves the date as it was.
#pragma once

#include "core/mydwordarray.h"
#include "platform/mfc/afx.h"

#include <memory>

class CDate {
public:
    CDate() = default;
    // The number form when a > 10000000 and b and c are 0, else Set(a, b, c); empty on failure.
    explicit CDate(int a, int b = 0, int c = 0) { FromYmdNumber(a, b, c); }

    void FromYmdNumber(int a, int b, int c);
    bool Set(int day, int month, int year);
    // Keeps day 1 to 32, month 1 to 12 and year 1 to 2999 as given, else empties the date.
    void SetChecked(int day, int month, int year);
    bool FromPacked(DWORD value);
    DWORD ToPacked() const;
    void SetToday();
    void Clear() { m_day = m_month = m_year = 0; }
    void Copy(const CDate& other) { *this = other; }

    bool IsEmpty() const { return m_day <= 0; }
    bool IsSet() const { return m_day > 0; }
    int GetDay() const;
    int GetMonth() const { return m_month; }
    int GetYear() const { return m_year; }
    CDate Normalized() const;
    int DaysInMonth() const;
    int DayOfWeek() const;
    int ToYmdNumber() const;
    // True when the effective day is the last day of the month.
    bool IsLastDayOfMonth() const { return IsSet() && GetDay() == DaysInMonth(); }

    bool IsEqual(const CDate& other) const { return Compare(other) == 0; }
    bool IsDifferent(const CDate& other) const { return Compare(other) != 0; }
    bool IsLess(const CDate& other) const { return Compare(other) < 0; }
    bool IsGreater(const CDate& other) const { return Compare(other) > 0; }
    bool IsGreaterOrEqual(const CDate& other) const { return Compare(other) >= 0; }
    bool IsLessOrEqual(const CDate& other) const { return Compare(other) <= 0; }
    // <0, 0, >0 by year, month and effective day.
    int Compare(const CDate& other) const;

    void AddDays(int n);
    void SubtractDays(int n);
    void SubtractMonths(int days, int months, int years);
    int DaysSince(const CDate& other) const;
    int MonthsBetween(const CDate& other) const;

    // Texts by the date-format setting and the parsers of typed and stored dates.
    CString Format() const;
    // The same text written into `out`, reusing its buffer (lists write many dates).
    void FormatTo(CString& out) const;
    CString FormatGerman() const;
    CString FormatDayMonth() const;
    CString FormatLong() const;
    bool Parse(const char* text);
    bool ParseLocalized(const char* text);
    bool ParseIso(const char* text);
    bool ParseDmy(const char* text);
    bool ParseCompact(const char* text);

    // The length of a month in the Gregorian calendar (30 for a month outside 1 to 12).
    static int MonthLength(int month, int year);

    int m_day = 0;
    int m_month = 0;
    int m_year = 0;

private:
    void StepBackMonth();
    void StepForwardMonth();
};

// The date-format setting 0 to 5 (one per workstation, chosen in the language dialog): the text
// form of every date shown and the field order of every date typed. Any other value formats as 0.
int GetDateFormatSetting();
// The translated month (0 = January) and weekday (0 = Monday) names; an index outside the
// range counts as 0.
CString GetMonthName(int index);
CString GetWeekdayName(int index);
void SetDateFormatSetting(int setting);

// Dates held as number-form values, one per element.
class CDateArray : public CMyDWordArray {
public:
    // The element as a date, split without any check; a bad index throws as every array does.
    CDate GetAt(INT_PTR index) const;
    void AddDate(const CDate& date) { Add(DWORD(date.ToYmdNumber())); }
    // The positions ordered by the values (unsigned), equal values the later first; null for
    // an empty array or when memory runs out (core/indexsorts.cpp).
    std::unique_ptr<int[]> GetSortIndex() const;
};
