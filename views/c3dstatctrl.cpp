/*
 * Draws a row of numbers as a pie chart in the form of a flat disc with a rim, on a button that
 * its owner draws. SetValues takes the numbers and turns them into shares that add up to 1. On
 * painting, DrawItem passes the item's rectangle to DrawTo, which writes the caption and fits the
 * disc into a centred square. DrawEllipse then has ComputePoints work out the corner points and
 * paints slice by slice, so the shares must be up to date before any drawing.
 */
#include "views/c3dstatctrl.h"

#include "ui/theme.h"
#include "ui/xfont.h"

#include <algorithm>
#include <cmath>

const COLORREF kStatPalette[kStatPaletteSize] = {
    RGB(0, 230, 120),   RGB(255, 100, 100), RGB(0, 120, 240),   RGB(224, 0, 224),   RGB(0, 224, 224),
    RGB(255, 200, 160), RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 255), RGB(255, 255, 0),
    RGB(0, 224, 128),   RGB(224, 128, 128), RGB(0, 128, 224),   RGB(164, 0, 0),     RGB(255, 255, 200),
    RGB(64, 164, 255),  RGB(255, 164, 64),  RGB(230, 230, 230), RGB(160, 160, 160), RGB(164, 0, 164)};

namespace {

constexpr double kTwoPi = 6.28318530718;
constexpr int kCaptionPoints = 140;
constexpr UINT kCaptionFormat = 0x801; // centred, no prefix

} // namespace

C3DStatCtrl::C3DStatCtrl() : m_backColor(GetThemeColor(ThemeColor::DialogFrameBack)) {
    // Each control gets its own copy of the palette, so changing its colours leaves the other
    // charts alone.
    std::copy(std::begin(kStatPalette), std::end(kStatPalette), m_colors);
}

C3DStatCtrl::~C3DStatCtrl() = default;

void C3DStatCtrl::SetValues(const double* values, int count) {
    // Values beyond kMaxValues are dropped and a negative count becomes 0; the unused slots are
    // zeroed below.
    m_count = std::clamp(count, 0, kMaxValues);
    std::fill(std::begin(m_values), std::end(m_values), 0.0);
    std::copy_n(values, m_count, m_values);
    ComputeShares();
}

void C3DStatCtrl::ComputeShares() {
    std::fill(std::begin(m_shares), std::end(m_shares), 0.0);
    double sum = 0;
    // Negative values count as 0: 30, -5 and 10 give the shares 0.75, 0 and 0.25. If the sum is 0
    // the disc is split evenly, four zeros giving 0.25 each. With no values the loop does not run,
    // so nothing is divided by 0.
    for (int i = 0; i < m_count; ++i) sum += std::max(m_values[i], 0.0);
    for (int i = 0; i < m_count; ++i)
        m_shares[i] = sum != 0 ? std::max(m_values[i], 0.0) / sum : 1.0 / m_count;
    // The rim takes the face colour darkened by 64 per channel, not below 0: (0, 230, 120) becomes
    // (0, 166, 56).
    for (int i = 0; i < kMaxValues; ++i)
        m_sideColors[i] =
            RGB(std::max(GetRValue(m_colors[i]) - 64, 0), std::max(GetGValue(m_colors[i]) - 64, 0),
                std::max(GetBValue(m_colors[i]) - 64, 0));
    m_dirty = 0;
}

void C3DStatCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (m_dirty) ComputeShares();
    const RECT& r = dis->rcItem;
    DrawTo(CDC::FromHandle(dis->hDC), r.left, r.top, r.right, r.bottom);
}

void C3DStatCtrl::DrawTo(CDC* dc, int left, int top, int right, int bottom) {
    int saved = dc->SaveDC();
    CXFont caption;
    caption.CreateLangBoldPointFont(kCaptionPoints, "Ms Sans Serif", dc);
    dc->SelectObject(&caption);
    dc->SetBkMode(TRANSPARENT);
    RECT text{left, top, right, bottom};
    dc->DrawText(m_caption, &text, kCaptionFormat);
    // Takes the caption font out of the DC before the font object is destroyed at the end of the
    // method.
    dc->RestoreDC(saved);

    const int width = right - left, height = bottom - top;
    // Cuts the area to a centred square. An area of 300 by 200 at the origin gives left 50 and
    // right 250; the disc is then 80 high, from 60 to 140.
    if (width > height) {
        left += (width - height) / 2;
        right = left + height;
    } else {
        top += (height - width) / 2;
        bottom = top + width;
    }
    const int side = bottom - top;
    const int discHeight = side * 2 / 5;
    const int discTop = top + (side - discHeight) / 2;
    DrawEllipse(dc, left, discTop, right, discTop + discHeight);
}

