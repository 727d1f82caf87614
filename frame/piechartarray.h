// PieChartArray: the items of the pie chart in slice order (clockwise from three o'clock) and
// legend order (top to bottom), with the totals and the two hit tests over the last drawing.
#pragma once

#include "frame/piechartitem.h"

class PieChartArray : public ClassVector<PieChartItem> {
public:
    // Appends an item (the array owns it) and returns its index.
    int AddItem(int value, const char* label, uint32_t data, COLORREF color = 0) {
        return Add(new PieChartItem(value, label, data, color));
    }
    // The total of all values (signed, in 64 bits).
    int64_t Sum() const;
    // The total of the values that take part in the angles: negative values count as 0.
    int64_t PositiveSum() const;
    // A value's share of `total` in whole percent, rounded half away from zero ("48 %",
    // "-4 %"); empty when the total is not above 0 and the value is not 0, as such a share
    // means nothing.
    static CString ShareText(int64_t value, int64_t total);
    // The index of the item that closes the ring: the last whose value is not negative; -1
    // when every value is negative.
    int RingCloser() const;
    // The last item whose triangles hold the point; -1 for none.
    int HitTestSlice(POINT pt) const;
    // The last item whose legend row holds the point; -1 for none.
    int HitTestLegend(POINT pt) const;
};
