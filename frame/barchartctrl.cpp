/*
 * Draws grouped bars in two stages: Layout turns the values and the client width into axis,
 * margins and scroll range, and Paint draws from these fields. A caller attaches the control,
 * fills it with titles and groups and then calls Recalc, which lays out and redraws. The bar
 * rectangles of a drawing are what HitTest searches on a mouse move, and a new hit causes the next
 * drawing, now with a value box. Scrolling only changes the position and redraws, while a new size
 * runs Layout again.
 */
#include "frame/barchartctrl.h"

#include "core/amounttext.h"
#include "frame/chartscroll.h"
#include "core/texthelpers.h"
#include "ui/bitmapdc.h"
#include "ui/xfont.h"

#include <algorithm>
#include <vector>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kBarWidthChars = 6;
constexpr int kSmallFontLess = 20;

TEXTMETRIC ChartMetrics(int fontSize) {
    TEXTMETRIC tm{};
    GetUiFontMetrics(&tm, fontSize);
    return tm;
}

} // namespace

BarChartCtrl::BarChartCtrl() : m_fontSize(ScalePixels(110, 100)) {}

BarChartCtrl::~BarChartCtrl() = default;

bool BarChartCtrl::Attach(CWnd* parent) {
    if (!parent || !HookButton::Attach(IDC_BARCHART, parent)) return false;
    ModifyStyle(0, WS_HSCROLL, SWP_FRAMECHANGED);
    // The bar width follows the font as it is now; a later change of m_fontSize does not alter it.
    // With an average character of 8 pixels a bar is 48 wide.
    m_barWidth = kBarWidthChars * ChartMetrics(m_fontSize).tmAveCharWidth;
    return true;
}

void BarChartCtrl::Clear() {
    m_groups.clear();
    m_legend.clear();
}

BarChartTitle* BarChartCtrl::AddTitle(COLORREF color, const char* text) {
    return m_legend.GetAt(m_legend.Add(new BarChartTitle(color, text)));
}

BarChartGroup* BarChartCtrl::AddGroup(const char* title) {
    return m_groups.GetAt(m_groups.Add(new BarChartGroup(title)));
}

// For 73450 the text has 5 digits and the lead 7, which gives 8 x 10000 = 80000. An exact 1000
// gives 2000, so the largest bar always stays below the top unless the clamp applies: 2147483647
// would need 3000000000 and gets INT32_MAX.
int BarChartCtrl::AxisMaximumFor(int chartMax) {
    chartMax = std::max(chartMax, 0);
    CString text;
    text.Format("%d", chartMax);
    const int digits = text.GetLength();
    const int64_t lead = text[0] - '0';
    const int64_t power = int64_t(std::pow(10.0, digits - 1));
    return int(std::min<int64_t>((lead + 1) * power, INT32_MAX));
}

void BarChartCtrl::Layout(int clientWidth) {
    int chartMax = 0;
    for (const auto& group : m_groups)
        for (const auto& item : *group) chartMax = std::max(chartMax, item->m_value);
    // A largest value of 7 gives 8, which is raised to 5 x 100 = 500, so the labels are 100 apart.
    m_axisMax = std::max(AxisMaximumFor(chartMax), kAxisSteps * 100);
    const TEXTMETRIC tm = ChartMetrics(m_fontSize);
    CString axis;
    axis.Format("%d", m_axisMax);
    m_leftMargin = (std::max(axis.GetLength(), 3) + 2) * tm.tmAveCharWidth;
    m_bandHeight = tm.tmHeight * 3 / 2;
    // The end of each group from the plot's left, a half bar of room after it; the starts of the
    // groups (from the first group's start) are where a scroll shows a group whole at the left.
    const int ave = std::max<int>(1, tm.tmAveCharWidth);
    // Example for this method: character width 8, bars 48, margin 40 and two groups of two bars.
    // The groups start at 0 and 120, and the content ends at 40 + 120 + 120 + 24 = 304.
    int64_t content = m_leftMargin, wanted = 0;
    std::vector<int64_t> starts;
    starts.reserve(size_t(m_groups.GetCount()));
    for (int g = 0; g < m_groups.GetCount(); ++g) {
        starts.push_back(content - m_leftMargin);
        content += m_barWidth / 2 + int64_t(m_groups.GetAt(g)->GetCount()) * m_barWidth;
        // If no group has the index m_endGroup, wanted stays 0 and the chart opens at its start.
        if (g == m_endGroup) wanted = content + m_barWidth / 2;
    }
    content += m_barWidth / 2;
    // Rounded up: at the maximum the last title is not cut by a part of a character.
    const auto steps = [&](int64_t pixels) {
        // In the example a client width of 235 leaves 69 pixels hidden: (69 + 7) / 8 = 9 steps,
        // where rounding down would give 8 and hide the last 5 pixels.
        return int(std::min<int64_t>((std::max<int64_t>(0, pixels - clientWidth) + ave - 1) / ave, INT_MAX));
    };
    m_scrollMax = steps(content);
    // With the second group to be shown, at least 9 steps are needed; its start at 120 is step 15,
    // so the position becomes 15 and the maximum below rises from 9 to 15.
    if (m_endGroup >= 0) m_scrollPos = WholeGroupStep(starts, steps(wanted), ave);
    // Opening on a group may scroll a little past the content's end, never cut the first title.
    m_scrollMax = std::max(m_scrollMax, m_endGroup >= 0 ? m_scrollPos : 0);
    // Without a group to keep in view the old position stays, but a wider window or fewer bars can
    // lower the maximum beneath it.
    m_scrollPos = std::min(m_scrollPos, m_scrollMax);
}

