// BarChartGroup: the bars of one group of the bar chart with the group's title. Invariants:
// 1. The group owns its bars; they keep the order they were added in, which is their order
//    from left to right.
// 2. Every bar is at least kMinBarHeight pixels high, whatever its value (zero and negative
//    values included), and no bar touches its neighbour or the group's edges.
#pragma once

#include "core/classvector.h"
#include "frame/barchartitem.h"

class BarChartGroup : public ClassVector<BarChartItem> {
public:
    static constexpr int kMinBarHeight = 5;

    BarChartGroup() = default;
    explicit BarChartGroup(const char* title) : m_title(title) {}

    // Appends a bar and returns it; the group owns it.
    BarChartItem* AddItem(COLORREF color, int value, const char* label);
    // Lays the bars out in `rect` for the axis maximum and fills them; `hovered` is the index of
    // the highlighted bar (-1 none). Each bar's rectangle is stored in the bar.
    void DrawBars(CDC* dc, const RECT& rect, int axisMax, int hovered);

    CString m_title;
};

using BarChartArray = ClassVector<BarChartGroup>;
