// Pixel rules of the GDI where a colour is the point: end points, edges, key colours, blending
// and gradient ends.
#include "gdi_app.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/gdi.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// A memory DC with a white bitmap of w x h selected.
struct MemDC {
    HDC dc;
    HBITMAP bmp;
    // The DC's first bitmap. The destructor needs it to take `bmp` out of the DC.
    HGDIOBJ old;
    MemDC(int w, int h, COLORREF fill = 0xFFFFFF) {
        // Must come before the first GDI call. A test that starts with a MemDC therefore needs no
        // call of its own.
        EnsureGuiApp();
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateCompatibleBitmap(nullptr, w, h);
        old = SelectObject(dc, bmp);
        RECT rc{0, 0, w, h};
        // FillRect takes the brush as an argument and never selects it, so it can be deleted right
        // away.
        HBRUSH b = CreateSolidBrush(fill);
        FillRect(dc, &rc, b);
        DeleteObject(b);
    }
    ~MemDC() {
        // The order matters: `bmp` is in use while it is selected, so the first bitmap goes back
        // before `bmp` is deleted, and the DC goes last.
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    // Takes logical coordinates and obeys the clip like GetPixel, so a test that moves the origin
    // or clips must undo that before it reads such pixels.
    COLORREF At(int x, int y) { return GetPixel(dc, x, y); }
};

// A COLORREF holds red in the lowest byte and blue in the third, so 0x0000FF is red and 0xFF0000
// is blue, the reverse of Qt's order.
constexpr COLORREF kWhite = 0xFFFFFF, kRed = 0x0000FF, kBlue = 0xFF0000, kKey = 0x800080;

TEST(GdiPixels, LineToExcludesTheEndPoint) {
    struct Case {
        // `lastSet` lies one step before `b` on the way from `a`; `notSet` is `b` itself.
        POINT a, b, lastSet, notSet;
    } cases[] = {
        {{1, 5}, {8, 5}, {7, 5}, {8, 5}}, // left to right
        {{8, 5}, {1, 5}, {2, 5}, {1, 5}}, // right to left
        {{4, 1}, {4, 9}, {4, 8}, {4, 9}}, // downwards
        {{1, 1}, {7, 7}, {6, 6}, {7, 7}}, // diagonal
    };
    for (const auto& c : cases) {
        // A new bitmap for each case, so that pixels of an earlier line cannot satisfy or spoil a
        // later check.
        MemDC m(12, 12);
        HPEN pen = CreatePen(PS_SOLID, 1, kRed);
        HGDIOBJ old = SelectObject(m.dc, pen);
        MoveToEx(m.dc, c.a.x, c.a.y, nullptr);
        LineTo(m.dc, c.b.x, c.b.y);
        EXPECT_EQ(m.At(c.a.x, c.a.y), kRed) << c.a.x << "," << c.a.y;
        EXPECT_EQ(m.At(c.lastSet.x, c.lastSet.y), kRed);
        EXPECT_EQ(m.At(c.notSet.x, c.notSet.y), kWhite);
        // The current position moves on to `b` although that pixel stays unpainted, so a following
        // LineTo would paint it as its own first pixel.
        POINT pos;
        GetCurrentPositionEx(m.dc, &pos);
        EXPECT_EQ(pos.x, c.b.x);
        SelectObject(m.dc, old);
        DeleteObject(pen);
    }
}

TEST(GdiPixels, FillRectAndRectangleExcludeRightAndBottom) {
    MemDC m(10, 10);
    // Covers columns 2 to 5 and rows 2 to 4, which makes (5,4) the last painted corner.
    RECT rc{2, 2, 6, 5};
    HBRUSH b = CreateSolidBrush(kBlue);
    FillRect(m.dc, &rc, b);
    EXPECT_EQ(m.At(2, 2), kBlue);
    EXPECT_EQ(m.At(5, 4), kBlue);
    EXPECT_EQ(m.At(6, 4), kWhite);
    EXPECT_EQ(m.At(5, 5), kWhite);
    RECT inverted{6, 6, 3, 3}; // right < left draws nothing
    FillRect(m.dc, &inverted, b);
    // Blue from the first fill. Had the second fill swapped the edges, it would cover 3 to 5 both
    // ways and turn (5,5) blue.
    EXPECT_EQ(m.At(4, 4), kBlue);
    EXPECT_EQ(m.At(5, 5), kWhite);

    // Rectangle: pen border on the outer pixels, brush inside, right/bottom excluded.
    MemDC r(10, 10);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    SelectObject(r.dc, pen);
    SelectObject(r.dc, b);
    // The outline runs over columns 1 to 6 and rows 1 to 5, so (6,5) is its lower right corner.
    Rectangle(r.dc, 1, 1, 7, 6);
    EXPECT_EQ(r.At(1, 1), kRed);
    EXPECT_EQ(r.At(6, 5), kRed);
    EXPECT_EQ(r.At(7, 5), kWhite);
    EXPECT_EQ(r.At(6, 6), kWhite);
    EXPECT_EQ(r.At(3, 3), kBlue);
    // With the null pen the filled box is one pixel smaller.
    SelectObject(r.dc, GetStockObject(NULL_PEN));
    HBRUSH green = CreateSolidBrush(0x00FF00);
    SelectObject(r.dc, green);
    Rectangle(r.dc, 1, 1, 7, 6);
    // Without a pen the fill reaches columns 1 to 5 and rows 1 to 4. (5,4), red border a moment
    // ago, or brush before it, turns green, while (6,5) keeps the red of the first box.
    EXPECT_EQ(r.At(5, 4), 0x00FF00u);
    EXPECT_EQ(r.At(6, 5), kRed);
    // Stock objects push the pen and the green brush out of the DC before they are deleted; `b`
    // already left it when green was selected.
    SelectObject(r.dc, GetStockObject(BLACK_PEN));
    SelectObject(r.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(green);
    DeleteObject(b);
}

TEST(GdiPixels, TransparentBltKeepsKeyPixelsOfTheTarget) {
    // The source is all key colour except for one red and one blue pixel.
    MemDC src(4, 2, kKey);
    SetPixel(src.dc, 1, 0, kRed);
    SetPixel(src.dc, 2, 1, kBlue);
    MemDC dst(8, 4, kWhite);
    // The offset is (2,1): source (1,0) lands on (3,1) and (2,1) on (4,2). The key pixels (0,0)
    // and (3,1) would land on (2,1) and (5,2), which stay white.
    ASSERT_TRUE(TransparentBlt(dst.dc, 2, 1, 4, 2, src.dc, 0, 0, 4, 2, kKey));
    EXPECT_EQ(dst.At(3, 1), kRed);
    EXPECT_EQ(dst.At(4, 2), kBlue);
    EXPECT_EQ(dst.At(2, 1), kWhite);
    EXPECT_EQ(dst.At(5, 2), kWhite);
    // Stretched twice as large: each source pixel covers 2 x 2 target pixels.
    MemDC big(8, 4, kWhite);
    ASSERT_TRUE(TransparentBlt(big.dc, 0, 0, 8, 4, src.dc, 0, 0, 4, 2, kKey));
    // Source (1,0) covers columns 2 and 3 of rows 0 and 1. Exact colours in both corners show that
    // stretching mixes no key colour in.
    EXPECT_EQ(big.At(2, 0), kRed);
    EXPECT_EQ(big.At(3, 1), kRed);
    EXPECT_EQ(big.At(0, 0), kWhite);
    EXPECT_EQ(big.At(5, 3), kBlue);
}

TEST(GdiPixels, AlphaBlendWithConstantAlpha) {
    MemDC src(2, 2, 0x0000FF);
    MemDC dst(2, 2, 0xFF0000);
    // The third field weighs the whole source: red is 255 * 128 / 255 = 128, and the target's blue
    // keeps 255 * 127 / 255 = 127. A last field of 0 leaves alpha in the pixels out of account.
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 2, 2, half));
    COLORREF c = dst.At(1, 1);
    EXPECT_NEAR(GetRValue(c), 128, 2);
    EXPECT_NEAR(GetBValue(c), 127, 2);
    EXPECT_EQ(GetGValue(c), 0);
    BLENDFUNCTION opaque{AC_SRC_OVER, 0, 255, 0};
    AlphaBlend(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 2, 2, opaque);
    EXPECT_EQ(dst.At(0, 0), 0x0000FFu);
    // A source outside the bitmap is refused.
    EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 2, 2, src.dc, 1, 1, 2, 2, opaque));
}

