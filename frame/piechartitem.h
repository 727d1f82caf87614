// PieChartItem: one slice of the pie chart and its legend row, with the fan of triangles that
// the last drawing built for the hit test. A colour of 0 takes the palette colour of the
// item's index at the first drawing, which then stays with the item.
#pragma once

#include "core/classvector.h"
#include "platform/mfc/afxwin.h"

#include <cstdint>

struct Triangle {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Points on an edge count as inside.
    bool Contains(POINT pt) const;
};

using TriangleArray = ClassVector<Triangle>;

class PieChartItem {
public:
    PieChartItem() = default;
    PieChartItem(int value, const char* label, uint32_t data, COLORREF color = 0)
        : m_color(color), m_value(value), m_label(label), m_data(data) {}

    COLORREF m_color = 0;
    int m_value = 0;
    CString m_label;
    uint32_t m_data = 0;
    int m_start = 0;
    int m_sweep = 0;
    RECT m_pieRect{0, 0, 0, 0};
    RECT m_legendRect{0, 0, 0, 0};
    TriangleArray m_triangles;
};
