/*
 * Paints a row of text cells across a band and places that band under a list. DrawItem hands the
 * client rectangle to Paint, which fills the band, makes the fonts for this one paint, walks the
 * cells from left to right and draws the line last. DrawCell reads a cell's tags, then SpillOver
 * widens the rectangle and FitText shrinks the font when the text is too wide. The cells share one
 * DC, so a cell that changes its colours puts them back before the next one is drawn.
 */
#include "ui/columnwnd.h"

#include "core/translationtable.h"
#include "ui/drawmarkuptext.h"
#include "ui/listmarkup.h"
#include "ui/theme.h"

namespace {

constexpr UINT kTotalLabel = 163;
constexpr COLORREF kRed = 0x0000C0;
constexpr COLORREF kGreen = 0x007800;
constexpr int kSmallestFontSize = 70; // tenths of a point: a long text shrinks no further
constexpr int kFitStep = 5;

// Whether a span [left, right) lies completely outside the band's [r.left, r.right).
bool OutsideBand(int left, int right, const RECT& r) {
    // The equality tests matter: a span that ends exactly at the left edge, say [-40, 0) on a band
    // from 0 to 200, has no pixel inside and counts as outside.
    return (left >= r.right && right >= r.right) || (left < r.left && right <= r.left);
}

} // namespace

struct CColumnWnd::Fonts {
    CFont normal, big, heading, boldNormal, boldBig;
};

CColumnWnd::CColumnWnd()
    : m_backColor(GetThemeColor(ThemeColor::TotalsBack)), m_textColor(GetThemeColor(ThemeColor::TotalsText)),
      m_lineColor(GetThemeColor(ThemeColor::TotalsLine)) {
    for (int i = 0; i < kMaxCells; ++i) {
        m_cellTextColor[i] = GetThemeColor(ThemeColor::TotalsText);
        m_cellBackColor[i] = GetThemeColor(ThemeColor::TotalsBack);
    }
}