// The starts must be in ascending order, as the first one far enough is taken. Rounding up passes
// a start by less than one character, which the half bar of room before the group absorbs.
int BarChartCtrl::WholeGroupStep(const std::vector<int64_t>& starts, int least, int ave) {
    if (least <= 0) return 0;
    for (int64_t start : starts) {
        const int64_t step = (start + ave - 1) / ave;
        if (step >= least) return int(std::min<int64_t>(step, INT_MAX));
    }
    // No group starts late enough, for example when the last one is wider than the window: its end
    // is shown and its beginning is cut.
    return least;
}

// Only records the wish; the next Layout turns it into a position, so Recalc has to follow.
void BarChartCtrl::ShowGroupAtEnd(int group) {
    m_endGroup = group;
    if (group < 0) m_scrollPos = 0;
}

// A maximum of 0 makes Windows hide the bar. Showing or hiding it changes the client height and
// can send WM_SIZE, but Layout depends on the width alone, so the repeated layout gives the same
// result.
void BarChartCtrl::ApplyScrollBar() {
    ::SetScrollRange(m_hWnd, SB_HORZ, 0, m_scrollMax, FALSE);
    ::SetScrollPos(m_hWnd, SB_HORZ, m_scrollPos, TRUE);
}

void BarChartCtrl::Recalc() {
    // Cleared before the window check: without a window the layout stays due, and Paint makes it
    // up at the first drawing.
    m_leftMargin = 0;
    m_bandHeight = 0;
    if (!m_hWnd) return;
    RECT client;
    GetClientRect(&client);
    Layout(client.right - client.left);
    ApplyScrollBar();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void BarChartCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    DrawClientBuffered(this, dis, [this](CDC* dc, const RECT& client) { Paint(dc, client); });
}

