/*
 * Converts between CTime and the SYSTEMTIME that the month calendar's messages carry, and packs
 * two optional range limits into one message.
 */
#include "platform/mfc/cmonthcalctrl.h"

IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)

BOOL CMonthCalCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(MONTHCAL_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CMonthCalCtrl::SetCurSel(const CTime& t) {
    SYSTEMTIME st{};
    st.wYear = WORD(t.GetYear());
    st.wMonth = WORD(t.GetMonth());
    st.wDay = WORD(t.GetDay());
    // CTime counts weekdays from 1 for Sunday, SYSTEMTIME from 0, so Sunday goes from 1 to 0.
    st.wDayOfWeek = WORD(t.GetDayOfWeek() - 1);
    return SetCurSel(&st);
}

BOOL CMonthCalCtrl::GetCurSel(CTime& t) const {
    SYSTEMTIME st{};
    if (!GetCurSel(&st)) return FALSE;
    t = CTime(st.wYear, st.wMonth, st.wDay, 0, 0, 0);
    return TRUE;
}

BOOL CMonthCalCtrl::SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange) {
    SYSTEMTIME range[2]{};
    WPARAM flags = 0;
    // A null limit leaves its flag clear, so its zeroed slot is not taken for a date.
    if (pMinRange) range[0] = *pMinRange, flags |= GDTR_MIN;
    if (pMaxRange) range[1] = *pMaxRange, flags |= GDTR_MAX;
    return BOOL(::SendMessage(m_hWnd, MCM_SETRANGE, flags, reinterpret_cast<LPARAM>(range)));
}
