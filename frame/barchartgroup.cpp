/*
 * Divides the rectangle into equal slots, one per bar, stores each bar's rectangle in the bar and
 * fills it.
 */
#include "frame/barchartgroup.h"

#include "platform/mfc/cdc.h"

#include "ui/theme.h"

#include <algorithm>

namespace {
constexpr int kHoverDarken = -75;
}

BarChartItem* BarChartGroup::AddItem(COLORREF color, int value, const char* label) {
    return GetAt(Add(new BarChartItem(color, value, label)));
}

void BarChartGroup::DrawBars(CDC* dc, const RECT& rect, int axisMax, int hovered) {
    const int n = GetCount();
    if (n == 0) return;
    const int slot = (rect.right - rect.left) / n;
    const double plotHeight = rect.bottom - rect.top;
    for (int i = 0; i < n; ++i) {
        BarChartItem* item = GetAt(i);
        // A plot 200 high, an axis maximum of 50 and a value of 20 give 80. An axis maximum of
        // zero or less would spoil the division, so the height then starts at 0.
        int height = axisMax > 0 ? int(plotHeight / axisMax * item->m_value) : 0;
        height = std::max(height, kMinBarHeight);
        const int top = std::max<int>(rect.top, rect.bottom - height);
        // One pixel stays free on either side of the slot.
        item->m_rect = RECT{rect.left + i * slot + 1, top, rect.left + i * slot + slot - 1, rect.bottom};
        const COLORREF fill = i == hovered ? AddToColor(item->m_color, kHoverDarken) : item->m_color;
        dc->FillSolidRect(&item->m_rect, fill);
    }
}
