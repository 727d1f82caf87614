// BarChartItem and BarChartTitle: one bar of the bar chart and one entry of its legend.
// A bar keeps the rectangle its last drawing gave it (zero until the first drawing); the
// chart's hit test uses that rectangle, so a bar is only found where it was really drawn.
#pragma once

#include "platform/mfc/afxwin.h"

class BarChartItem {
public:
    BarChartItem() = default;
    BarChartItem(COLORREF color, int value, const char* label)
        : m_color(color), m_value(value), m_label(label) {}

    COLORREF m_color = 0;
    int m_value = 0;
    CString m_label;
    RECT m_rect{0, 0, 0, 0};
};

class BarChartTitle {
public:
    BarChartTitle() = default;
    BarChartTitle(COLORREF color, const char* text) : m_color(color), m_text(text) {}

    // Draws the entry so that it ends at the right edge of `rect`: a colour swatch, then the
    // text; returns the width it took (text, two average character widths and the swatch).
    int Draw(CDC* dc, const RECT& rect, int fontSize, int aveCharWidth) const;

    COLORREF m_color = 0;
    CString m_text;
};
