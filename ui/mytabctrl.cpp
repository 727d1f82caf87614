/*
 * Draws a row of tabs on a button and keeps track of which tab is selected and which one the
 * pointer is over. DrawItem paints through Paint, which lays the tabs out first if m_needsLayout
 * is set and then hands over to the flat or the classic painter. Layout fills m_captions,
 * m_tabRects and m_count; the painters and HitTestTab read these, so drawing and clicking agree.
 * After construction only a size change raises the flag here, so code that alters the text,
 * m_visible, m_flat or m_fontSize later has to raise it as well.
 */
#include "ui/mytabctrl.h"

#include "core/filehelpers.h"
#include "core/numbertext.h"
#include "core/texthelpers.h"
#include "ui/bitmapdc.h"
#include "ui/gradient.h"
#include "ui/theme.h"
#include "ui/xfont.h"

#include <algorithm>

namespace {

struct Metrics {
    int pad;   // horizontal padding
    int raise; // how far the selected tab stands above the others
    int vpad;  // vertical padding
};

Metrics ScaledMetrics() {
    SIZE a = ScaleSizeForDpi(20, 2);
    return {a.cx, a.cy, ScaleSizeForDpi(9, 0).cx};
}

} // namespace

CMyTabCtrl::CMyTabCtrl()
    : m_tabBackColor(GetThemeColor(ThemeColor::TabBack)), m_tabTextColor(GetThemeColor(ThemeColor::TabText)),
      m_backColor(GetThemeColor(ThemeColor::PageBack)),
      m_selectedTextColor(GetThemeColor(ThemeColor::PageText)),
      m_separatorColor(GetThemeColor(ThemeColor::TabSeparator)),
      m_outlineColor(GetThemeColor(ThemeColor::TabOutline)), m_cursor(LoadHandCursor()) {
    // m_visible has no initializer in the class, so without this fill Layout would read
    // indeterminate values.
    std::fill(std::begin(m_visible), std::end(m_visible), 1);
}

CMyTabCtrl::~CMyTabCtrl() = default;

// Measures with the font selected in dc, so the caller has to select it first. With pad 20,
// client.left 0 and captions 40 and 30 wide, the tabs span 20 to 80 and 80 to 130; right-to-left
// in a client ending at 200 they span 120 to 180 and 70 to 120.
void CMyTabCtrl::Layout(CDC* dc, const RECT& client) {
    const Metrics m = ScaledMetrics();
    if (m_styleFlags & kStyleRightToLeft) m_rightToLeft = 1;
    CString text;
    if (m_hWnd) GetWindowText(text);
    // Empty parts count too: the strip shows exactly what stands between the bars.
    const std::vector<CString> parts = SplitText(text.view(), '|');
    // Captions past the thirtieth are dropped here, since the per-tab arrays have kMaxTabs
    // entries.
    m_count = std::min(int(parts.size()), kMaxTabs);
    std::copy_n(parts.begin(), m_count, m_captions);
    int x = m_rightToLeft ? client.right - m.pad : (m_flat ? client.left : client.left + m.pad);
    for (int i = 0; i < m_count; ++i) {
        SIZE extent = dc->GetTextExtent(m_captions[i]);
        int width = extent.cx + m.pad;
        RECT r{0, 0, 0, 0};
        if (m_styleFlags & kStyleBottomText) {
            r.top = client.bottom - extent.cy - 8;
            r.bottom = client.bottom - (m_flat ? 0 : 1);
        } else {
            r.top = client.top;
            r.bottom = std::min<LONG>(client.top + extent.cy + m.vpad, client.bottom);
        }
        // An empty rectangle contains no point, and leaving x alone lets the next visible tab
        // close the gap.
        if (!m_visible[i]) {
            m_tabRects[i] = RECT{0, 0, 0, 0};
            continue;
        }
        r.left = m_rightToLeft ? x - width : x;
        r.right = m_rightToLeft ? x : x + width;
        x += m_rightToLeft ? -width : width;
        m_tabRects[i] = r;
    }
    m_needsLayout = 0;
}

void CMyTabCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    DrawClientBuffered(this, dis, [this](CDC* dc, const RECT& client) { Paint(dc, client); });
}

void CMyTabCtrl::Paint(CDC* dc, const RECT& client) {
    CXFont normal;
    normal.CreateLangPointFont(ScaleFontSize(m_fontSize), GetUiFontName(), dc);
    LOGFONT lf{};
    normal.GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    CXFont bold;
    bold.CreateLangFontIndirect(&lf);
    // Bold is selected before Layout measures, so each tab has room for its bold caption and keeps
    // its width when the selection moves.
    CFont* old = dc->SelectObject(&bold);
    dc->FillSolidRect(&client, m_backColor);
    if (m_needsLayout) Layout(dc, client);
    if (m_flat)
        PaintFlat(dc, &normal);
    else if (m_count > 0)
        PaintClassic(dc, client, &normal, &bold);
    dc->SelectObject(old);
}

void CMyTabCtrl::FillTab(CDC* dc, const RECT& rect, COLORREF color) {
    if (m_secondFill)
        FillGradient(dc, color, m_secondFill, 0, rect.left, rect.top, rect.right, rect.bottom);
    else
        dc->FillSolidRect(&rect, color);
}

