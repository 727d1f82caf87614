/*
 * Paints a column of tabs and turns mouse input into a selection. The first paint splits the
 * window text into tabs and measures the rows; hit testing and row painting both build on that row
 * height. The mouse handlers change the hover, pressed and selected rows and invalidate the
 * control, and the parent learns of a release through a posted command.
 */
#include "frame/lefttabctrl.h"

#include "core/translationtable.h"
#include "platform/mfc/windowdcs.h"
#include "ui/bitmapdc.h"
#include "ui/newbitmapx.h"
#include "ui/theme.h"
#include "ui/xfont.h"

#include <algorithm>

namespace {

constexpr int kCell = 24;
constexpr COLORREF kMaskColor = 0x800080;

// A strip of `count` 24 x 24 cells on `back` with the bitmap stretched onto it.
bool BuildStrip(CImageList& list, CNewBitmapX& source, int count, COLORREF back) {
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CBitmapDC strip(&screen, count * kCell, kCell);
    strip.FillSolidRect(0, 0, count * kCell, kCell, back);
    // Stretching the whole source at once makes each of its cells land on one 24 x 24 cell.
    source.DrawStretchedTransparent(&strip, kMaskColor, RECT{0, 0, count * kCell, kCell});
    CBitmap* bitmap = strip.GetCurrentBitmap();
    if (!bitmap || !list.Create(kCell, kCell, ILC_COLOR24 | ILC_MASK, count, 1)) return false;
    return list.Add(bitmap, kMaskColor) >= 0;
}

} // namespace

// The selected row takes the dialog frame's colours, the same ones CBgPropertyPage uses, so it
// looks joined to the page beside it.
CLeftTabCtrl::CLeftTabCtrl()
    : m_hoverBack(GetThemeColor(ThemeColor::LeftTabHoverBack)),
      m_hoverText(GetThemeColor(ThemeColor::LeftTabHoverText)),
      m_selectedBack(GetThemeColor(ThemeColor::DialogFrameBack)),
      m_selectedText(GetThemeColor(ThemeColor::DialogFrameText)),
      m_normalBack(GetThemeColor(ThemeColor::DialogOuterBack)),
      m_normalText(GetThemeColor(ThemeColor::DialogOuterText)),
      m_controlBack(GetThemeColor(ThemeColor::DialogOuterBack)),
      m_lineColor(GetThemeColor(ThemeColor::DialogFrameBorder)) {}

CLeftTabCtrl::~CLeftTabCtrl() = default; // the image lists delete themselves

void CLeftTabCtrl::SetImages(UINT bitmapId) {
    m_normalImages.DeleteImageList();
    m_hotImages.DeleteImageList();
    CNewBitmapX source;
    // Both lists are already deleted here, so after a failed load the rows are painted without
    // pictures and without space for them.
    if (!source.LoadColored(bitmapId, m_controlBack, 1)) return;
    const SIZE size = source.GetSize();
    const int cell = size.cy >= kCell ? size.cy : kCell;
    // Cells are taken as square: a bitmap of 128 x 32 has 4 cells and becomes a strip of 96 x 24.
    // A bitmap lower than 24 is still counted in steps of 24.
    const int count = std::max(1, int(size.cx / cell));
    BuildStrip(m_normalImages, source, count, m_controlBack);
    // The hot strip differs in its background, which matches the fill of a hovered row.
    BuildStrip(m_hotImages, source, count, m_hoverBack);
}

CString CLeftTabCtrl::GetTabText(int index) const {
    return index >= 0 && index < m_texts.GetSize() ? m_texts[index] : CString();
}

int CLeftTabCtrl::HitTest(POINT pt) const {
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(pt) || m_rowHeight == 0) return -1;
    const int row = (pt.y - m_topOffset) / m_rowHeight;
    return row >= 0 && row < m_texts.GetSize() ? row : -1;
}

// Posts nothing to the parent, unlike a click, and works before the window exists.
void CLeftTabCtrl::SetSelected(int row) {
    if (row == m_selected) return;
    m_selected = row;
    if (m_hWnd) Invalidate(FALSE);
}

void CLeftTabCtrl::Measure(CDC* dc) {
    // Texts added before the first paint win over the window text.
    if (m_texts.GetSize() == 0) {
        CString text;
        GetWindowText(text);
        int pos = 0;
        while (!text.IsEmpty()) {
            int bar = text.Find('|', pos);
            // "A|B" gives two tabs; "A|" also gives two, the second one empty. Each gets image 0,
            // which means no picture.
            m_texts.Add(bar < 0 ? text.Mid(pos) : text.Mid(pos, bar - pos));
            m_images.Add(0);
            if (bar < 0) break;
            pos = bar + 1;
        }
    }
    if (!m_font.lfFaceName[0]) {
        CXFont font;
        font.CreateLangPointFont(100, GetUiFontName(), dc);
        font.GetLogFont(&m_font);
    }
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    const TEXTMETRIC tm = GetLangFontMetrics(&screen, m_font);
    // A font 16 high without external leading gives 28 and so a row of 40; one 32 high gives 44.
    m_rowHeight = std::max(40, int(tm.tmHeight + tm.tmExternalLeading + 12));
    m_textIndent = 4 * tm.tmAveCharWidth / 3;
}