TEST(GdiPixels, AlphaBlendWithPerPixelAlphaFromADibSection) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 2;
    // A negative height orders the rows from the top down.
    bi.bmiHeader.biHeight = -1;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    // Needed here because the bitmap is made before the first MemDC.
    EnsureGuiApp();
    // `bits` points into the bitmap's own memory, so writing there changes the picture; it is
    // valid only until `dib` is deleted.
    HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(dib && bits);
    auto* px = static_cast<unsigned char*>(bits);
    // Pixel 0: fully transparent; pixel 1: red at alpha 128, premultiplied.
    const unsigned char data[8] = {0, 0, 0, 0, 0, 0, 128, 128};
    memcpy(px, data, 8);
    HDC src = CreateCompatibleDC(nullptr);
    SelectObject(src, dib);
    MemDC dst(2, 1, 0xFFFFFF);
    ASSERT_TRUE(
        AlphaBlend(dst.dc, 0, 0, 2, 1, src, 0, 0, 2, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}));
    EXPECT_EQ(dst.At(0, 0), 0xFFFFFFu);
    // The premultiplied source is added to the target's remaining share of 127/255: red 128 + 127
    // = 255, green 0 + 127 = 127.
    COLORREF c = dst.At(1, 0);
    EXPECT_EQ(GetRValue(c), 255);
    EXPECT_NEAR(GetGValue(c), 127, 2);
    // Deleting the DC first releases `dib`, which is still selected in it.
    DeleteDC(src);
    DeleteObject(dib);
}

