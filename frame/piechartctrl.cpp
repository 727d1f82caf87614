/*
 * Draws a ring chart with its legend and answers the mouse from what the last drawing left behind.
 * DrawItem sends Paint through a buffered DC; Paint lays out the areas, turns values into
 * whole-degree sweeps, draws the slices with DrawSlice and then the legend with DrawLegend. Both
 * store geometry in the items: slices their triangles, rows their rectangles. WindowProc passes
 * mouse messages to OnMouseMove and OnButton, which look up an item in that geometry, keep its
 * index and redraw at once. Before the first drawing the areas are empty, so nothing is hit.
 */
#include "frame/piechartctrl.h"

#include "core/amounttext.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "ui/bitmapdc.h"
#include "ui/gdipluspainter.h"
#include "ui/theme.h"
#include "ui/xfont.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.28318530718;
// Serves both as the ring without slices and as the highlight of a hovered legend row.
constexpr COLORREF kEmptyRing = 0xE6E6E6;
constexpr COLORREF kGreyText = 0xA0A0A0;
constexpr int kLegendChars = 65;
constexpr int kSmallFontLess = 20;

// Client y grows downwards, so rising angles run clockwise: 90 degrees at radius 100 gives the
// point 100 pixels below the centre.
POINT OnCircle(int cx, int cy, double degrees, int radius) {
    const double a = degrees / 360.0 * kTwoPi;
    return POINT{cx + int(std::cos(a) * radius), cy + int(std::sin(a) * radius)};
}

// Whether a label of `size` centred at `at` lies inside its slice: between the hole (a quarter
// of the square's side from the centre) and the outer edge, within the slice's angles, clear of
// the white outlines by a few pixels. Corners and edge middles are tested, so the label never
// runs across a slice's edge or into the hole.
bool LabelFitsSlice(POINT at, SIZE size, int cx, int cy, int side, int start, int sweep) {
    constexpr double kClear = 4.0;
    // With a side of 200 each tested point must lie 54 to 96 pixels from the centre; Paint centres
    // the label at 75.
    const double inner = side / 4.0 + kClear, outer = side / 2.0 - kClear;
    for (int i = 0; i < 9; ++i) {
        if (i == 4) continue; // the centre lies on the middle of the slice
        // i runs over a 3 by 3 grid: i % 3 picks left, middle or right, i / 3 picks top, middle or
        // bottom. x and y are relative to the ring's centre.
        const double x = at.x + (i % 3 - 1) * size.cx / 2.0 - cx, y = at.y + (i / 3 - 1) * size.cy / 2.0 - cy;
        const double r = std::sqrt(x * x + y * y);
        if (r < inner || r > outer) return false;
        // A full circle has no side edges, so only the radius limits the label.
        if (sweep >= 360) continue;
        double degrees = std::atan2(y, x) * 360.0 / kTwoPi;
        // atan2 gives -180 to 180, while slices run from 0 to 360. A point just before the start
        // also moves up a turn and then fails the upper limit, as it should.
        if (degrees < start) degrees += 360.0;
        // Turns the clearance in pixels into an angle at this radius; nearer the centre the same 4
        // pixels take more degrees.
        const double clearDegrees = kClear / r * 360.0 / kTwoPi;
        if (degrees < start + clearDegrees || degrees > start + sweep - clearDegrees) return false;
    }
    return true;
}

} // namespace

const COLORREF PieChartCtrl::kPalette[kPaletteSize] = {0x68B91E, 0x15CCFF, 0x4C4DFC, 0xE1A200, 0x146EF5,
                                                       0xB45FA2, 0xD2D2D2, 0x9452F7, 0xA0AA27, 0x3D71AD};

PieChartCtrl::PieChartCtrl() : m_fontSize(ScalePixels(110, 100)) {}

PieChartCtrl::~PieChartCtrl() = default;

// The index must not be negative. Index 12 takes entry 2 changed by 40; from 20 on the colours of
// 10 to 19 repeat.
COLORREF PieChartCtrl::PaletteColor(int index) {
    const COLORREF base = kPalette[index % kPaletteSize];
    return index < kPaletteSize ? base : AddToColor(base, 40);
}

