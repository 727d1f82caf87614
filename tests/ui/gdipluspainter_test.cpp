// The anti-aliased painter: where pies and circles sit, which colours mean "none", polylines.
#include "markup_fixture.h"
#include "ui/gdipluspainter.h"

#include <gtest/gtest.h>

namespace {

bool IsWhite(COLORREF c) {
    return c == 0xFFFFFF;
}

TEST(GdiPlusPainter, PiesSitInTheTopAlignedCentredSquare) {
    MarkupCanvas canvas(240, 130);
    {
        CGdiPlusPainter painter(&canvas.dc);
        painter.m_fillColor = 0x0000FF;
        painter.Pie(0, 90, 20, 10, 220, 110); // 200 x 100: the square is x 70..170, y 10..110
    }
    // A quarter clockwise from three o'clock: the lower right quarter of the circle.
    EXPECT_EQ(canvas.dc.GetPixel(140, 80), 0x0000FFu);
    EXPECT_TRUE(IsWhite(canvas.dc.GetPixel(100, 80))); // lower left quarter
    EXPECT_TRUE(IsWhite(canvas.dc.GetPixel(140, 40))); // upper right quarter
    EXPECT_TRUE(IsWhite(canvas.dc.GetPixel(60, 60)));  // left of the square
    EXPECT_TRUE(IsWhite(canvas.dc.GetPixel(180, 60))); // right of the square
}

TEST(GdiPlusPainter, ColourZeroMeansNoneExceptForTheRoundedOutline) {
    MarkupCanvas canvas(200, 100);
    CGdiPlusPainter painter(&canvas.dc);
    painter.Ellipse(0, 0, 60, 60); // neither fill nor outline
    painter.Pie(0, 360, 0, 0, 60, 60);
    for (int x = 0; x < 60; x += 3) {
        EXPECT_TRUE(IsWhite(canvas.dc.GetPixel(x, 30))) << x;
        EXPECT_TRUE(IsWhite(canvas.dc.GetPixel(30, x))) << x;
    }
    painter.m_fillColor = 0x00FF00;
    painter.RoundRect(100, 10, 180, 60); // outlined in black, filled green
    EXPECT_LT(GetGValue(canvas.dc.GetPixel(140, 10)), 100);
    EXPECT_EQ(canvas.dc.GetPixel(140, 35), 0x00FF00u);
    EXPECT_TRUE(IsWhite(canvas.dc.GetPixel(100, 10))); // the corner is rounded off
    EXPECT_EQ(painter.m_lastStatus, Gdiplus::Ok);
}

TEST(GdiPlusPainter, LineToDrawsAConnectedPolylineFromTheCurrentPoint) {
    MarkupCanvas canvas(100, 100);
    CGdiPlusPainter painter(&canvas.dc);
    painter.m_penColor = 0xFF0000;
    painter.m_penWidth = 3;
    painter.m_x = 10, painter.m_y = 10;
    painter.LineTo(90, 10);
    painter.LineTo(90, 90);
    EXPECT_EQ(painter.m_x, 90);
    EXPECT_EQ(painter.m_y, 90);
    EXPECT_EQ(canvas.dc.GetPixel(50, 10), 0xFF0000u);
    EXPECT_EQ(canvas.dc.GetPixel(90, 50), 0xFF0000u);
    EXPECT_TRUE(IsWhite(canvas.dc.GetPixel(50, 50)));
}

TEST(GdiPlusPainter, AFailingTargetKeepsItsStatusAndDrawsNothing) {
    EnsureMarkupGuiApp();
    CGdiPlusPainter painter(nullptr);
    painter.m_fillColor = 0xFF;
    painter.Pie(0, 90, 0, 0, 10, 10);
    painter.LineTo(5, 5);
    EXPECT_NE(painter.m_lastStatus, Gdiplus::Ok);
    EXPECT_EQ(painter.m_x, 5);
}

} // namespace