// A blit reads the source as it was before the blit began: a move or a stretch inside one bitmap
// (scrolling) reads the old pixels, and a raster operation that changes the source's values
// (MERGECOPY) writes only the target.
TEST(GdiPixels, BlitsReadTheSourceAsItWasBeforeTheBlit) {
    const int w = 64;
    auto paint = [](MemDC& m) {
        // Neighbouring pixels always differ, so a shift by one shows. Green never falls below 255
        // - 63 * 4 = 3, so no pixel equals kKey and the transparent case copies them all.
        for (int x = 0; x < w; ++x) SetPixel(m.dc, x, 0, RGB(x * 4, 255 - x * 4, (x % 3) * 100));
    };
    MemDC expected(w, 1), fresh(w, 1);
    paint(fresh);
    const struct Case {
        const char* name;
        int kind; // 0 BitBlt, 1 TransparentBlt, 2 StretchBlt HALFTONE
        // `from` and `to` are x positions; `targetWidth` is used by the stretch only.
        int from, to, width, targetWidth;
    } cases[] = {
        {"right by one", 0, 0, 1, 40, 40},
        {"left by one", 0, 1, 0, 40, 40},
        {"right by one, transparent", 1, 0, 1, 40, 40},
        {"stretched over itself", 2, 0, 1, 30, 60},
    };
    for (const Case& c : cases) {
        MemDC m(w, 1);
        paint(m);
        // Both are repainted for each case because the comparison also covers the pixels the blit
        // leaves alone.
        paint(expected);
        // The same blit from a separate copy of the bitmap gives the pixels to expect.
        for (MemDC* target : {&m, &expected}) {
            // `m` blits from itself, `expected` from the untouched `fresh`. Moving right by one, a
            // naive left-to-right copy in place would smear pixel 0 over the whole range.
            HDC source = target == &m ? m.dc : fresh.dc;
            // Both targets get the same mode, so any smoothing in the stretch is the same on both
            // sides.
            SetStretchBltMode(target->dc, HALFTONE);
            BOOL ok = c.kind == 0   ? BitBlt(target->dc, c.to, 0, c.width, 1, source, c.from, 0, SRCCOPY)
                      : c.kind == 1 ? TransparentBlt(target->dc, c.to, 0, c.width, 1, source, c.from, 0,
                                                     c.width, 1, kKey)
                                    : StretchBlt(target->dc, c.to, 0, c.targetWidth, 1, source, c.from, 0,
                                                 c.width, 1, SRCCOPY);
            ASSERT_TRUE(ok) << c.name;
        }
        for (int x = 0; x < w; ++x) EXPECT_EQ(m.At(x, 0), expected.At(x, 0)) << c.name << " " << x;
    }

    MemDC src(2, 2, 0x4080C0);
    MemDC dst(2, 2, kWhite);
    HBRUSH green = CreateSolidBrush(0x00FF00);
    HGDIOBJ old = SelectObject(dst.dc, green);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, MERGECOPY));
    // MERGECOPY ANDs the source with the selected brush: 0x4080C0 & 0x00FF00 = 0x008000.
    EXPECT_EQ(dst.At(1, 1), 0x008000u);
    EXPECT_EQ(src.At(1, 1), 0x4080C0u);
    SelectObject(dst.dc, old);
    DeleteObject(green);
}