void C3DStatCtrl::ComputePoints(int cx, int cy, int rx, int ry) {
    // The last slice with a share ends exactly at the starting point on the right, because cutting
    // to whole pixels could otherwise leave a gap or an overlap there.
    int last = -1;
    for (int i = 0; i < m_count; ++i)
        if (m_shares[i] > 0) last = i;
    POINT start{cx + rx, cy};
    double c = 0;
    const int r2x = 2 * rx / 3, r2y = 2 * ry / 3;
    for (int i = 0; i < m_count; ++i) {
        if (m_shares[i] <= 0) continue;
        // The angle grows clockwise on screen, as y points down. A first slice of 0.25 therefore
        // ends at the bottom, and the shares from 0 to 0.5 cover the front half. The label lies at
        // the middle angle, two thirds of the way out.
        const double a = (c + m_shares[i]) * kTwoPi, m = (c + m_shares[i] / 2) * kTwoPi;
        m_startPoints[i] = start;
        m_endPoints[i] =
            i == last ? POINT{cx + rx, cy} : POINT{cx + int(rx * std::cos(a)), cy + int(ry * std::sin(a))};
        m_labelPoints[i] = POINT{cx + int(r2x * std::cos(m)), cy + int(r2y * std::sin(m))};
        start = m_endPoints[i];
        c += m_shares[i];
    }
}

void C3DStatCtrl::DrawEllipse(CDC* dc, int L, int T, int R, int B) {
    const int rx = (R - L) / 2, ry = (B - T) / 2, cx = L + rx, cy = T + ry;
    ComputePoints(cx, cy, rx, ry);
    const int saved = dc->SaveDC();
    dc->SelectStockObject(BLACK_PEN);
    dc->SelectStockObject(NULL_BRUSH);
    // The depth of the rim follows the text height: a height of 12 gives 20.
    const int d = dc->GetTextExtent("0", 1).cy * 5 / 3;

    CRgn lowerHalf, lowerEllipse, band, top, side;
    lowerHalf.CreateRectRgn(L, cy + d, R, B + d);
    lowerEllipse.CreateEllipticRgn(L, T + d, R, B + d);
    band.CreateRectRgn(L, cy, R, cy + d);
    top.CreateEllipticRgn(L, T, R, B);
    side.CreateRectRgn(0, 0, 0, 0);
    // The visible rim is the lower half of the ellipse shifted down by d, plus the band joining it
    // to the disc, less the top face.
    side.CombineRgn(&lowerHalf, &lowerEllipse, RGN_AND);
    side.CombineRgn(&side, &band, RGN_OR);
    side.CombineRgn(&side, &top, RGN_DIFF);

    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(0);
    double c = 0;
    for (int i = 0; i < m_count; ++i) {
        const double share = m_shares[i];
        if (share <= 0) continue;
        const POINT start = m_startPoints[i], end = m_endPoints[i];
        CBrush face(m_colors[i]);
        // Slices under 1 percent get an outline but no fill.
        const HGDIOBJ oldBrush =
            dc->SelectObject(share < 0.01 ? ::GetStockObject(NULL_BRUSH) : HGDIOBJ(HBRUSH(face)));
        // A whole disc has no slice edge, so it is drawn without radius lines. Pie runs
        // counterclockwise while the slices run clockwise, hence the end point is passed first.
        if (share == 1)
            dc->Ellipse(L, T, R, B);
        else
            dc->Pie(L, T, R, B, end.x, end.y, start.x, start.y);
        // Only slices that begin in the front half have a visible rim. One that runs on to the
        // back, such as from 0.4 to 0.7, has its rim cut at the leftmost point.
        if (c < 0.5 && (start.y > cy || start.x > cx)) {
            POINT sideEnd = end;
            if (end.y < cy || c + share > 0.5) sideEnd = POINT{cx - rx, cy};
            CRgn part;
            part.CreateRectRgn(std::min(sideEnd.x, start.x), T + d, std::max(sideEnd.x, start.x), B + d);
            part.CombineRgn(&part, &side, RGN_AND);
            CBrush sideBrush(m_sideColors[i]);
            dc->FillRgn(&part, &sideBrush);
            // The first slice also draws the right edge of the rim; after that each slice's
            // closing edge serves as the opening edge of the next.
            if (c == 0) {
                dc->MoveTo(start);
                dc->LineTo(start.x, start.y + d);
            }
            dc->Arc(L, T + d, R, B + d, sideEnd.x, sideEnd.y + d, start.x, start.y + d);
            dc->MoveTo(sideEnd);
            dc->LineTo(sideEnd.x, sideEnd.y + d);
        }
        dc->SelectObject(oldBrush);
        CString label;
        label.Format("%.0lf%%", share * 100);
        const SIZE extent = dc->GetTextExtent(label);
        const POINT at = m_labelPoints[i];
        // Centred on the label point by its left and top edges; the rectangle is larger than the
        // text so that nothing is clipped.
        RECT r{at.x - extent.cx / 2, at.y - extent.cy / 2, at.x + 2 * extent.cx, at.y + 2 * extent.cy};
        dc->DrawText(label, &r, DT_LEFT | DT_NOPREFIX);
        c += share;
    }
    dc->RestoreDC(saved);
}

LRESULT C3DStatCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(&client);
        CDC::FromHandle(HDC(wParam))->FillSolidRect(&client, m_backColor);
        // TRUE reports the background as erased.
        return TRUE;
    }
    case WM_LBUTTONDOWN:
        // Not passed on to CButton, so the chart is never pressed and sends no click to its
        // parent.
        return 0; // a click has no effect
    default:
        return CButton::WindowProc(message, wParam, lParam);
    }
}
