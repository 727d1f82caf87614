// The anti-aliased drawing library: smoothing, alpha colours, paths, and PNG/JPEG files.
#include "gdi_app.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/recording_dc.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

namespace {

using namespace Gdiplus;

struct Canvas {
    HDC dc;
    Canvas() {
        EnsureGuiApp();
        dc = gdi::CreateRecordingDC(40, 40);
    }
    ~Canvas() { DeleteDC(dc); }
    // The DC's own image, so it shows each drawing call at once and is valid only while the DC
    // lives.
    QImage& Image() { return *gdi::DCImage(dc); }
    std::set<QRgb> Colours() {
        std::set<QRgb> c;
        // Alpha is masked off, so only differences in red, green and blue count as separate
        // colours.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) c.insert(Image().pixel(x, y) & 0xFFFFFF);
        return c;
    }
};

std::u16string Temp(const char* name) {
    // The process id keeps test runs at the same time from sharing a file.
    auto p = std::filesystem::temp_directory_path() / (std::to_string(getpid()) + name);
    return p.u16string();
}

TEST(Gdiplus, SmoothingDecidesBetweenHardAndSoftEdges) {
    for (bool aa : {false, true}) {
        Canvas c;
        GpGraphics* g = nullptr;
        ASSERT_EQ(GdipCreateFromHDC(c.dc, &g), Ok);
        GdipSetSmoothingMode(g, aa ? SmoothingModeAntiAlias : SmoothingModeNone);
        Pen pen(Color(0, 0, 0), 1);
        g->DrawLine(&pen, 2, 3, 37, 20); // a slanted line
        // This graphics object was made through the flat API and has to be released by hand,
        // before the canvas deletes its DC.
        GdipDeleteGraphics(g);
        // A hard line leaves just black and the white ground, two colours; smoothing adds greys
        // between them.
        EXPECT_EQ(c.Colours().size() > 2, aa) << "aa=" << aa;
    }
    Canvas c;
    Graphics g(c.dc);
    Pen pen(Color(255, 0, 0), 1);
    g.DrawLine(&pen, 0, 5, 39, 5); // pixel centres on integers: row 5 only
    EXPECT_EQ(c.Image().pixel(10, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(c.Image().pixel(10, 4) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(c.Image().pixel(10, 6) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(Gdiplus, AlphaFillsBlendAndPathsFill) {
    Canvas c;
    Graphics g(c.dc);
    // With four arguments alpha comes first; with three the colour is opaque. Over white, red
    // drops to 255 * 127 / 255 = 127 and blue stays 255.
    SolidBrush half(Color(128, 0, 0, 255));
    g.FillRectangle(&half, 0, 0, 10, 10);
    QRgb px = c.Image().pixel(5, 5);
    EXPECT_NEAR(qRed(px), 127, 2);
    EXPECT_EQ(qBlue(px), 255);
    GraphicsPath path;
    path.AddLine(20, 20, 35, 20);
    // The arc's box spans (27,20) to (35,28). Angles run clockwise from three o'clock, so 270 plus
    // 90 degrees leads from the top to the right side.
    path.AddArc(27, 20, 8, 8, 270, 90); // a rounded corner
    path.AddLine(35, 28, 20, 28);
    // Adds the left edge from (20,28) back to (20,20).
    path.CloseFigure();
    SolidBrush green(Color(0, 255, 0));
    EXPECT_EQ(g.FillPath(&green, &path), Ok);
    EXPECT_EQ(c.Image().pixel(25, 24) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(c.Image().pixel(25, 32) & 0xFFFFFF, 0xFFFFFFu);
    SolidBrush red(Color(255, 0, 0));
    g.FillPie(&red, 0, 20, 20, 20, 0, 90); // clockwise from three o'clock: the lower right quarter
    // The pie's centre is (10,30), so (14,34) lies in the painted quarter and (5,25) in the
    // opposite one.
    EXPECT_EQ(c.Image().pixel(14, 34) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(c.Image().pixel(5, 25) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(Gdiplus, PngAndJpegFiles) {
    EnsureGuiApp();
    Bitmap bmp(8, 6);
    ASSERT_EQ(bmp.GetLastStatus(), Ok);
    {
        // The inner scope ends the Graphics before the bitmap is changed directly and saved.
        Graphics g(&bmp);
        g.Clear(Color(255, 10, 200, 30));
    }
    bmp.SetPixel(1, 1, Color(128, 255, 0, 0));
    std::u16string png = Temp("_gp.png"), jpg = Temp("_gp.jpg");
    // Only the path is passed, so the ending of the name has to select the format.
    ASSERT_EQ(bmp.Save(reinterpret_cast<const WCHAR*>(png.c_str())), Ok);
    ASSERT_EQ(bmp.Save(reinterpret_cast<const WCHAR*>(jpg.c_str())), Ok);
    Bitmap back(reinterpret_cast<const WCHAR*>(png.c_str()));
    ASSERT_EQ(back.GetLastStatus(), Ok);
    EXPECT_EQ(back.GetWidth(), 8u);
    Color c;
    back.GetPixel(1, 1, &c);
    EXPECT_NEAR(c.GetA(), 128, 1);
    // Red comes back as 255, not 128: colours are read unmultiplied, even at half alpha.
    EXPECT_EQ(c.GetR(), 255);
    back.GetPixel(5, 5, &c);
    EXPECT_EQ(c.GetValue(), Color(255, 10, 200, 30).GetValue());
    Bitmap jback(reinterpret_cast<const WCHAR*>(jpg.c_str()));
    ASSERT_EQ(jback.GetLastStatus(), Ok);
    jback.GetPixel(5, 5, &c);
    EXPECT_NEAR(c.GetG(), 200, 12); // lossy
    HBITMAP h = nullptr;
    // The colour is the ground for transparent parts; (5,5) is opaque and keeps 10, 200, 30, or
    // 0x0AC81E in Qt's order. The caller owns the handle.
    ASSERT_EQ(back.GetHBITMAP(Color(255, 255, 255), &h), Ok);
    EXPECT_EQ(gdi::BitmapImage(h)->pixel(5, 5) & 0xFFFFFF, 0x0AC81Eu);
    DeleteObject(h);
    Bitmap missing(u"/nonexistent/x.png");
    // A failed load shows up in the status, not as an exception.
    EXPECT_EQ(missing.GetLastStatus(), FileNotFound);
    std::filesystem::remove(std::filesystem::path(png));
    std::filesystem::remove(std::filesystem::path(jpg));
}

} // namespace
