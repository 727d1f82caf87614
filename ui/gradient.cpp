/*
 * Paints vertical colour gradients in two ways: row by row through an off-screen bitmap, or with a
 * single GradientFill call. Both return without drawing for a null device context or an empty
 * rectangle.
 */
#include "ui/gradient.h"

#include <algorithm>

namespace {

int Channel(int from, int to, int y, int h) {
    // Multiplying before dividing keeps the precision: from 200 to 100 with h = 3, row 1 is 200 -
    // 33 = 167.
    return from + (to - from) * y / h;
}

COLORREF Lighter(COLORREF c) {
    // Channel 100 becomes 110, and 240 would become 264 and is held at 255.
    auto up = [](int v) { return std::min(255, int(v * 1.1)); };
    return RGB(up(GetRValue(c)), up(GetGValue(c)), up(GetBValue(c)));
}

} // namespace

void FillGradient(CDC* dc, COLORREF top, COLORREF bottom, int, int left, int topEdge, int right,
                  int bottomEdge) {
    int w = right - left, h = bottomEdge - topEdge;
    if (!dc || w <= 0 || h <= 0) return;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) return;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(dc, w, h)) return;
    CBitmap* old = memory.SelectObject(&bitmap);
    for (int y = 0; y < h; ++y) {
        // The formula never reaches y = h, so without this case the last row would fall short of
        // the bottom colour.
        COLORREF c = y == h - 1 ? bottom
                                : RGB(Channel(GetRValue(top), GetRValue(bottom), y, h),
                                      Channel(GetGValue(top), GetGValue(bottom), y, h),
                                      Channel(GetBValue(top), GetBValue(bottom), y, h));
        memory.FillSolidRect(0, y, w, 1, c);
    }
    dc->BitBlt(left, topEdge, w, h, &memory, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory context, so it must be deselected first.
    memory.SelectObject(old);
}

void FillGradientV(CDC* dc, COLORREF color1, COLORREF color2, int left, int top, int right, int bottom) {
    if (!dc || right <= left || bottom <= top) return;
    if (color2 == 1) {
        // The order matters: the bottom takes the original colour before color1 is lightened.
        // RGB(1, 0, 0) equals the marker and so cannot serve as a bottom colour.
        color2 = color1;
        color1 = Lighter(color1);
    }
    auto vertex = [](int x, int y, COLORREF c) {
        // TRIVERTEX channels have 16 bits, so the 8-bit values move to the high byte.
        return TRIVERTEX{
            x, y, COLOR16(GetRValue(c) << 8), COLOR16(GetGValue(c) << 8), COLOR16(GetBValue(c) << 8), 0};
    };
    TRIVERTEX v[2] = {vertex(left, top, color1), vertex(right, bottom, color2)};
    GRADIENT_RECT mesh{0, 1};
    dc->GradientFill(v, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
}
