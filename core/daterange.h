// CDateRange: the reporting period of the list pages. Invariants:
// 1. An empty start date means no lower bound; open end means no upper bound.
// 2. With the until-today option set, every setting of the end (SetTo, Step, the menu) sets
//    open end exactly when the new end is today, so "everything up to today" keeps following
//    the calendar.
// 3. Kinds (GetKind) and their texts:
//      0 start and end in different years   "%s - %s" (dates by the date-format setting)
//      1 a start and open end               "Alles ab %s"
//      2 one day                            the long date
//      3 a whole month                      "%s %04d" month name, year
//      4 part of one month                  "%d. - %d. %s %04d"
//      5 a calendar quarter                 "%d. Quartal %04d"
//      6 a whole calendar year              "%04d"
//      7 anything else inside one year      "%s - %s" (start as day and month)
// 4. Step keeps the period inside 01.01.1990 to 31.12.2100: a step out of that range is
//    refused (false) and leaves the period as it was.
// 5. The list pages share one period, GetCurrentPeriod, made at its first use.
#pragma once

#include "core/date.h"

class CWnd;

class CDateRange {
public:
    // From today minus 30 days to today, both flags off.
    CDateRange();

    void SetTo(const CDate& date);
    bool Contains(const CDate& date) const;
    int GetKind() const;
    CString Format() const;
    CString GetMonthName() const;
    bool Step(bool forward);
    bool ChooseFromMenu(CWnd* parent, int x, int y);
    bool EditInDialog(CWnd* parent);

    CDate m_from;
    CDate m_to;
    int m_openEnd = 0;
    int m_untilTodayOption = 0;

private:
    // Sets a month, quarter or year chosen from the menu.
    void SetChosen(const CDate& from, const CDate& to);
};

// The period shared by the list pages.
CDateRange& GetCurrentPeriod();
