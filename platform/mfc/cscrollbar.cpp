/*
 * Creates the control window and derives the thumb's highest position from the range and page.
 */
#include "platform/mfc/cscrollbar.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("ScrollBar", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CScrollBar::GetScrollLimit() const {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(m_hWnd, SB_CTL, &si)) return 0;
    // Range 0 to 99 with page 10 gives 90; a page of 0 or 1 takes nothing off.
    return std::max(si.nMin, si.nMax - std::max(int(si.nPage) - 1, 0));
}