void BarChartCtrl::Paint(CDC* dc, const RECT& client) {
    const int width = client.right - client.left, height = client.bottom - client.top;
    if (m_leftMargin == 0) Layout(width);
    // RestoreDC at the end takes the local fonts and the pen out of the DC before they are
    // destroyed; a GDI object must not be deleted while selected.
    const int saved = dc->SaveDC();
    dc->FillSolidRect(&client, m_backColor);
    CXFont font, small;
    font.CreateLangPointFont(m_fontSize, GetUiFontName(), dc);
    small.CreateLangPointFont(m_fontSize - kSmallFontLess, GetUiFontName(), dc);
    dc->SelectObject(&font);
    dc->SetTextColor(m_textColor);
    dc->SetBkMode(TRANSPARENT);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    const int ave = tm.tmAveCharWidth, h = tm.tmHeight;

    // A band at the bottom is kept for the group titles, and one at the top for the legend if
    // there is one.
    RECT plot{m_leftMargin, m_bandHeight + (m_legend.empty() ? 0 : m_bandHeight), width,
              height - m_bandHeight};
    const int steps = std::max(m_steps, 1);
    const double pixelStep = double(plot.bottom - plot.top) / steps;
    const int valueStep = m_axisMax / steps;

    CPen grid(PS_SOLID, 1, kGridColor);
    dc->SelectObject(&grid);
    for (int i = 0; i <= steps; ++i) {
        const int y = plot.bottom - int(i * pixelStep);
        RECT label{ave, y - h, m_leftMargin, y + h * 3 / 4};
        const int middle = (label.top + label.bottom) / 2;
        dc->MoveTo(m_leftMargin, middle);
        dc->LineTo(plot.right, middle);
        // The top label takes the maximum itself because valueStep is rounded down: 2147483647 / 5
        // x 5 would show 2147483645.
        const int value = i == steps ? m_axisMax : i * valueStep;
        dc->DrawText(FormatCentsCompact(value, ""), &label,
                     DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }

    RECT legend{m_leftMargin, 0, plot.right, h};
    // Drawn from the right edge leftwards, last title first, so that the titles read from left to
    // right in the order they were added.
    for (int i = m_legend.GetCount() - 1; i >= 0; --i)
        legend.right -= m_legend.GetAt(i)->Draw(dc, legend, m_fontSize, ave) + 2 * ave;

    // Keeps scrolled bars and titles off the axis labels and the legend. The region reaches down
    // to the full height because the group titles lie below the plot.
    dc->IntersectClipRect(plot.left, plot.top, plot.right, height);
    RECT box{0, 0, 0, 0};
    CString boxValue, boxLabel;
    // The half bar before each group and the step to the next one must match Layout, or the scroll
    // range no longer fits what is drawn.
    int x = plot.left + m_barWidth / 2 - m_scrollPos * ave;
    for (int g = 0; g < m_groups.GetCount(); ++g) {
        BarChartGroup* group = m_groups.GetAt(g);
        const int right = x + group->GetCount() * m_barWidth;
        const bool hovered = g == m_hoverGroup;
        group->DrawBars(dc, RECT{x, plot.top, right, plot.bottom}, m_axisMax, hovered ? m_hoverItem : -1);
        RECT title{x, height - m_bandHeight, right, height};
        dc->DrawText(group->m_title, &title,
                     DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        if (hovered && m_hoverItem >= 0) {
            const BarChartItem& item = *group->GetAt(m_hoverItem);
            // Worked out after DrawBars, since it needs the bar's rectangle from this drawing, but
            // drawn only after the loop, so that later groups do not cover it.
            box = ValueBox(dc, item, plot, ave, h, boxValue);
            boxLabel = item.m_label;
        }
        x += m_barWidth / 2 + group->GetCount() * m_barWidth;
    }
    if (!::IsRectEmpty(&box)) {
        dc->SelectStockObject(NULL_BRUSH);
        dc->FillSolidRect(&box, m_backColor);
        dc->Rectangle(&box);
        DrawValueBox(dc, box, boxValue, boxLabel, h, &small);
    }
    dc->RestoreDC(saved);
}

// Centres the box half a line above the bar and then moves it into the plot. The right edge is
// corrected after the left, so a box wider than the plot loses its left part. A bar near the top
// gets its box pushed down over itself. An empty rectangle means there is no text to show.
RECT BarChartCtrl::ValueBox(CDC* dc, const BarChartItem& item, const RECT& plot, int ave, int h,
                            CString& value) {
    value = FormatCentsCompact(item.m_value, m_unit);
    if (value.IsEmpty() && item.m_label.IsEmpty()) return RECT{0, 0, 0, 0};
    const int width = std::max(dc->GetTextExtent(item.m_label).cx, dc->GetTextExtent(value).cx) + 2 * ave;
    const int boxHeight = !value.IsEmpty() && !item.m_label.IsEmpty() ? 2 * h : h;
    const int middle = (item.m_rect.left + item.m_rect.right) / 2;
    RECT box{middle - width / 2, 0, middle - width / 2 + width, item.m_rect.top - h / 2};
    box.top = box.bottom - boxHeight;
    ::InflateRect(&box, ave, h / 3);
    if (box.left < plot.left) ::OffsetRect(&box, plot.left + 1 - box.left, 0);
    if (box.right >= plot.right) ::OffsetRect(&box, plot.right - 1 - box.right, 0);
    if (box.top < plot.top + h) ::OffsetRect(&box, 0, plot.top + h - box.top);
    return box;
}

void BarChartCtrl::DrawValueBox(CDC* dc, const RECT& box, const CString& value, const CString& label, int h,
                                CFont* small) {
    dc->SetTextColor(m_textColor);
    RECT text = box;
    text.top += h / 3;
    const UINT format = DT_SINGLELINE | DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (!value.IsEmpty()) {
        dc->DrawText(value, &text, format);
        // The label moves down only if a value stands above it; alone it takes the first line.
        text.top += h * 5 / 4;
    }
    CFont* old = dc->SelectObject(small);
    dc->DrawText(label, &text, format);
    dc->SelectObject(old);
}

std::pair<int, int> BarChartCtrl::HitTest(POINT pt) const {
    // Searched from the last drawn to the first, so where rectangles overlap the bar on top wins.
    for (int g = m_groups.GetCount() - 1; g >= 0; --g) {
        const BarChartGroup* group = m_groups.GetAt(g);
        for (int i = group->GetCount() - 1; i >= 0; --i)
            if (::PtInRect(&group->GetAt(i)->m_rect, pt)) return {g, i};
    }
    return {-1, -1};
}

void BarChartCtrl::OnMouseMove(POINT pt) {
    const auto hit = HitTest(pt);
    // Mouse moves come in quick succession; only a change of the hovered bar is worth an immediate
    // redraw.
    if (hit.first == m_hoverGroup && hit.second == m_hoverItem) return;
    m_hoverGroup = hit.first;
    m_hoverItem = hit.second;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void BarChartCtrl::OnHScroll(UINT code, UINT pos) {
    const int next = ChartScrollStep(code, pos, m_scrollPos, m_scrollMax);
    if (next == m_scrollPos) return;
    m_scrollPos = next;
    // The user's own position now counts; otherwise the next resize would pull the chart back to
    // the group from ShowGroupAtEnd.
    m_endGroup = -1;
    ::SetScrollPos(m_hWnd, SB_HORZ, m_scrollPos, TRUE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

LRESULT BarChartCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so erasing first would only cause flicker.
        return TRUE;
    case WM_MOUSEMOVE:
        OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        break;
    case WM_SIZE:
        if (m_hWnd) {
            // For WM_SIZE the low word is the new client width.
            Layout(LOWORD(lParam));
            ApplyScrollBar();
        }
        break;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), HIWORD(wParam));
        break;
    default:
        break;
    }
    return HookButton::WindowProc(message, wParam, lParam);
}
