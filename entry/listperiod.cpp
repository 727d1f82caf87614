#include "entry/listperiod.h"

#include "platform/mfc/cwnd.h"
#include "store/vatrules.h"

#include <cstdlib>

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

int NearestVatSlot(int rate) {
    const int distance[3] = {std::abs(rate), std::abs(rate - VatRateCache::GetRate(1)),
                             std::abs(rate - VatRateCache::GetRate(2))};
    int best = 1;
    if (distance[0] < distance[best]) best = 0;
    if (distance[2] < distance[best]) best = 2;
    return best;
}

void DDX_LongEmptyZero(CDataExchange* pDX, int nIDC, long& value) {
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (!control) return;
    if (pDX->m_bSaveAndValidate) {
        char text[64] = {};
        ::GetWindowText(control, text, sizeof text);
        value = std::strtol(text, nullptr, 10);
        return;
    }
    CString text;
    if (value > 0) text.Format("%ld", value);
    ::SetWindowText(control, text);
}
