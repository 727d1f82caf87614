/*
 * Tests whether a point lies in a triangle by the signs of three cross products, computed in 64
 * bits.
 */
#include "frame/piechartitem.h"

namespace {

int64_t Cross(int ax, int ay, int bx, int by, POINT p) {
    return int64_t(bx - ax) * (p.y - ay) - int64_t(by - ay) * (p.x - ax);
}

} // namespace

bool Triangle::Contains(POINT pt) const {
    const int64_t a = Cross(x0, y0, x1, y1, pt), b = Cross(x1, y1, x2, y2, pt), c = Cross(x2, y2, x0, y0, pt);
    // Only mixed signs mean outside, so the corners may run either way round; a zero lies on an
    // edge's line.
    const bool anyNegative = a < 0 || b < 0 || c<0, anyPositive = a> 0 || b > 0 || c > 0;
    return !(anyNegative && anyPositive);
}
