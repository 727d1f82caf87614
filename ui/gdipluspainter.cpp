/*
 * Draws anti-aliased shapes with GDI+ using the colours, pen width and position held in public
 * fields, which callers set before a drawing call. The constructor creates the graphics object; if
 * that fails, m_graphics stays null and nothing is drawn. Fills come before outlines, so the
 * outline stays visible on top.
 */
#include "ui/gdipluspainter.h"

#include <algorithm>

using namespace Gdiplus;

namespace {

Color Opaque(COLORREF c) {
    // COLORREF keeps red in the low byte, ARGB keeps blue there, so the channels are reassembled:
    // RGB(10, 20, 30), 0x1E140A, becomes 0xFF0A141E.
    return Color(0xFF000000 | (ARGB(GetRValue(c)) << 16) | (ARGB(GetGValue(c)) << 8) | ARGB(GetBValue(c)));
}

} // namespace

CGdiPlusPainter::CGdiPlusPainter(CDC* dc) : m_dc(dc) {
    Note(GdipCreateFromHDC(dc ? dc->GetSafeHdc() : nullptr, &m_graphics));
    if (m_graphics) Note(GdipSetSmoothingMode(m_graphics, SmoothingModeAntiAlias));
}

CGdiPlusPainter::~CGdiPlusPainter() {
    if (m_graphics) GdipDeleteGraphics(m_graphics);
}

void CGdiPlusPainter::Note(Status status) {
    // A later success does not clear an earlier failure.
    if (status != Ok) m_lastStatus = status;
}

Rect CGdiPlusPainter::Square(int left, int top, int right, int bottom) {
    int w = right - left, h = bottom - top;
    int side = std::min(w, h);
    // For left 10, width 100 and height 60 the side is 60 and x is 10 + 20 = 30. A tall rectangle
    // gets no shift.
    return Rect(left + (w > side ? (w - side) / 2 : 0), top, side, side);
}

void CGdiPlusPainter::LineTo(int x, int y) {
    if (m_graphics) {
        Pen pen(Opaque(m_penColor), REAL(m_penWidth));
        Note(m_graphics->DrawLine(&pen, m_x, m_y, x, y));
    }
    // The position advances even without a graphics object, so the next line starts where this one
    // ends.
    m_x = x, m_y = y;
}

void CGdiPlusPainter::RoundRect(int left, int top, int right, int bottom) {
    if (!m_graphics) return;
    // Quarter circles in 8 x 8 squares at the corners, joined by the straight sides.
    GraphicsPath path;
    // The arcs run clockwise from the top left; GDI+ joins consecutive arcs with lines and
    // CloseFigure adds the left side.
    path.AddArc(left, top, 8, 8, 180.0f, 90.0f);
    path.AddArc(right - 8, top, 8, 8, 270.0f, 90.0f);
    path.AddArc(right - 8, bottom - 8, 8, 8, 0.0f, 90.0f);
    path.AddArc(left, bottom - 8, 8, 8, 90.0f, 90.0f);
    path.CloseFigure();
    if (m_fillColor != 0) {
        SolidBrush brush(Opaque(m_fillColor));
        Note(m_graphics->FillPath(&brush, &path));
    }
    Pen pen(Opaque(m_penColor), REAL(m_penWidth));
    Note(m_graphics->DrawPath(&pen, &path));
}

void CGdiPlusPainter::Pie(double startAngle, double sweepAngle, int left, int top, int right, int bottom) {
    if (!m_graphics) return;
    // Set on every call, so a mode changed through the public m_graphics does not affect the pie.
    Note(m_graphics->SetSmoothingMode(SmoothingModeAntiAlias));
    Rect s = Square(left, top, right, bottom);
    REAL start = REAL(startAngle), sweep = REAL(sweepAngle);
    if (m_fillColor != 0) {
        SolidBrush brush(Opaque(m_fillColor));
        Note(m_graphics->FillPie(&brush, s.X, s.Y, s.Width, s.Height, start, sweep));
    }
    if (m_penColor != 0) {
        Pen pen(Opaque(m_penColor), REAL(m_penWidth));
        Note(m_graphics->DrawPie(&pen, s.X, s.Y, s.Width, s.Height, start, sweep));
    }
}

void CGdiPlusPainter::Ellipse(int left, int top, int right, int bottom) {
    if (!m_graphics) return;
    Note(m_graphics->SetSmoothingMode(SmoothingModeAntiAlias));
    Rect s = Square(left, top, right, bottom);
    if (m_fillColor != 0) {
        SolidBrush brush(Opaque(m_fillColor));
        Note(m_graphics->FillEllipse(&brush, s.X, s.Y, s.Width, s.Height));
    }
    if (m_penColor != 0) {
        Pen pen(Opaque(m_penColor), REAL(m_penWidth));
        Note(m_graphics->DrawEllipse(&pen, s.X, s.Y, s.Width, s.Height));
    }
}