// Hover and selection are indexes into m_items, so they must go together with the items. Nothing
// is redrawn here; that is left to the caller.
void PieChartCtrl::Reset() {
    m_items.clear();
    m_hoverSlice = m_hoverLegend = m_selected = -1;
}

void PieChartCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    DrawClientBuffered(this, dis, [this](CDC* dc, const RECT& client) { Paint(dc, client); });
}

// Besides drawing, this refreshes the areas, the hole and the items' geometry that the mouse
// handlers use. The order matters: slices, selection frame, hole and value box overlap, and the
// later one covers the earlier.
void PieChartCtrl::Paint(CDC* dc, const RECT& client) {
    const int saved = dc->SaveDC();
    dc->FillSolidRect(&client, m_backColor);
    CXFont font;
    font.CreateLangPointFont(m_fontSize, GetUiFontName(), dc);
    dc->SelectObject(&font);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    const int a = tm.tmAveCharWidth, h = tm.tmHeight;
    const int width = client.right - client.left;
    // The legend asks for 65 average characters but gets at most half the width, so a narrow
    // control keeps room for the ring.
    const int legendWidth = std::min(kLegendChars * a, width / 2);
    m_pieArea =
        RECT{client.left + 2 * a, client.top + h, client.right - legendWidth - 2 * a, client.bottom - h};

    // The label font: the largest size from 24 pt down whose text fits fifteen times.
    int labelSize = 240;
    CXFont labelFont;
    TEXTMETRIC lm{};
    for (;;) {
        labelFont.DeleteObject();
        labelFont.CreateLangPointFont(labelSize, GetUiFontName(), dc);
        dc->SelectObject(&labelFont);
        dc->GetTextMetrics(&lm);
        // The loop always ends: when no size fits, it stops at 90, as 90 - 10 reaches the limit of
        // 80.
        if (m_pieArea.bottom - m_pieArea.top >= 15 * int(lm.tmHeight) || labelSize - 10 <= 80) break;
        labelSize -= 10;
    }
    dc->SelectObject(&font);
    const int la = lm.tmAveCharWidth, lh = lm.tmHeight;

    dc->SetBkMode(TRANSPARENT);
    const int areaW = m_pieArea.right - m_pieArea.left, areaH = m_pieArea.bottom - m_pieArea.top;
    // At least 10 pixels, so a tiny or negative area still gives a usable square; it then stays at
    // the area's left or top edge instead of being centred.
    const int side = std::max(std::min(areaW, areaH), 10);
    RECT square{m_pieArea.left, m_pieArea.top, 0, 0};
    if (side <= areaW) square.left += (areaW - side) / 2;
    if (side <= areaH) square.top += (areaH - side) / 2;
    square.right = square.left + side;
    square.bottom = square.top + side;
    const int cx = square.left + side / 2, cy = square.top + side / 2;

    // The ring divides among the items that are not negative; a slice's percentage is its share
    // of the total of all items, the total the legend shows.
    const int64_t ring = std::max<int64_t>(m_items.PositiveSum(), 1), total = m_items.Sum();
    const int closer = m_items.RingCloser();
    ValueBox box;
    int start = 0;
    bool drawn = false;
    const int count = m_items.GetCount();
    for (int i = 0; i < count; ++i) {
        PieChartItem& item = *m_items.GetAt(i);
        // Set before the sweep is known, because the legend row needs the colour even when the
        // item gets no slice.
        if (item.m_color == 0) item.m_color = PaletteColor(i);
        // Values 100 and -20 give a ring of 100 and a total of 80: the first item fills the whole
        // ring, yet its label reads 125 % and the credit's row -25 %.
        const double p = double(std::max(item.m_value, 0)) / double(ring) * 100.0;
        int sweep = item.m_value < 0 ? 0 : int(p * 360 / 100);
        // Sweeps are cut to whole degrees, so some may be left over. Values 2, 3 and 2 give 102,
        // 154 and 102, together 358; the last slice starts at 256 and is widened to 104.
        if (i == closer && start + sweep <= 359) sweep = 360 - start;
        sweep = std::min(sweep, 360 - start);
        // Also done for items without a slice, or the fan of an earlier drawing could still be
        // hit.
        item.m_triangles.clear();
        if (sweep > 0) {
            drawn = true;
            DrawSlice(dc, item, start, sweep, i == m_hoverSlice, false, square);
            // Three eighths of the side lies halfway between the hole's radius of a quarter and
            // the outer radius of a half.
            const POINT at = OnCircle(cx, cy, start + sweep / 2, side * 3 / 8);
            RECT label{at.x - 10 * la, at.y - lh, at.x + 10 * la, at.y + lh};
            const CString percent = PieChartArray::ShareText(item.m_value, total);
            // Selected before the fit test, because GetTextExtent measures with the DC's current
            // font.
            dc->SelectObject(&labelFont);
            // A slice too small for its label leaves it to the legend.
            if (!percent.IsEmpty() &&
                LabelFitsSlice(at, dc->GetTextExtent(percent), cx, cy, side, start, sweep)) {
                dc->SetTextColor(GetContrastTextColor(item.m_color));
                dc->DrawText(percent, &label, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
            }
            dc->SelectObject(&font);
        } else {
            // Kept because the selection frame below reads the start and sweep from the item, even
            // one chosen through its legend row.
            item.m_start = start;
            item.m_sweep = sweep;
        }
        // The box is only prepared here, measured in the body font it is later drawn with. Drawn
        // at once, it would be covered by the slices that follow.
        if (i == m_hoverSlice) {
            box.shown = true;
            box.text.Format("%s: %s", item.m_label.GetString(),
                            FormatCentsCompact(item.m_value, m_unit).GetString());
            const SIZE extent = dc->GetTextExtent(box.text);
            const int x = m_pointer.x + 2 * la, y = m_pointer.y - lh / 2;
            box.rect = RECT{x, y, x + extent.cx + 4 * a, y + extent.cy + h};
            box.color = item.m_color;
        }
        start = std::min(360, start + sweep);
    }
    if (!drawn) {
        // A local item, so its triangles vanish with it and the grey ring cannot be hit.
        PieChartItem placeholder(0, "", 0, kEmptyRing);
        DrawSlice(dc, placeholder, 0, 360, false, false, square);
    }
    // Drawn again after all slices, so that a neighbour's white outline does not cover the frame.
    if (m_selected >= 0 && m_selected < count) {
        PieChartItem& item = *m_items.GetAt(m_selected);
        DrawSlice(dc, item, item.m_start, item.m_sweep, false, true, square);
    }
    // A quarter in from each edge leaves a circle of half the ring's diameter. Filled with the
    // background colour it turns the disc into a ring, and InHole tests against the same
    // rectangle.
    m_hole = RECT{square.left + side / 4, square.top + side / 4, square.right - side / 4,
                  square.bottom - side / 4};
    {
        CGdiPlusPainter painter(dc);
        painter.m_penWidth = 1;
        painter.m_penColor = painter.m_fillColor = m_backColor;
        painter.Ellipse(m_hole.left, m_hole.top, m_hole.right, m_hole.bottom);
    }
    if (box.shown) {
        dc->FillSolidRect(&box.rect, box.color);
        dc->SetTextColor(GetContrastTextColor(box.color));
        dc->DrawText(box.text, &box.rect,
                     DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (legendWidth > 0) {
        m_legendArea = RECT{m_pieArea.right + 10 * la, m_pieArea.top, client.right - la, m_pieArea.bottom};
        DrawLegend(dc, m_legendArea);
    } else {
        // Emptied so that the rectangle of an earlier drawing takes no more hits.
        m_legendArea = RECT{0, 0, 0, 0};
    }
    // Puts the DC's former font back before the local fonts are destroyed.
    dc->RestoreDC(saved);
}

void PieChartCtrl::DrawSlice(CDC* dc, PieChartItem& item, int start, int sweep, bool hovered, bool selected,
                             const RECT& square) {
    item.m_start = start;
    item.m_sweep = sweep;
    item.m_pieRect = square;
    {
        CGdiPlusPainter painter(dc);
        painter.m_fillColor = selected ? 0 : hovered ? AddToColor(item.m_color, -20) : item.m_color;
        painter.m_penColor = selected ? AddToColor(item.m_color, -70) : 0xFFFFFF;
        painter.m_penWidth = selected ? 5 : 4;
        auto shape = [&](const RECT& r) {
            // A full circle is drawn as an ellipse, as a pie would add an outline from the centre
            // to the rim.
            if (sweep == 360)
                painter.Ellipse(r.left, r.top, r.right, r.bottom);
            else
                painter.Pie(start, sweep, r.left, r.top, r.right, r.bottom);
        };
        shape(square);
        if (selected) {
            // The inner outline stays 3 pixels outside the hole: with a side of 200 its radius is
            // 53 against 50, so the hole painted later does not wipe it out.
            const int w = square.right - square.left, hgt = square.bottom - square.top;
            RECT inner = square;
            ::InflateRect(&inner, -(w / 4 - 3), -(hgt / 4 - 3));
            shape(inner);
        }
    }
    // The selected item passes here twice in one drawing; without this its fan would be added
    // twice.
    item.m_triangles.clear();
    const int r = (square.right - square.left) / 2;
    const int cx = square.left + (square.right - square.left) / 2,
              cy = square.top + (square.bottom - square.top) / 2;
    // The fan takes steps of at most 45 degrees: a sweep of 100 becomes 45, 45 and 10. A sweep of
    // 0 adds no triangle.
    for (int o = 0; o < sweep;) {
        const int step = std::min(45, sweep - o);
        const POINT p1 = OnCircle(cx, cy, start + o, r), p2 = OnCircle(cx, cy, start + o + step, r);
        item.m_triangles.Add(new Triangle{cx, cy, p1.x, p1.y, p2.x, p2.y});
        o += step;
    }
}

// Uses the font selected by the caller and measures its rows by it. Each row's rectangle is stored
// for HitTestLegend, so it must match what is drawn.
void PieChartCtrl::DrawLegend(CDC* dc, const RECT& area) {
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    const int a = tm.tmAveCharWidth, h = tm.tmHeight;
    const UINT label = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    int y = area.top;
    const int count = m_items.GetCount();
    const int64_t total = m_items.Sum();
    // The shares stand in one column, right-aligned before the widest value.
    int widestValue = 0;
    for (int i = 0; i < count; ++i)
        widestValue = std::max(widestValue, FormatCents(m_items.GetAt(i)->m_value, "").GetLength());
    // The column width is estimated as characters times average width, with three characters to
    // spare.
    const int valueLeft = area.right - (widestValue + 3) * a;
    for (int i = 0; i < count; ++i) {
        PieChartItem& item = *m_items.GetAt(i);
        item.m_legendRect = RECT{area.left, y, area.right, y + h};
        const CString value = FormatCents(item.m_value, "");
        const bool isHovered = i == m_hoverLegend, isSelected = i == m_selected;
        COLORREF text = m_textColor;
        if (isHovered || isSelected) {
            const COLORREF highlight = isSelected ? item.m_color : kEmptyRing;
            // Rows are one and a half heights apart, so a quarter height on each side makes
            // highlights of neighbours meet without overlapping: at height 16 a band is 24 high,
            // the same as the row distance.
            RECT row = item.m_legendRect;
            ::InflateRect(&row, a / 2, h / 4);
            dc->FillSolidRect(&row, highlight);
            text = GetContrastTextColor(highlight);
        }
        dc->SetTextColor(text);
        // The share takes only its own width from the label.
        const CString share = PieChartArray::ShareText(item.m_value, total);
        const int shareLeft = share.IsEmpty() ? valueLeft : valueLeft - int(dc->GetTextExtent(share).cx);
        RECT labelRect{area.left + h + a, y, shareLeft - 2 * a, y + h};
        dc->DrawText(item.m_label, &labelRect, label);
        RECT shareRect{shareLeft, y, valueLeft, y + h};
        dc->DrawText(share, &shareRect, label | DT_RIGHT);
        RECT valueRect{valueLeft, y, area.right, y + h};
        dc->DrawText(value, &valueRect, label | DT_RIGHT);
        dc->FillSolidRect(area.left, y, h, h, item.m_color);
        y += h * 3 / 2;
    }
    if (count == 0) {
        CString none;
        LoadText(none, IDS_PIE_NO_DATA);
        dc->SetTextColor(kGreyText);
        RECT r{area.left, y, area.right, y + h};
        dc->DrawText(none, &r, label);
        return;
    }
    y += h / 2;
    CPen dotted(PS_DOT, 1, kGreyText);
    CPen* old = dc->SelectObject(&dotted);
    dc->MoveTo(area.left + a + h, y);
    dc->LineTo(area.right, y);
    // The dotted pen must leave the DC before it is destroyed at the end of the function.
    dc->SelectObject(old);
    y += h;
    CString caption;
    LoadText(caption, IDS_PIE_TOTAL);
    const CString totalText = FormatCents64(total, "");
    dc->SetTextColor(m_textColor);
    RECT captionRect{area.left + a + h, y, area.right - (totalText.GetLength() + 2) * a - a, y + h};
    dc->DrawText(caption, &captionRect, label);
    RECT totalRect{area.right - (totalText.GetLength() + 2) * a, y, area.right, y + h};
    dc->DrawText(totalText, &totalRect, label | DT_RIGHT);
}

// Compares squared distances to avoid a root: for a hole 100 wide, 50 * 100 / 2 is 2500, the
// square of the radius 50.
bool PieChartCtrl::InHole(POINT pt) const {
    const int w = m_hole.right - m_hole.left;
    const int64_t dx = pt.x - (m_hole.left + m_hole.right) / 2, dy = pt.y - (m_hole.top + m_hole.bottom) / 2;
    return dx * dx + dy * dy <= int64_t(w / 2 * w) / 2;
}

int PieChartCtrl::PointToIndex(POINT pt) const {
    if (::PtInRect(&m_legendArea, pt)) return m_items.HitTestLegend(pt);
    if (::PtInRect(&m_pieArea, pt) && !InHole(pt)) return m_items.HitTestSlice(pt);
    return -1;
}

// Paints before returning, so the stored geometry is up to date for the next mouse message. Does
// nothing until the window exists.
void PieChartCtrl::Redraw() {
    if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void PieChartCtrl::OnMouseMove(POINT pt) {
    m_pointer = pt;
    int slice = -1, legend = -1;
    if (::PtInRect(&m_pieArea, pt)) {
        if (!InHole(pt)) slice = m_items.HitTestSlice(pt);
    } else if (::PtInRect(&m_legendArea, pt)) {
        legend = m_items.HitTestLegend(pt);
    }
    // Noted before the old index is overwritten; a move that changes both slice and legend row
    // then still redraws just once.
    const bool sliceChanged = slice != m_hoverSlice;
    m_hoverSlice = slice;
    if (legend != m_hoverLegend) {
        m_hoverLegend = legend;
        Redraw();
    } else if (sliceChanged || slice >= 0) {
        Redraw(); // the value box follows the pointer
    }
}

void PieChartCtrl::OnButton(POINT pt, bool down) {
    const int index = PointToIndex(pt);
    // Covers a release on the pressed item, which keeps the selection, and a click on empty ground
    // with nothing selected, which needs no redraw.
    if (index == m_selected) return;
    m_selected = down ? index : -1;
    Redraw();
}

LRESULT PieChartCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself; erasing it first would only cause flicker.
        return TRUE;
    case WM_MOUSEMOVE:
        OnMouseMove(pt);
        break;
    case WM_LBUTTONDOWN:
        OnButton(pt, true);
        break;
    case WM_LBUTTONUP:
        OnButton(pt, false);
        break;
    default:
        break;
    }
    // Mouse messages go on to the base class too, so the button's own handling still runs.
    return HookButton::WindowProc(message, wParam, lParam);
}
