// The invoice-list period of the invoice entry. Invariant: GetListPeriod is the one
// invoice-list period of the process (the period the list pages share), made on first use as
// the last 30 days up to today; its users change it in place.
#pragma once

#include "core/daterange.h"

CDateRange& GetListPeriod();
// Sets the period to the whole month of `today` and lets it follow today.
void SetListPeriodToMonth(const CDate& today);
// Sets `period` to the whole month of `date` (the end through SetTo, so the until-today option
// still decides whether it follows today).
void MovePeriodToMonthOf(CDateRange& period, const CDate& date);