TEST(GdiPixels, GradientFillEndColours) {
    for (ULONG mode : {ULONG(GRADIENT_FILL_RECT_H), ULONG(GRADIENT_FILL_RECT_V)}) {
        MemDC m(20, 20);
        // Vertex colours have 16 bits per channel, so 0xFF00 stands for 255. The box from (2,3) to
        // (12,13) leaves out its right and bottom edges.
        TRIVERTEX v[2] = {{2, 3, 0xFF00, 0x0000, 0x0000, 0}, {12, 13, 0x0000, 0x0000, 0xFF00, 0}};
        // The two numbers are indexes into `v`: the upper left and the lower right corner.
        GRADIENT_RECT gr{0, 1};
        ASSERT_TRUE(GradientFill(m.dc, v, 2, &gr, 1, mode));
        EXPECT_EQ(m.At(2, 3), 0x0000FFu);   // start colour at the first pixel
        EXPECT_EQ(m.At(11, 12), 0xFF0000u); // end colour at the last
        EXPECT_EQ(m.At(12, 12), kWhite);
        // Five of the nine steps from first to last pixel, so red is near 113 and blue near 142 in
        // either direction.
        COLORREF mid = mode == GRADIENT_FILL_RECT_H ? m.At(7, 3) : m.At(2, 8);
        EXPECT_GT(GetRValue(mid), 80);
        EXPECT_GT(GetBValue(mid), 80);
    }
}

TEST(GdiPixels, BitBltCopiesAndClipsToTheClipRegion) {
    MemDC src(4, 4, kRed);
    MemDC dst(10, 10);
    // Leaves columns 0 to 4, and the next call takes the single pixel (2,2) out of them.
    IntersectClipRect(dst.dc, 0, 0, 5, 10);
    ExcludeClipRect(dst.dc, 2, 2, 3, 3);
    BitBlt(dst.dc, 1, 1, 4, 4, src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.At(1, 1), kRed);
    EXPECT_EQ(dst.At(4, 4), kRed);
    EXPECT_EQ(GetPixel(dst.dc, 2, 2), CLR_INVALID); // outside the clip
    // GetPixel cannot see outside the clip, so the clip must go before (2,2) can show that the
    // blit skipped it.
    SelectClipRgn(dst.dc, nullptr);
    EXPECT_EQ(dst.At(2, 2), kWhite);
    RECT box;
    EXPECT_EQ(GetClipBox(dst.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 10);
}

TEST(GdiPixels, ViewportOriginMovesDrawingAndClipStaysInDeviceSpace) {
    MemDC m(10, 10);
    // Logical (0,0) is now device (3,3), so the 2 x 2 box lands on device pixels 3 and 4.
    SetViewportOrgEx(m.dc, 3, 3, nullptr);
    RECT rc{0, 0, 2, 2};
    HBRUSH b = CreateSolidBrush(kBlue);
    FillRect(m.dc, &rc, b);
    // Back to zero so that the reads below use device coordinates.
    SetViewportOrgEx(m.dc, 0, 0, nullptr);
    EXPECT_EQ(m.At(3, 3), kBlue);
    EXPECT_EQ(m.At(2, 2), kWhite);
    int saved = SaveDC(m.dc);
    IntersectClipRect(m.dc, 0, 0, 1, 1);
    SetWindowOrgEx(m.dc, -5, -5, nullptr); // logical (0,0) is device (5,5), the clip stays at (0,0)
    RECT box;
    GetClipBox(m.dc, &box);
    // The box comes back in logical units: device 0 less the shift of 5.
    EXPECT_EQ(box.left, -5);
    // Brings back both the window origin and the clip saved above, so the box is the full 10
    // pixels again.
    RestoreDC(m.dc, saved);
    GetClipBox(m.dc, &box);
    EXPECT_EQ(box.right, 10);
    DeleteObject(b);
}

TEST(GdiPixels, DrawFocusRectTwiceRestoresThePixels) {
    MemDC m(10, 10, 0x336699);
    RECT rc{1, 1, 8, 6};
    DrawFocusRect(m.dc, &rc);
    // The frame is dotted: (1,1) is a dot and (2,1) a gap. Dots are XORed in, so the second call
    // flips them back.
    EXPECT_NE(m.At(1, 1), 0x336699u);
    EXPECT_EQ(m.At(2, 1), 0x336699u);
    DrawFocusRect(m.dc, &rc);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(m.At(x, 1), 0x336699u);
}

} // namespace
