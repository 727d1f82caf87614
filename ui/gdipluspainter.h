// CGdiPlusPainter: anti-aliased lines, rounded rectangles, pie segments and circles on a device
// context, for the markup sign, the drop-down arrow and the pie chart. Invariants:
// 1. Colours are COLORREFs; a fill colour of 0 means no fill (pure black fills are therefore not
//    possible). A pen colour of 0 means no outline for pies and circles, but rounded rectangles
//    are always outlined (0 draws black).
// 2. Pies and circles sit in the largest square of their rectangle: side min(width, height),
//    centred horizontally, aligned to the top. Angles are degrees, clockwise from three o'clock.
// 3. No call reports failure; the last failing status stays in m_lastStatus and drawing goes on.
// 4. The painter owns its graphics object and deletes it with itself.
#pragma once

#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/cdc.h"

class CGdiPlusPainter {
public:
    explicit CGdiPlusPainter(CDC* dc);
    ~CGdiPlusPainter();
    CGdiPlusPainter(const CGdiPlusPainter&) = delete;
    CGdiPlusPainter& operator=(const CGdiPlusPainter&) = delete;

    void LineTo(int x, int y);
    void RoundRect(int left, int top, int right, int bottom);
    void Pie(double startAngle, double sweepAngle, int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);

    Gdiplus::GpGraphics* m_graphics = nullptr;
    Gdiplus::Status m_lastStatus = Gdiplus::Ok;
    CDC* m_dc = nullptr;
    int m_x = 0, m_y = 0;
    COLORREF m_penColor = 0;
    COLORREF m_color2 = 0, m_color3 = 0xFFFFFF;
    COLORREF m_fillColor = 0;
    int m_penWidth = 1;

private:
    void Note(Gdiplus::Status status);
    // The square of rule 2 as x, y, side.
    static Gdiplus::Rect Square(int left, int top, int right, int bottom);
};
