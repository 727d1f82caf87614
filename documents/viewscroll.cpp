/*
 * Turns a scroll or page-arrow request into a new position by plain arithmetic; ScrollViewTo alone
 * limits, stores and paints it.
 */
#include "documents/viewscroll.h"

#include "platform/mfc/cwnd.h"
#include "platform/win/types.h"

#include <algorithm>

int SteppedPage(int page, int arrow, int pageCount) {
    if (arrow == 0 && page > 0) return page - 1;
    // With no pages, 0 < -1 fails, so page 0 stays 0.
    if (arrow == 1 && page < pageCount - 1) return page + 1;
    return page;
}

int VScrollTarget(int code, int thumb, int position, int lineStep, int pageStep) {
    switch (code) {
    case SB_LINEUP:
        return position - lineStep;
    case SB_LINEDOWN:
        return position + lineStep;
    case SB_PAGEUP:
        return position - pageStep;
    case SB_PAGEDOWN:
        return position + pageStep;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return thumb;
    default:
        return position;
    }
}

bool ScrollViewTo(CWnd& view, int& scrollPos, int scrollMax, int position) {
    // scrollMax must not be negative: std::clamp needs ordered bounds.
    position = std::clamp(position, 0, scrollMax);
    if (position == scrollPos) return false;
    scrollPos = position;
    // Without a window the new position is still stored and reported as a change.
    if (!view.m_hWnd) return true;
    ::SetScrollPos(view.m_hWnd, SB_VERT, position, TRUE);
    view.Invalidate(FALSE);
    view.UpdateWindow();
    return true;
}
