/*
 * Works out totals, share texts and hits over the chart's items. Both hit tests read the triangles
 * and legend rectangles that the last drawing stored in the items.
 */
#include "frame/piechartarray.h"

#include <algorithm>
#include <cmath>

int64_t PieChartArray::Sum() const {
    int64_t sum = 0;
    for (const auto& item : *this) sum += item->m_value;
    return sum;
}

int64_t PieChartArray::PositiveSum() const {
    int64_t sum = 0;
    for (const auto& item : *this) sum += std::max(item->m_value, 0);
    return sum;
}

// The sign stays with the rounded number: 1 of 8 is 12.5 and gives "13 %", -1 of 8 gives "-13 %".
// 0 of 0 gives "0 %".
CString PieChartArray::ShareText(int64_t value, int64_t total) {
    if (total <= 0 && value != 0) return CString();
    const double percent = total > 0 ? double(value) / double(total) * 100.0 : 0.0;
    CString text;
    text.Format("%ld %%", std::lround(percent));
    return text;
}

int PieChartArray::RingCloser() const {
    for (int i = GetCount() - 1; i >= 0; --i)
        if (GetAt(i)->m_value >= 0) return i;
    return -1;
}

// Neighbouring slices share an edge that counts as inside both, so searching backwards gives such
// a point to the later slice.
int PieChartArray::HitTestSlice(POINT pt) const {
    for (int i = GetCount() - 1; i >= 0; --i)
        for (const auto& t : GetAt(i)->m_triangles)
            if (t->Contains(pt)) return i;
    return -1;
}

int PieChartArray::HitTestLegend(POINT pt) const {
    for (int i = GetCount() - 1; i >= 0; --i)
        if (::PtInRect(&GetAt(i)->m_legendRect, pt)) return i;
    return -1;
}
