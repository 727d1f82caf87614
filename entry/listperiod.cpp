#include "entry/listperiod.h"

CDateRange& GetListPeriod() {
    return GetCurrentPeriod();
}

void SetListPeriodToMonth(const CDate& today) {
    CDateRange& period = GetListPeriod();
    period.m_from.Set(1, today.GetMonth(), today.GetYear());
    CDate end;
    end.Set(31, today.GetMonth(), today.GetYear()); // clamped to the month's last day
    period.SetTo(end);
    period.m_untilTodayOption = 1;
}
