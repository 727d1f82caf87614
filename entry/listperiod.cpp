/*
 * Changes the one shared period in place; the month setter moves both ends first and turns on the
 * until-today option last.
 */
#include "entry/listperiod.h"

CDateRange& GetListPeriod() {
    return GetCurrentPeriod();
}

void SetListPeriodToMonth(const CDate& today) {
    CDateRange& period = GetListPeriod();
    MovePeriodToMonthOf(period, today);
    period.m_untilTodayOption = 1;
}

void MovePeriodToMonthOf(CDateRange& period, const CDate& date) {
    period.m_from.Set(1, date.GetMonth(), date.GetYear());
    CDate end;
    end.Set(31, date.GetMonth(), date.GetYear()); // clamped to the month's last day
    period.SetTo(end);
}
