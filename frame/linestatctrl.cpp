/*
 * Draws a chart of up to kMaxSeries series and a summary line beside a fixed value axis. Layout
 * derives the axis, the font and all sizes from the data; Paint runs it when m_layoutDone is 0 and
 * then draws either directly or through a cached bitmap of the whole chart. Scrolling only copies
 * another part of that bitmap. Code that changes the data, the colours or the drawing mode must
 * call InvalidateLayout, or the old picture stays.
 */
#include "frame/linestatctrl.h"

#include "frame/chartscroll.h"
#include "ui/bitmapdc.h"

#include <algorithm>
#include <vector>
#include <cmath>
#include <cstdlib>

namespace {

// The leading digit and the length of "%d" of the truncated value.
void Leading(double value, int& digit, int& length) {
    CString text;
    text.Format("%d", int(value));
    length = text.GetLength();
    // 47.8 gives digit 4 and length 2; -47 gives digit 4 and length 3, because the minus sign
    // counts in the length. The value must fit an int.
    digit = text[text[0] == '-' ? 1 : 0] - '0';
}

int Power(int exponent) {
    return exponent <= 0 ? 1 : int(std::pow(10.0, exponent));
}

} // namespace

CLineStatCtrl::CLineStatCtrl() = default;

CLineStatCtrl::~CLineStatCtrl() = default;

// Goes to the next step of the leading digit: 347 gives 400 and 0 gives 1. For negative values the
// step leads towards zero, so -347 gives -200; the exponent is one lower there because the length
// includes the sign.
int CLineStatCtrl::RoundAxisTop(double largest) {
    int d = 0, n = 0;
    Leading(largest, d, n);
    if (int(largest) >= 0) return (d + 1) * Power(n - 1);
    return -(d - 1) * Power(n - 2);
}

// The counterpart for the lower end: 347 gives 300 and -347 gives -400. Results from 0 to 9 become
// 0, and negative ones nearer to zero than -10 become -10, so 7 gives 0 and -5 gives -10.
int CLineStatCtrl::RoundAxisBottom(double smallest) {
    int d = 0, n = 0;
    Leading(smallest, d, n);
    if (int(smallest) >= 0) {
        const int bottom = d * Power(n - 1);
        return bottom < 10 ? 0 : bottom;
    }
    const int bottom = -(d + 1) * Power(n - 2);
    return bottom > -10 ? -10 : bottom;
}

void CLineStatCtrl::ComputeAxis() {
    const int used = std::clamp(m_seriesCount, 0, kMaxSeries);
    const bool stacked = m_series[0].mode == 1;
    double largest = 0, smallest = 0;
    bool any = false;
    auto take = [&](double v) {
        // The first value sets both extremes. Starting from 0 instead would pull the axis of
        // purely negative data up to zero.
        largest = any ? std::max(largest, v) : v;
        smallest = any ? std::min(smallest, v) : v;
        any = true;
    };
    for (int pos = 0; pos < kMaxValues; ++pos) {
        double stack = 0;
        bool present = false;
        // The extra round, with s equal to used, takes the summary.
        for (int s = 0; s <= used; ++s) {
            const Series& series = s < used ? m_series[s] : m_summary;
            if (pos >= std::clamp(series.count, 0, kMaxValues)) continue;
            present = true;
            if (stacked)
                stack += series.values[pos];
            else
                take(series.values[pos]);
        }
        // A stacked chart is scaled by the total of a position, not by its single values.
        if (stacked && present) take(stack);
    }
    // The reference line has to lie within the axis as well, even when no value comes near it.
    if (m_series[0].mode == 3) take(m_series[0].reference);
    m_axisBase = RoundAxisBottom(smallest);
    int top = RoundAxisTop(largest);
    // At least 10 between the ends keeps the whole-number step at 1 or more. Values from 23 to 347
    // give 20 to 400 and a step of 38; a chart without values gives 0 to 10 and a step of 1.
    if (top - m_axisBase < 10) top = m_axisBase + 10;
    m_axisStep = (top - m_axisBase) / 10;
}