void CMyTabCtrl::PaintClassic(CDC* dc, const RECT& client, CFont* normal, CFont* bold) {
    const Metrics m = ScaledMetrics();
    const int y = client.bottom - 1;
    // SetCurSel does not check its index, so a selection outside the laid-out tabs is treated here
    // as none.
    const bool hasSelection = m_selected >= 0 && m_selected < m_count;
    const RECT sel = hasSelection ? m_tabRects[m_selected] : RECT{0, 0, 0, 0};
    CPen outline(PS_SOLID, 1, m_outlineColor);
    CPen* oldPen = dc->SelectObject(&outline);
    dc->MoveTo(client.left, y);
    if (hasSelection && sel.right > sel.left) {
        dc->LineTo(sel.left, y);
        dc->LineTo(sel.left, sel.top - m.raise);
        dc->LineTo(sel.right - 1, sel.top - m.raise);
        dc->LineTo(sel.right - 1, y);
    }
    dc->LineTo(client.right, y);

    CPen separator(PS_SOLID, 1, m_separatorColor);
    dc->SelectObject(&separator);
    dc->SetBkMode(TRANSPARENT);
    for (int i = 0; i < m_count; ++i) {
        if (!m_visible[i]) continue;
        const RECT& r = m_tabRects[i];
        const COLORREF own = m_tabColors[i];
        COLORREF text = i == m_selected ? m_selectedTextColor : m_tabTextColor;
        if (i == m_selected) {
            // Stays one pixel inside the outline at the sides and reaches one row lower than the
            // tab. With kStyleBottomText that is the row of the base line, where the path above
            // left a gap.
            RECT inner{r.left + 1, r.top - 1, r.right - 1, r.bottom + 1};
            if (own) {
                FillTab(dc, inner, own);
            } else if (m_secondFill) {
                dc->FillSolidRect(&inner, m_secondFill);
                if (m_selectedTextOverride) text = m_selectedTextOverride;
            }
        } else {
            if (own)
                FillTab(dc, r, own);
            else
                dc->FillSolidRect(&r, m_tabBackColor);
            // No separator before the first tab and none where the selected tab ends.
            bool afterSelection = hasSelection && sel.right > sel.left && r.left == sel.right;
            if (i != 0 && !afterSelection) {
                dc->MoveTo(r.left, client.bottom - 3);
                dc->LineTo(r.left, r.top + 1);
            }
        }
        dc->SelectObject(i == m_selected ? bold : normal);
        dc->SetTextColor(text);
        // Layout made the tab one pad wider than its bold caption, so half a pad on the left
        // centres it: a caption 40 wide in a tab 60 wide starts 10 in.
        RECT area{r.left + m.pad / 2, r.top, r.right, r.bottom - m.raise};
        dc->DrawText(m_captions[i], &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    dc->SelectObject(oldPen);
}

// Colours only the selected and the hovered tab; the others blend into m_backColor. A tab's own
// colour wins over m_secondFill and brings a text colour chosen to contrast with it.
void CMyTabCtrl::PaintFlat(CDC* dc, CFont* normal) {
    dc->SelectObject(normal);
    dc->SetBkMode(TRANSPARENT);
    for (int i = 0; i < m_count; ++i) {
        const COLORREF own = m_tabColors[i];
        COLORREF fill = own ? own : m_secondFill;
        COLORREF text = own ? GetContrastTextColor(own) : m_selectedTextOverride;
        if (i == m_hover && i != m_selected) fill = AddToColor(fill, 40);
        if (i != m_selected && i != m_hover) {
            fill = m_backColor;
            text = m_selectedTextColor;
        }
        dc->FillSolidRect(&m_tabRects[i], fill);
        if (!m_visible[i]) continue;
        dc->SetTextColor(text);
        RECT area = m_tabRects[i];
        dc->DrawText(m_captions[i], &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

// PtInRect leaves out the right and bottom edges, so x = 80 between tabs spanning 20 to 80 and 80
// to 130 belongs to the second one.
int CMyTabCtrl::HitTestTab(POINT pt) const {
    if (m_needsLayout || m_count == 0) return -1;
    for (int i = 0; i < m_count; ++i)
        if (::PtInRect(&m_tabRects[i], pt)) return i;
    return -1;
}

void CMyTabCtrl::SetCurSel(int index) {
    if (index == m_selected) return;
    m_selected = index;
    if (!m_hWnd) return;
    Invalidate();
    UpdateWindow();
}

void CMyTabCtrl::OnLButtonDown(POINT pt) {
    int hit = HitTestTab(pt);
    if (hit < 0 || hit == m_selected) return;
    m_selected = hit;
    Invalidate(TRUE);
    UpdateWindow();
}

void CMyTabCtrl::OnMouseMove(POINT pt) {
    int hit = HitTestTab(pt);
    if (hit >= 0 && hit != m_selected && m_cursor) ::SetCursor(m_cursor);
    if (!m_hoverTracking || hit == m_hover) return;
    m_hover = hit;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

LRESULT CMyTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SIZE: {
        LRESULT result = HookButton::WindowProc(message, wParam, lParam);
        m_needsLayout = 1;
        return result;
    }
    case WM_LBUTTONDOWN:
        // The selection changes before the base class sees the press, so a BN_CLICKED handler
        // already reads the new index from GetCurSel.
        OnLButtonDown(pt);
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(pt);
        break;
    default:
        break;
    }
    return HookButton::WindowProc(message, wParam, lParam);
}

void CMyTabCtrl::PostNcDestroy() {
    // With m_autoDelete set the object must have been created with new, and nothing may touch it
    // afterwards.
    if (m_autoDelete) delete this;
}