void CLeftTabCtrl::Paint(CDC* dc, const RECT& client) {
    // A height of 0 marks the control as not yet measured, so the steps in Measure run once.
    if (m_rowHeight == 0) Measure(dc);
    LOGFONT lf = m_font;
    CXFont normal, bold;
    normal.CreateLangFontIndirect(&lf);
    lf.lfWeight = FW_BOLD;
    bold.CreateLangFontIndirect(&lf);
    dc->FillSolidRect(&client, m_controlBack);
    CPen line(PS_SOLID, 1, m_lineColor);
    CPen* oldPen = dc->SelectObject(&line);
    const int x = m_lineRight ? client.right - 1 : client.left;
    dc->MoveTo(x, client.top);
    dc->LineTo(x, client.bottom);
    CFont* oldFont = dc->SelectObject(&normal);
    dc->SetBkMode(TRANSPARENT);
    for (int row = 0; row < m_texts.GetSize(); ++row) PaintRow(dc, row, client, &normal, &bold);
    // The fonts and the pen are locals, so the old objects go back before these are destroyed.
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}

// Relies on Paint having selected the line pen and the transparent background mode.
void CLeftTabCtrl::PaintRow(CDC* dc, int row, const RECT& client, CFont* normal, CFont* bold) {
    const int top = client.top + m_topOffset + row * m_rowHeight;
    CRect r(client.left, top, client.right, top + m_rowHeight);
    const bool selected = row == m_selected, hover = row == m_hover && !selected;
    const COLORREF back = selected ? m_selectedBack : hover ? m_hoverBack : m_normalBack;
    const COLORREF text = selected ? m_selectedText : hover ? m_hoverText : m_normalText;
    // An ordinary row leaves the border line visible by stopping one pixel short of it; the
    // selected row covers the line and so opens towards the page.
    if (!selected) (m_lineRight ? r.right : r.left) += m_lineRight ? -1 : 1;
    dc->FillSolidRect(&r, back);
    if (selected) {
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.right, r.top);
        dc->MoveTo(r.left, r.bottom - 1);
        dc->LineTo(r.right, r.bottom - 1);
    }
    dc->SelectObject(selected ? bold : normal);
    dc->SetTextColor(text);
    int x = r.left + m_textIndent + m_extraIndent;
    CImageList& images = hover ? m_hotImages : m_normalImages;
    if (images.GetSafeHandle()) {
        const UINT image = row < m_images.GetSize() ? m_images[row] : 0;
        // Picture numbers start at 1, so picture 1 is cell 0 of the list. In a row of 40 the
        // picture sits 8 below the top.
        if (image >= 1)
            images.Draw(dc, int(image) - 1, POINT{x, r.top + std::max(0, (m_rowHeight - kCell) / 2)},
                        ILD_NORMAL);
        // Rows without a picture are indented too, so that all texts line up.
        x += 32;
    }
    CRect textRect(x, r.top, r.right, r.bottom);
    dc->DrawText(m_texts[row], &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void CLeftTabCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    DrawClientBuffered(this, dis, [this](CDC* dc, const RECT& client) { Paint(dc, client); });
}

LRESULT CLeftTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_MOUSEMOVE:
        // While a button is held the hover row stays on the row of the press.
        if (!m_capture && HitTest(pt) != m_hover) {
            m_hover = HitTest(pt);
            Invalidate(FALSE);
        }
        return 0;
    case WM_LBUTTONDOWN:
    // The second press of a quick double click arrives as this message and must count as a press
    // too.
    case WM_LBUTTONDBLCLK:
        if (!m_capture) {
            // The capture brings the release here even when the mouse has left the strip.
            SetCapture();
            m_capture = 1;
        }
        if (HitTest(pt) != m_hover) {
            m_hover = HitTest(pt);
            Invalidate(FALSE);
        }
        m_pressed = HitTest(pt);
        return 0;
    case WM_LBUTTONUP: {
        if (m_capture) {
            m_capture = 0;
            ::ReleaseCapture();
        }
        const int hit = HitTest(pt);
        bool changed = false;
        // A press outside the rows leaves -1 in m_pressed, which no valid hit can equal.
        if (hit >= 0 && hit == m_pressed && hit != m_selected) {
            m_selected = hit;
            changed = true;
        }
        if (m_hover != -1) {
            m_hover = -1;
            changed = true;
        }
        if (changed) Invalidate(FALSE);
        // Posted after m_selected is set, so the parent reads the new row.
        GetParent()->PostMessage(WM_COMMAND, WPARAM(GetDlgCtrlID()), 0);
        return 0;
    }
    case WM_ERASEBKGND:
        // The painting fills the whole client area, so erasing first would only flicker.
        return 1;
    }
    return CButton::WindowProc(message, wParam, lParam);
}