// ---- Drawing ------------------------------------------------------------------------------------

namespace {

constexpr COLORREF kAxisLineColor = 0x5A5A5A;
constexpr COLORREF kGridColor = 0xE0E0E0;
constexpr int kCachedPoints = 90, kDirectPoints = 100; // tenths of a point

CString ValueText(double value) {
    CString text;
    // Whole values are shown without decimals: 12 stays "12", while 12.5 becomes "12.50".
    if (value == double(int(value)))
        text.Format("%d", int(value));
    else
        text.Format("%.2lf", value);
    return text;
}

int TextWidth(CDC* dc, const CString& text) {
    return dc->GetTextExtent(text).cx;
}

} // namespace

// The first series decides how many positions there are; it also supplies their labels.
int CLineStatCtrl::PositionCount() const {
    return std::clamp(m_series[0].count, 0, kMaxValues);
}

// Keeps the scroll position, which the next Layout fits into the new range.
void CLineStatCtrl::InvalidateLayout() {
    m_layoutDone = 0;
    ReleaseDrawing(); // the next drawing may be on another device (a printer's page)
}

// Each flag is cleared with its object, so the next Paint makes both again.
void CLineStatCtrl::ReleaseDrawing() {
    m_cache.DeleteObject();
    m_cacheValid = 0;
    m_font.DeleteObject();
    m_fontMade = 0;
}

void CLineStatCtrl::MakeFont(CDC* dc) {
    // An existing font is kept even if m_directDrawing has changed, so a change of mode needs
    // InvalidateLayout first.
    if (m_fontMade) return;
    m_font.CreateLangPointFont(m_directDrawing ? kDirectPoints : kCachedPoints, GetUiFontName(), dc);
    m_fontMade = 1;
}

// Maps a value to a pixel row, with larger values higher up. With a base of 0, a step of 10 and
// rows of 20 pixels, 35 lies 70 pixels above the bottom grid line.
int CLineStatCtrl::ValueY(double value) const {
    const int step = std::max(m_axisStep, 1);
    return m_gridBottom - int((value - m_axisBase) * m_rowHeight / step);
}

void CLineStatCtrl::Layout(CDC* dc, const RECT& client) {
    // The axis comes first because its labels are measured below, and the font before any text is
    // measured.
    ComputeAxis();
    MakeFont(dc);
    CFont* old = dc->SelectObject(&m_font);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    m_textHeight = tm.tmHeight;
    const int ave = std::max(int(tm.tmAveCharWidth), 1);
    const int height = client.bottom - client.top;
    // The strip holds the widest label and the extra characters.
    int widest = 0;
    for (int i = 0; i <= 10; ++i) {
        CString label;
        label.Format("%d", m_axisBase + i * m_axisStep);
        widest = std::max(widest, TextWidth(dc, label));
    }
    m_axisWidth = widest + m_extraLabelChars * ave;
    // Eleven parts hold the ten rows and half a row above them; the text height and a quarter stay
    // free for the position labels. A height of 240 with text of 16 gives rows of 20, the first
    // line at 10 and the last at 210.
    m_rowHeight = std::max(1, (height - m_textHeight * 5 / 4) / 11);
    m_gridTop = client.top + m_rowHeight / 2;
    m_gridBottom = m_gridTop + 10 * m_rowHeight;
    // A column is as wide as the widest position label and its values, with a character on
    // either side.
    int column = 4 * ave;
    // At least four characters wide, so the division by the column width below never meets zero.
    const int positions = PositionCount();
    for (int p = 0; p < positions; ++p) {
        column = std::max(column, TextWidth(dc, m_series[0].labels[p]) + 2 * ave);
        for (int s = 0; s < std::clamp(m_seriesCount, 0, kMaxSeries); ++s)
            if (p < m_series[s].count)
                column = std::max(column, TextWidth(dc, ValueText(m_series[s].values[p])) + ave);
    }
    m_columnWidth = column;
    const int visible = std::max(0, int(client.right - client.left) - m_axisWidth);
    // Counted in whole positions: with 20 positions of 60 pixels and 500 visible, 8 fit and the
    // maximum is 12.
    m_scrollMax = std::max(0, positions - visible / m_columnWidth);
    // After a resize or with fewer positions the old scroll position can lie beyond the new end.
    m_scrollPos = std::clamp(m_scrollPos, 0, m_scrollMax);
    // The bitmap holds all positions, 1200 pixels in that example, but is never narrower than the
    // visible area.
    m_cacheWidth = std::max(visible, positions * m_columnWidth);
    m_cacheValid = 0;
    m_layoutDone = 1;
    // Paint saves the device context only after this method, so the old font has to be put back
    // here.
    dc->SelectObject(old);
    // Without a window, only the measurements are needed.
    if (m_hWnd) {
        SCROLLINFO si{};
        si.cbSize = UINT(sizeof si);
        si.fMask = SIF_RANGE | SIF_POS;
        si.nMax = m_scrollMax;
        si.nPos = m_scrollPos;
        ::SetScrollInfo(m_hWnd, SB_HORZ, &si, TRUE);
    }
}

