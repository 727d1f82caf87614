// The small shared services of the invoice entry. Invariants:
// 1. GetListPeriod is the one invoice-list period of the process (the period the list pages
//    share), made on first use as the last 30 days up to today; its users change it in place.
// 2. NearestVatSlot picks the slot (0 at 0 %, 1 and 2 at the configured rates) nearest to a
//    rate by absolute difference; slot 1 wins every tie it is part of, and between slots 0 and
//    2 slot 0 wins.
// 3. DDX_LongEmptyZero shows a value above 0 as "%ld" and anything else as an empty field; it
//    reads back the text's leading decimal integer (0 for an empty or non-numeric text).
#pragma once

#include "core/daterange.h"
#include "platform/mfc/cdataexchange.h"

CDateRange& GetListPeriod();
// Sets the period to the whole month of `today` and lets it follow today.
void SetListPeriodToMonth(const CDate& today);
int NearestVatSlot(int rate);
void DDX_LongEmptyZero(CDataExchange* pDX, int nIDC, long& value);
