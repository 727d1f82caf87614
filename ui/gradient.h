// The two vertical gradient fills of the dialogs, bars and buttons.
// 1. FillGradient draws row by row into an off-screen bitmap: row y of h has, per channel,
//    top + (bottom - top) * y / h (fraction cut off), and the last row is exactly the bottom
//    colour; the bitmap is then copied to (left, top).
// 2. FillGradientV is one GradientFill (GRADIENT_FILL_RECT_V) from colour 1 at the top edge to
//    colour 2 at the bottom edge. Colour 2 given as 1 means "a lighter shade of colour 1 on top":
//    the top becomes colour 1 with each channel times 1.1 (cut off, at most 255), the bottom
//    colour 1 itself.
// 3. An empty rectangle (no width or no height) draws nothing.
#pragma once

#include "platform/mfc/cdc.h"

// `reserved` is kept for the callers' argument lists and not read.
void FillGradient(CDC* dc, COLORREF top, COLORREF bottom, int reserved, int left, int topEdge, int right,
                  int bottomEdge);
void FillGradientV(CDC* dc, COLORREF color1, COLORREF color2, int left, int top, int right, int bottom);
inline void FillGradientV(CDC* dc, COLORREF color1, const RECT& rect, COLORREF color2) {
    FillGradientV(dc, color1, color2, rect.left, rect.top, rect.right, rect.bottom);
}