// x0 is the left edge of position 0 and may lie left of the visible area when the chart is
// scrolled. The vertical places come from the members that Layout set.
void CLineStatCtrl::DrawChartArea(CDC* dc, int x0, int right) {
    const int used = std::clamp(m_seriesCount, 0, kMaxSeries);
    const int positions = PositionCount();
    const int mode = m_series[0].mode;
    const int ave = std::max(m_textHeight / 2, 1);
    dc->SetBkMode(TRANSPARENT);
    CPen grid(PS_SOLID, 1, kGridColor);
    CPen* oldPen = dc->SelectObject(&grid);
    for (int i = 0; i <= 10; ++i) {
        const int y = m_gridBottom - i * m_rowHeight;
        dc->MoveTo(x0, y);
        dc->LineTo(right, y);
    }
    // Columns: which series stand as columns, and their slots within a position.
    std::vector<int> columns;
    for (int s = 0; s < used; ++s)
        if (m_series[s].flag) columns.push_back(s);
    // A column width of 60 gives a gap of 6 and 48 pixels inside; two series side by side get 24
    // each.
    const int gap = std::max(2, m_columnWidth / 10);
    const int inner = std::max(1, m_columnWidth - 2 * gap);
    // In the other modes the columns of a position share the full width, stacked in mode 1 and
    // drawn over each other otherwise.
    const bool sideBySide = mode == 0 && columns.size() > 1;
    const int slot = sideBySide ? std::max(1, inner / int(columns.size())) : inner;
    dc->SetTextColor(0);
    for (int p = 0; p < positions; ++p) {
        const int left = x0 + p * m_columnWidth + gap;
        double stack = 0;
        for (size_t c = 0; c < columns.size(); ++c) {
            const Series& series = m_series[columns[c]];
            if (p >= std::clamp(series.count, 0, kMaxValues)) continue;
            const double value = series.values[p];
            // Outside mode 1 a column stands on zero, or on the axis base when that is higher: a
            // base of 20 starts it at 20, a base of -10 at 0.
            const double from = mode == 1 ? stack : std::max(0.0, double(m_axisBase));
            const double to = mode == 1 ? stack + value : value;
            stack += mode == 1 ? value : 0;
            const int l = sideBySide ? left + int(c) * slot : left, r = l + slot;
            // Taking the larger end as the top lets negative values hang down from zero.
            int top = ValueY(std::max(from, to)), bottom = ValueY(std::min(from, to));
            // A value equal to its base still shows as a line one pixel high.
            if (bottom - top < 1) bottom = top + 1;
            // A column with its upper right corner cut: five points.
            const int cut = std::min({3, (r - l) / 3, bottom - top});
            const POINT shape[5] = {{l, bottom}, {l, top}, {r - cut, top}, {r, top + cut}, {r, bottom}};
            CBrush fill(series.color);
            CPen edge(PS_SOLID, 1, series.color);
            CBrush* oldBrush = dc->SelectObject(&fill);
            dc->SelectObject(&edge);
            dc->Polygon(shape, 5);
            dc->SelectObject(oldBrush);
            // The edge pen and the brush end with this round of the loop, so neither may stay
            // selected.
            dc->SelectObject(&grid);
            RECT label{l - ave, top - m_textHeight, r + ave, top};
            dc->DrawText(ValueText(value), &label, DT_SINGLELINE | DT_CENTER | DT_BOTTOM | DT_NOPREFIX);
        }
        RECT under{x0 + p * m_columnWidth, m_gridBottom + m_textHeight / 4, x0 + (p + 1) * m_columnWidth,
                   m_gridBottom + m_textHeight / 4 + m_textHeight};
        dc->DrawText(m_series[0].labels[p], &under, DT_SINGLELINE | DT_CENTER | DT_TOP | DT_NOPREFIX);
    }
    // Lines with markers: the series with flag 0, then the summary.
    auto drawLine = [&](const Series& series) {
        const int count = std::clamp(series.count, 0, kMaxValues);
        if (count == 0) return;
        CPen pen(PS_SOLID, 3, series.color);
        CBrush marker(series.color);
        dc->SelectObject(&pen);
        CBrush* oldBrush = dc->SelectObject(&marker);
        for (int p = 0; p < count; ++p) {
            const int x = x0 + p * m_columnWidth + m_columnWidth / 2, y = ValueY(series.values[p]);
            if (p == 0)
                dc->MoveTo(x, y);
            else
                dc->LineTo(x, y);
        }
        // A second pass, so that the markers and labels lie on top of the finished line.
        for (int p = 0; p < count; ++p) {
            const int x = x0 + p * m_columnWidth + m_columnWidth / 2, y = ValueY(series.values[p]);
            // Ellipse leaves out its right and bottom edges, so 5 on those sides and 4 on the
            // others centre the marker on the point.
            dc->Ellipse(x - 4, y - 4, x + 5, y + 5);
            RECT label{x - m_columnWidth / 2, y - 5 - m_textHeight, x + m_columnWidth / 2, y - 5};
            dc->DrawText(ValueText(series.values[p]), &label,
                         DT_SINGLELINE | DT_CENTER | DT_BOTTOM | DT_NOPREFIX);
        }
        dc->SelectObject(oldBrush);
        dc->SelectObject(&grid);
    };
    // Runs after the columns, so the lines stay visible in front of them.
    for (int s = 0; s < used; ++s)
        if (!m_series[s].flag) drawLine(m_series[s]);
    drawLine(m_summary);
    if (mode == 3) {
        CPen pen(PS_SOLID, 1, m_series[0].color);
        dc->SelectObject(&pen);
        const int y = ValueY(m_series[0].reference);
        dc->MoveTo(x0, y);
        dc->LineTo(right, y);
        CString label;
        label.Format("%d", int(m_series[0].reference));
        dc->SetTextColor(m_series[0].color);
        RECT box{x0 + ave, y - m_textHeight, right, y};
        dc->DrawText(label, &box, DT_SINGLELINE | DT_LEFT | DT_BOTTOM | DT_NOPREFIX);
        dc->SetTextColor(0);
    }
    dc->SelectObject(oldPen);
}

