/*
 * Paints one page of m_pDocument into an owner-drawn button and scrolls it. Paint asks PageRectFor
 * for the page's place and, when its size changed, stores it in m_rcPage and has UpdateScrollRange
 * refit the bar. Scroll bar and wheel both end in ScrollTo, which moves m_nScrollPos and repaints,
 * and that position feeds PageRectFor again.
 */
#include "documents/newdcpreview.h"

#include "documents/viewscroll.h"
#include "ui/bitmapdc.h"
#include "ui/printdocument.h"
#include "ui/theme.h"

#include <algorithm>

namespace {

constexpr double kA4Ratio = 99.0 / 70.0; // height / width of an A4 page
constexpr int kLineStep = 1;
constexpr int kPageStep = 10;
// One wheel notch up is 120, and 120 / -5 moves the position by -24 pixels, towards the page's
// top.
constexpr int kWheelDivisor = -5;

} // namespace

CNewDCPreview::CNewDCPreview() : m_backColor(GetThemeColor(ThemeColor::PageBack)) {}

RECT CNewDCPreview::PageRectFor(const RECT& client) const {
    if (!m_bZoom) return client;
    double ratio = m_bLandscape ? 1.0 / kA4Ratio : kA4Ratio;
    if (m_pDocument) {
        const RECT& p = m_pDocument->m_pageRect;
        const double w = p.right - p.left, h = p.bottom - p.top;
        if (w > 0 && h > 0) ratio = m_bLandscape ? w / h : h / w;
    }
    const int top = client.top - m_nScrollPos;
    // With A4 and a client 500 wide the height is 707, or 353 in landscape; a scroll position of
    // 100 lifts both edges by 100.
    return RECT{client.left, top, client.right, top + int((client.right - client.left) * ratio)};
}

int CNewDCPreview::GetScrollMaximum() const {
    RECT client;
    GetClientRect(&client);
    return std::max(0, int(m_rcPage.bottom - m_rcPage.top) - int(client.bottom - client.top));
}

void CNewDCPreview::DrawItem(LPDRAWITEMSTRUCT dis) {
    DrawClientBuffered(this, dis, [this](CDC* dc, const RECT& client) { Paint(dc, client); });
}

void CNewDCPreview::Paint(CDC* dc, const RECT& client) {
    dc->FillSolidRect(&client, m_backColor);
    const RECT r = PageRectFor(client);
    // Only the size is compared: scrolling moves the rectangle but leaves the range as it is.
    if (r.right - r.left != m_rcPage.right - m_rcPage.left ||
        r.bottom - r.top != m_rcPage.bottom - m_rcPage.top) {
        m_rcPage = r;
        UpdateScrollRange();
    }
    dc->FillSolidRect(&r, m_backColor);
    if (m_pDocument) m_pDocument->DrawPage(dc, m_nPage, m_nDrawFlags, r.left, r.top, r.right, r.bottom);
}

void CNewDCPreview::UpdateScrollRange() {
    if (!m_hWnd) return;
    const int maximum = GetScrollMaximum();
    int low = 0, high = 0;
    ::GetScrollRange(m_hWnd, SB_VERT, &low, &high);
    // An unchanged maximum ends here, without touching bar or frame.
    if (maximum == high) return;
    // A page size of 1 lets the thumb reach the full maximum, and a maximum of 0 hides the bar.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, maximum, 1, 0, 0};
    ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
    m_nScrollPos = std::min(m_nScrollPos, maximum);
    ::SetScrollPos(m_hWnd, SB_VERT, m_nScrollPos, TRUE);
    // The bar may come or go and with it part of the client width.
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    RECT client;
    GetClientRect(&client);
    // Another client width changes the zoomed height too, so the page is measured again.
    m_rcPage = PageRectFor(client);
}

void CNewDCPreview::ScrollTo(int position) {
    position = std::clamp(position, 0, GetScrollMaximum());
    if (position == m_nScrollPos) return;
    m_nScrollPos = position;
    ::SetScrollPos(m_hWnd, SB_VERT, position, TRUE);
    Invalidate(FALSE);
}

void CNewDCPreview::OnVScroll(int code, int thumb) {
    ScrollTo(VScrollTarget(code, thumb, m_nScrollPos, kLineStep, kPageStep));
}

LRESULT CNewDCPreview::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), short(HIWORD(wParam)));
        return 0;
    case WM_MOUSEWHEEL:
        if (m_bZoom && !m_bLandscape) {
            ScrollTo(m_nScrollPos + GET_WHEEL_DELTA_WPARAM(wParam) / kWheelDivisor);
            return 0;
        }
        break;
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}