void CColumnWnd::SetTotalLabel(int cell, int, int redraw) {
    CString text;
    LoadText(text, kTotalLabel);
    m_cellText[cell] = text;
    if (redraw && m_hWnd) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

int CColumnWnd::PlaceBelow(CWnd* list) {
    CWnd* parent = GetParent();
    RECT band{}, below{};
    GetWindowRect(&band);
    list->GetWindowRect(&below);
    if (parent) {
        parent->ScreenToClient(&band);
        parent->ScreenToClient(&below);
    }
    // The band keeps its own height. Both rectangles were turned into the parent's client
    // coordinates because MoveWindow expects those for a child window.
    MoveWindow(below.left, below.bottom, below.right - below.left, band.bottom - band.top, TRUE);
    return 1;
}

void CColumnWnd::DrawItem(LPDRAWITEMSTRUCT dis) {
    RECT r{};
    GetClientRect(&r);
    Paint(CDC::FromHandle(dis->hDC), r);
}

void CColumnWnd::Paint(CDC* dc, const RECT& r) {
    dc->FillSolidRect(&r, m_backColor);
    Fonts fonts;
    LOGFONT normal = UiPointLogFont(dc, m_normalFontSize);
    LOGFONT big = UiPointLogFont(dc, m_bigFontSize);
    LOGFONT heading = UiPointLogFont(dc, m_headingFontSize);
    fonts.normal.CreateFontIndirect(&normal);
    fonts.big.CreateFontIndirect(&big);
    fonts.heading.CreateFontIndirect(&heading);
    // The same two descriptions are reused for the bold fonts, so the normal ones have to be
    // created before the weight changes.
    normal.lfWeight = big.lfWeight = 700;
    fonts.boldNormal.CreateFontIndirect(&normal);
    fonts.boldBig.CreateFontIndirect(&big);
    if (m_cellCount > 0) {
        // The margin is measured in the font the DC came with, before any of ours.
        int margin = dc->GetTextExtent("a", 1).cx;
        int saved = dc->SaveDC();
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(m_textColor);
        int x = r.left;
        for (int i = 0; i < m_cellCount && i < kMaxCells; ++i) {
            int right = x + m_cellWidth[i];
            DrawCell(dc, r, i, x, right, margin, fonts);
            x = right;
        }
        dc->RestoreDC(saved);
    }
    int saved = dc->SaveDC();
    CPen pen(PS_SOLID, 1, m_lineColor);
    dc->SelectObject(&pen);
    int y = m_lineAtBottom ? r.bottom - 1 : r.top;
    dc->MoveTo(r.left, y);
    dc->LineTo(r.right + 1, y);
    dc->RestoreDC(saved); // deselects the pen and fonts before they are deleted
}

void CColumnWnd::DrawCell(CDC* dc, const RECT& r, int i, int x, int right, int margin, Fonts& fonts) {
    // x and right ignore scrolling; the offset comes off here and for the cell fill. A cell from
    // 100 to 180 with margin 6 and offset 50 gives text from 56 to 124.
    RECT text{x + margin - m_scrollOffset, r.top, right - margin - m_scrollOffset, r.bottom};
    if (OutsideBand(text.left, text.right, r)) return;
    int oldMode = 0;
    COLORREF oldBack = 0;
    if (m_ownColors[i]) {
        RECT cell{x - m_scrollOffset, r.top, right - m_scrollOffset, r.bottom};
        if (!OutsideBand(cell.left, cell.right, r)) dc->FillSolidRect(&cell, m_cellBackColor[i]);
        oldMode = dc->SetBkMode(OPAQUE);
        dc->SetTextColor(m_cellTextColor[i]);
        oldBack = dc->SetBkColor(m_cellBackColor[i]);
    }
    CString t = m_cellText[i];
    bool big = TakeMarkupTag(t, "<big>");
    // FitText counts down from the font selected below, so the size and weight kept here must
    // match that choice.
    int tenths = big ? m_bigFontSize : m_normalFontSize, weight = FW_NORMAL;
    // A heading takes precedence over bold and has a single size, so a "<big>" cut before it has
    // no effect on the font.
    if (t.Find("<h1>") >= 0) {
        t.Replace("<h1>", "");
        dc->SelectObject(&fonts.heading);
        tenths = m_headingFontSize;
    } else if (TakeMarkupTag(t, "<b>")) {
        dc->SelectObject(big ? &fonts.boldBig : &fonts.boldNormal);
        weight = FW_BOLD;
    } else {
        dc->SelectObject(big ? &fonts.big : &fonts.normal);
    }
    if (TakeMarkupTag(t, "<red>")) dc->SetTextColor(kRed);
    if (TakeMarkupTag(t, "<green>")) dc->SetTextColor(kGreen);
    if (!t.IsEmpty()) {
        const int width = dc->GetTextExtent(t).cx;
        if (width > text.right - text.left) text = SpillOver(i, text, width);
        CFont smaller;
        FitText(dc, t, text.right - text.left, tenths, weight, smaller);
        dc->DrawText(t, &text, UINT(m_cellAlign[i]) | DT_VCENTER | DT_SINGLELINE);
        dc->SelectObject(&fonts.normal); // the smaller font is deleted at the end of this block
    }
    if (m_ownColors[i]) {
        dc->SetBkMode(oldMode);
        dc->SetBkColor(oldBack);
    }
    // Undoes the cell's own text colour as well as a red or green tag, so neither reaches the next
    // cell.
    dc->SetTextColor(m_textColor);
}

int CColumnWnd::FitText(CDC* dc, const CString& t, int room, int tenths, int weight, CFont& smaller) const {
    int width = dc->GetTextExtent(t).cx;
    // From 90 the tries are 85, 80, 75 and 70 tenths. The loop stops at the first size that fits;
    // after 70 the text is drawn even when it is still too wide.
    for (int size = tenths - kFitStep; width > room && size >= kSmallestFontSize; size -= kFitStep) {
        LOGFONT lf = UiPointLogFont(dc, size);
        lf.lfWeight = weight;
        smaller.DeleteObject();
        if (!smaller.CreateFontIndirect(&lf)) break;
        dc->SelectObject(&smaller);
        width = dc->GetTextExtent(t).cx;
    }
    return width;
}

RECT CColumnWnd::SpillOver(int i, RECT text, int width) const {
    // Right-aligned text grows to the left, other text to the right, over empty neighbours.
    const bool leftwards = (m_cellAlign[i] & 3) == 2;
    const int step = leftwards ? -1 : 1;
    // Neighbours are taken one at a time until the text fits: width 150 in a room of 70 with two
    // empty cells of 50 grows to 120, then 170. A cell with text or the last cell in that
    // direction ends the growth.
    for (int n = i + step; n >= 0 && n < m_cellCount && n < kMaxCells && text.right - text.left < width;
         n += step) {
        if (!m_cellText[n].IsEmpty()) break;
        if (leftwards)
            text.left -= m_cellWidth[n];
        else
            text.right += m_cellWidth[n];
    }
    return text;
}

LRESULT CColumnWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    return CButton::WindowProc(message, wParam, lParam);
}

void CColumnWnd::PostNcDestroy() {
    // Valid only for an object made with new, and nothing may touch the object afterwards.
    if (m_autoDelete) delete this;
}