void CLineStatCtrl::Paint(CDC* dc, const RECT& client) {
    if (!m_layoutDone) Layout(dc, client);
    // The font can be missing although the layout is done, since ReleaseDrawing clears only the
    // font and the bitmap.
    MakeFont(dc);
    const int saved = dc->SaveDC();
    dc->SelectObject(&m_font);
    // The value-axis strip, at every paint.
    RECT strip{client.left, client.top, client.left + m_axisWidth, client.bottom};
    dc->FillSolidRect(&strip, m_backColor);
    CPen line(PS_SOLID, 1, kAxisLineColor);
    dc->SelectObject(&line);
    dc->MoveTo(strip.right - 1, client.top);
    dc->LineTo(strip.right - 1, m_gridBottom + 1);
    dc->SetTextColor(0);
    dc->SetBkMode(TRANSPARENT);
    for (int i = 0; i <= 10; ++i) {
        CString label;
        label.Format("%d", m_axisBase + i * m_axisStep);
        const int y = m_gridBottom - i * m_rowHeight;
        RECT box{strip.left, y - m_textHeight / 2, strip.right - m_textHeight / 3, y + m_textHeight / 2 + 1};
        dc->DrawText(label, &box, DT_SINGLELINE | DT_RIGHT | DT_VCENTER | DT_NOPREFIX);
    }
    // The chart area right of it.
    const RECT area{strip.right, client.top, client.right, client.bottom};
    // Scrolling moves by whole positions: position 2 with columns of 60 shifts the chart by 120
    // pixels.
    const int shift = m_scrollPos * m_columnWidth;
    if (m_directDrawing) {
        // The shifted chart begins left of the area; the clip keeps it off the axis strip.
        dc->IntersectClipRect(&area);
        dc->FillSolidRect(&area, m_backColor);
        DrawChartArea(dc, area.left - shift, area.right);
    } else {
        const int height = client.bottom - client.top;
        CDC memory;
        memory.CreateCompatibleDC(dc);
        if (!m_cacheValid) {
            m_cache.DeleteObject();
            // Made from dc, because a new memory context holds a monochrome bitmap and would give
            // a monochrome cache.
            m_cache.CreateCompatibleBitmap(dc, std::max(m_cacheWidth, 1), std::max(height, 1));
        }
        CBitmap* old = memory.SelectObject(&m_cache);
        if (!m_cacheValid) {
            RECT whole{0, 0, m_cacheWidth, height};
            memory.FillSolidRect(&whole, m_backColor);
            memory.SelectObject(&m_font);
            // The grid's rows include client.top, but the bitmap starts at 0; the moved origin
            // makes up for the difference. It is set back afterwards because BitBlt reads its
            // source coordinates through it.
            memory.SetViewportOrg(0, -client.top);
            DrawChartArea(&memory, 0, m_cacheWidth);
            memory.SetViewportOrg(0, 0);
            m_cacheValid = 1;
        }
        // Once the cache is valid, a scroll step costs only this copy.
        dc->BitBlt(area.left, area.top, area.right - area.left, height, &memory, shift, 0, SRCCOPY);
        // A bitmap cannot be deleted or selected elsewhere while a device context holds it.
        memory.SelectObject(old);
    }
    // Also removes the clip region and the local pen.
    dc->RestoreDC(saved);
}

void CLineStatCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    DrawClientBuffered(this, dis, [this](CDC* dc, const RECT& client) { Paint(dc, client); });
}

void CLineStatCtrl::OnHScroll(UINT code, UINT pos) {
    const int next = ChartScrollStep(code, pos, m_scrollPos, m_scrollMax);
    // A step at either end changes nothing and so causes no repaint.
    if (next == m_scrollPos) return;
    m_scrollPos = next;
    ::SetScrollPos(m_hWnd, SB_HORZ, m_scrollPos, TRUE);
    // Only the chart area moves; the strip stays.
    RECT client;
    GetClientRect(&client);
    client.left += m_axisWidth;
    InvalidateRect(&client, FALSE);
    // Paints at once, so the chart follows the thumb while it is dragged.
    UpdateWindow();
}

LRESULT CLineStatCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Paint fills the strip and the chart area itself, so nothing needs erasing.
        return TRUE;
    case WM_SIZE:
        // Row height, visible width and scroll range all depend on the client size.
        InvalidateLayout();
        break;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_DESTROY:
        ReleaseDrawing();
        break;
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}
