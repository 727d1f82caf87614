// Fonts with the language's character set, the two gradient fills, bitmaps with the key colour,
// image lists and the memory device context.
#include "core/translationtable.h"
#include "markup_fixture.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/recording_dc.h"
#include "testbitmaps.h"
#include "ui/bitmapdc.h"
#include "ui/gradient.h"
#include "ui/newbitmapx.h"
#include "ui/newimagelist.h"
#include "ui/theme.h"
#include "ui/xfont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tests the drawing helpers in two ways: by reading pixels back from a bitmap or canvas, and by
// drawing to a recording device context and comparing the list of GDI calls. Bitmaps are built in
// memory, and the loading tests register theirs under resource ids first. Colours are COLORREF
// values with red in the low byte, so 0x0000FF is red. The language and theme switch 6 are global
// and are put back after use.
struct LanguageScope {
    int saved = GetCurrentLanguage();
    explicit LanguageScope(int language) { SetCurrentLanguage(language); }
    ~LanguageScope() { SetCurrentLanguage(saved); }
};

LOGFONT LogFontOf(const CFont& font) {
    LOGFONT lf{};
    font.GetLogFont(&lf);
    return lf;
}

TEST(LangFonts, PolishGetsTheCentralEuropeanCharacterSetAndBoldIsAlways700) {
    EnsureMarkupGuiApp();
    CFont plain;
    ASSERT_TRUE(plain.CreatePointFont(90, "Segoe UI"));
    // Measured from an ordinary font instead of written down, so the other languages are held to
    // whatever the platform library picks by default.
    BYTE libraryCharSet = LogFontOf(plain).lfCharSet;
    struct Case {
        int language;
        BYTE charSet;
    } cases[] = {{6, EASTEUROPE_CHARSET}, {2, libraryCharSet}, {0, libraryCharSet}};
    for (const Case& c : cases) {
        LanguageScope scope(c.language);
        CXFont regular, bold, indirect;
        ASSERT_TRUE(regular.CreateLangPointFont(90, "Segoe UI", nullptr));
        ASSERT_TRUE(bold.CreateLangBoldPointFont(90, "Segoe UI", nullptr));
        // The copy carries the plain font's character set, so for language 6
        // CreateLangFontIndirect has to replace lfCharSet rather than pass the structure through.
        LOGFONT given = LogFontOf(plain);
        ASSERT_TRUE(indirect.CreateLangFontIndirect(&given));
        EXPECT_EQ(LogFontOf(regular).lfCharSet, c.charSet) << c.language;
        EXPECT_EQ(LogFontOf(indirect).lfCharSet, c.charSet) << c.language;
        EXPECT_EQ(LogFontOf(bold).lfCharSet, c.charSet) << c.language;
        EXPECT_EQ(LogFontOf(bold).lfWeight, FW_BOLD) << c.language;
        EXPECT_EQ(LogFontOf(regular).lfHeight, LogFontOf(plain).lfHeight);
    }
}

TEST(LangFonts, UiFaceMetricsAndLogFont) {
    EnsureMarkupGuiApp();
    EXPECT_STREQ(GetUiFontName(), "Segoe UI");
    // On char pointers EXPECT_EQ compares addresses, so both calls must hand out the same buffer,
    // not just equal text.
    EXPECT_EQ(GetUiFontName(), GetUiFontName()); // decided once
    TEXTMETRIC byDefault{}, named{}, bigger{};
    GetUiFontMetrics(&byDefault, 90, "");
    GetUiFontMetrics(&named, 90, GetUiFontName());
    GetUiFontMetrics(&bigger, 120, nullptr);
    EXPECT_GT(byDefault.tmHeight, 0);
    EXPECT_EQ(byDefault.tmHeight, named.tmHeight);
    EXPECT_EQ(byDefault.tmAveCharWidth, named.tmAveCharWidth);
    EXPECT_GT(bigger.tmHeight, byDefault.tmHeight);
    LOGFONT lf{};
    GetUiLogFont(&lf, 90);
    EXPECT_STREQ(lf.lfFaceName, "Segoe UI");
    // 9 * 96 / 72 = 12; the minus sign asks for character height instead of cell height.
    EXPECT_EQ(lf.lfHeight, -12); // 9 points at 96 DPI
}

TEST(Gradients, FillGradientRowsFollowTheFormulaAndEndOnTheBottomColour) {
    MarkupCanvas canvas(10, 10);
    // Red from 0 to 255 over four rows: 0, 63, 127 by the formula, the last row exactly 255.
    FillGradient(&canvas.dc, 0x000000, 0x0000FF, 0, 2, 3, 6, 7);
    // A row gets 255 * row / 4, cut to an integer: row 1 gives 63 (0x3F), row 2 gives 127 (0x7F).
    // Row 3 would give only 191, so the last row takes the end colour itself.
    const COLORREF want[] = {0x000000, 0x00003F, 0x00007F, 0x0000FF};
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(canvas.dc.GetPixel(2, 3 + y), want[y]) << y;
        EXPECT_EQ(canvas.dc.GetPixel(5, 3 + y), want[y]) << y;
    }
    EXPECT_EQ(canvas.dc.GetPixel(6, 3), 0xFFFFFFu); // right edge exclusive
    EXPECT_EQ(canvas.dc.GetPixel(2, 7), 0xFFFFFFu);
    FillGradient(&canvas.dc, 0, 0xFF, 0, 0, 0, 0, 5); // empty: nothing drawn
    EXPECT_EQ(canvas.dc.GetPixel(0, 0), 0xFFFFFFu);
}

TEST(Gradients, FillGradientVIsOneVerticalFillWithTheLighterShadeRule) {
    EnsureMarkupGuiApp();
    // A second colour of 1 is a request, not a colour: the first one moves to the bottom and a
    // shade 1.1 times as bright goes on top. 0x64503C has the channels 100, 80 and 60, which
    // become 110, 88 and 66, or 0x6E5842; 240 * 1.1 = 264 is held at 255. A real second colour is
    // used as given, below the first.
    struct Case {
        COLORREF c1, c2;
        const char* call;
    } cases[] = {
        {0xF0F0F0, 1, "GradientFill(1,2,31,22,0xFFFFFF,0xF0F0F0,V)"}, // 0xF0 * 1.1 capped
        {0x64503C, 1, "GradientFill(1,2,31,22,0x6E5842,0x64503C,V)"}, // each channel x 1.1, cut off
        {0x0000FF, 0xFF0000, "GradientFill(1,2,31,22,0x0000FF,0xFF0000,V)"},
    };
    for (const Case& c : cases) {
        HDC hdc = gdi::CreateRecordingDC(40, 40);
        FillGradientV(CDC::FromHandle(hdc), c.c1, c.c2, 1, 2, 31, 22);
        // The whole list is compared, so a fill made of several calls would fail here even with
        // the right colours.
        EXPECT_EQ(gdi::RecordedCalls(hdc), std::vector<std::string>{c.call});
        DeleteDC(hdc);
    }
    MarkupCanvas canvas(4, 20);
    FillGradientV(&canvas.dc, 0xF0F0F0, 1, 0, 0, 4, 20);
    EXPECT_EQ(canvas.dc.GetPixel(1, 0), 0xFFFFFFu);
    EXPECT_EQ(canvas.dc.GetPixel(1, 19), 0xF0F0F0u);
}

// ---- CNewBitmapX --------------------------------------------------------------------------------

HBITMAP BitmapOf(const QImage& image) {
    return gdi::CreateBitmapFromImage(image);
}

TEST(NewBitmapX, ColorizeMapsGreyLevelsBetweenTheTwoColours) {
    EnsureMarkupGuiApp();
    QImage image(4, 1, QImage::Format_RGB32);
    SetPixelColor(image, 0, 0, 0x000000);
    SetPixelColor(image, 1, 0, 0xFFFFFF);
    SetPixelColor(image, 2, 0, 0x808080);
    SetPixelColor(image, 3, 0, 0x0000FF); // grey (255 + 0 + 0) / 3 = 85
    // A channel is c1 + (c2 - c1) * grey / 255, cut to an integer. Between 0x825A3C and white,
    // grey 128 takes red from 60 to 60 + 195 * 128 / 255 = 157 (0x9D). Grey 85 is a third of the
    // way: 60 + 65 = 125 (0x7D).
    struct Case {
        COLORREF c1, c2;
        COLORREF want[4];
    } cases[] = {
        {0xFFFFFF, 0x000000, {0xFFFFFF, 0x000000, 0x7F7F7F, 0xAAAAAA}}, // inverts
        {0x825A3C, 0xFFFFFF, {0x825A3C, 0xFFFFFF, 0xC0AC9D, 0xAB917D}},
    };
    for (const Case& c : cases) {
        CNewBitmapX b;
        b.Replace(BitmapOf(image));
        ASSERT_TRUE(b.Colorize(c.c1, c.c2));
        for (int x = 0; x < 4; ++x) EXPECT_EQ(b.PixelAt(x, 0), c.want[x]) << std::hex << c.c1 << " " << x;
    }
    CNewBitmapX empty;
    EXPECT_FALSE(empty.Colorize(0, 0xFFFFFF));
    EXPECT_EQ(empty.GetSize().cx, 0);
}

TEST(NewBitmapX, TintTurnsDarkPartsWhiteAndLightPartsTheTint) {
    EnsureMarkupGuiApp();
    QImage image(3, 1, QImage::Format_RGB32);
    SetPixelColor(image, 0, 0, 0x000000);
    SetPixelColor(image, 1, 0, 0xFFFFFF);
    SetPixelColor(image, 2, 0, kKeyColor); // put on white first
    CNewBitmapX b;
    b.Replace(BitmapOf(image));
    ASSERT_TRUE(b.Tint(0x825A3C));
    EXPECT_EQ(b.PixelAt(0, 0), 0xFFFFFFu);
    EXPECT_EQ(b.PixelAt(1, 0), 0x825A3Cu);
    EXPECT_EQ(b.PixelAt(2, 0), 0x825A3Cu);
}

TEST(NewBitmapX, ResizeKeepsTheKeyAndFollowsTheAspectRatio) {
    EnsureMarkupGuiApp();
    QImage image = TestBitmaps::Plain(64, 16, kKeyColor);
    for (int x = 32; x < 64; ++x)
        for (int y = 0; y < 16; ++y) SetPixelColor(image, x, y, 0x0000FF);
    CNewBitmapX b;
    b.Replace(BitmapOf(image));
    // -1 leaves a side to be worked out from the other: 64 * 32 / 16 = 128. The second call goes
    // back from 128 x 32 to 64 x 16. The probes lie well away from the seam between key and red,
    // where scaling may blend.
    ASSERT_TRUE(b.Resize(kKeyColor, -1, 32));
    EXPECT_EQ(b.GetSize().cx, 128);
    EXPECT_EQ(b.GetSize().cy, 32);
    EXPECT_EQ(b.PixelAt(10, 10), kKeyColor);
    EXPECT_EQ(b.PixelAt(100, 20), 0x0000FFu);
    ASSERT_TRUE(b.Resize(0xFFFFFF, 64, -1));
    EXPECT_EQ(b.GetSize().cy, 16);
    EXPECT_EQ(b.PixelAt(5, 5), kKeyColor); // the key survives a matte of another colour
    EXPECT_FALSE(b.Resize(0xFFFFFF, -1, -1));
    EXPECT_EQ(b.GetSize().cx, 64); // unchanged after a failure
}

TEST(NewBitmapX, ScaleToKeepsTheKeyOnlyWhenTheCornerWasTheKey) {
    EnsureMarkupGuiApp();
    QImage keyed = TestBitmaps::Plain(8, 8, kKeyColor);
    SetPixelColor(keyed, 4, 4, 0x00FF00);
    QImage opaque = keyed;
    // Pixel (0, 0) decides whether the bitmap counts as keyed. This copy differs from the other
    // only there, so its remaining key pixels are flattened.
    SetPixelColor(opaque, 0, 0, 0x000000);
    CNewBitmapX a, b;
    a.Replace(BitmapOf(keyed));
    b.Replace(BitmapOf(opaque));
    ASSERT_TRUE(a.ScaleTo(16, -1));
    ASSERT_TRUE(b.ScaleTo(-1, 16));
    EXPECT_EQ(a.GetSize().cy, 16);
    EXPECT_EQ(b.GetSize().cx, 16);
    EXPECT_EQ(a.PixelAt(15, 15), kKeyColor);
    EXPECT_EQ(b.PixelAt(15, 15), 0xFFFFFFu); // key pixels end on white
    EXPECT_FALSE(a.ScaleTo(0, 5));
}

TEST(NewBitmapX, DrawWithoutKeyCopiesExactlyTheBitmap) {
    EnsureMarkupGuiApp();
    CNewBitmapX b;
    b.Replace(BitmapOf(TestBitmaps::Plain(12, 7, 0x123456)));
    HDC hdc = gdi::CreateRecordingDC(40, 40);
    CDC* dc = CDC::FromHandle(hdc);
    // Key 0 means no key and gives a plain BitBlt, so black cannot serve as a key. With a key the
    // call becomes TransparentBlt.
    ASSERT_TRUE(b.Draw(dc, 0, 10, 10));
    ASSERT_TRUE(b.Draw(dc, kKeyColor, 1, 2));
    ASSERT_TRUE(b.DrawStretched(dc, 0, 0, 24, 14));
    EXPECT_EQ(dc->GetStretchBltMode(), BLACKONWHITE); // the mode is put back
    EXPECT_EQ(gdi::RecordedCalls(hdc), (std::vector<std::string>{
                                           "BitBlt(10,10,12,7,0,0,0x00CC0020)",
                                           "TransparentBlt(1,2,12,7,0,0,12,7,0x800080)",
                                           "StretchBlt(0,0,24,14,0,0,12,7,0x00CC0020)",
                                       }));
    DeleteDC(hdc);
}

TEST(NewBitmapX, CopyRectMakesATargetOfTheRectangleSize) {
    EnsureMarkupGuiApp();
    QImage image = TestBitmaps::Plain(10, 10, 0x000000);
    SetPixelColor(image, 6, 3, 0x0000FF);
    CNewBitmapX source, target;
    source.Replace(BitmapOf(image));
    // Right and bottom are exclusive: 9 - 5 = 4 columns and 6 - 2 = 4 rows. The marked pixel (6,
    // 3) lands at (6 - 5, 3 - 2) = (1, 1); shifted by the position 3, 3 it would fall outside the
    // target.
    ASSERT_TRUE(source.CopyRect(&target, 5, 2, 9, 6, 3, 3)); // the position is ignored for a new target
    EXPECT_EQ(target.GetSize().cx, 4);
    EXPECT_EQ(target.PixelAt(1, 1), 0x0000FFu);
}

TEST(NewBitmapX, CopyToTakesThePartOnlyWhenItFits) {
    EnsureMarkupGuiApp();
    QImage image = TestBitmaps::Plain(8, 8, 0x0000FF);
    SetPixelColor(image, 0, 0, kKeyColor);
    SetPixelColor(image, 5, 5, 0x00FF00);
    CNewBitmapX source;
    source.Replace(BitmapOf(image));
    // The source is 8 x 8. 5 + 2 = 7 stays inside, so only that part is copied; 5 + 4 = 9 does
    // not, and the copy falls back to the whole bitmap, whose pixel (0, 0) is the key. The call
    // still returns true, so the result does not tell the caller of the fallback.
    struct Case {
        COLORREF key;
        int sx, sy, w, h;
        POINT probe;
        COLORREF want;
    } cases[] = {
        {0, 5, 5, 2, 2, {0, 0}, 0x00FF00},         // the part at (5, 5) lands at the target point
        {0, 5, 5, 4, 4, {0, 0}, kKeyColor},        // does not fit: the whole bitmap
        {0, 0, 0, 0, 3, {5, 5}, 0x00FF00},         // one side missing: the whole bitmap
        {kKeyColor, 0, 0, 8, 8, {0, 0}, 0xFFFFFF}, // keyed: the key pixel leaves the target as it was
    };
    for (const Case& c : cases) {
        CNewBitmapX target;
        target.Replace(BitmapOf(TestBitmaps::Plain(10, 10, 0xFFFFFF)));
        ASSERT_TRUE(source.CopyTo(&target, c.key, c.sx, c.sy, c.w, c.h, 0, 0));
        EXPECT_EQ(target.PixelAt(c.probe.x, c.probe.y), c.want) << c.sx << "," << c.w;
    }
    CNewBitmapX empty;
    EXPECT_FALSE(source.CopyTo(&empty, 0, 0, 0, 0, 0, 0, 0)); // CopyTo needs a target bitmap
}

// Composite strips and two-variant bitmaps come from resources; the tests install their own.
class LoadColoredTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This class stands on the plain gtest base, so DialogFixture does not restore the switch
        // and it has to be saved here.
        savedStyle = g_themeSwitches[6];
        g_themeSwitches[6] = 1;
        // Two-variant: left half red, right half white-on-black with the black marker pixel.
        QImage twoVariant = TestBitmaps::Plain(32, 16, 0x0000FF);
        // All of column 16 is black, so pixel (16, 0), the top left corner of the right half, is
        // the marker.
        for (int x = 16; x < 32; ++x)
            for (int y = 0; y < 16; ++y) SetPixelColor(twoVariant, x, y, x == 16 ? 0x000000 : 0xFFFFFF);
        pictures.Add(30001, twoVariant);
        pictures.Add(30002, TestBitmaps::Plain(8, 8, 0x000000)); // black corner: recoloured
        pictures.Add(30003, TestBitmaps::Plain(8, 8, 0x00FF00)); // taken as it is
        // The command strips: dark ones 3 wide each, light ones 5 wide each.
        for (int id : {24671, 24692, 24721}) pictures.Add(id, TestBitmaps::Plain(3, 4, 0xFFFFFF));
        for (int id : {24676, 24693, 24722}) pictures.Add(id, TestBitmaps::Plain(5, 4, 0x00FF00));
    }
    void TearDown() override { g_themeSwitches[6] = savedStyle; }
    TestBitmaps pictures;
    int savedStyle = 0;
};

TEST_F(LoadColoredTest, TwoVariantBitmapsPickTheirHalfByBackground) {
    CNewBitmapX onWhite, onDark;
    ASSERT_TRUE(onWhite.LoadColored(30001, 0xFFFFFF, 1));
    EXPECT_EQ(onWhite.GetSize().cx, 16);
    EXPECT_EQ(onWhite.PixelAt(5, 5), 0x0000FFu); // left half unchanged
    ASSERT_TRUE(onDark.LoadColored(30001, 0x404040, 0x00FFFF));
    EXPECT_EQ(onDark.GetSize().cx, 16);
    EXPECT_EQ(onDark.PixelAt(0, 0), 0x404040u); // black becomes the background
    EXPECT_EQ(onDark.PixelAt(5, 5), 0x00FFFFu); // white becomes the tint
    EXPECT_EQ(onDark.m_resourceId, 30001u);
    g_themeSwitches[6] = 0; // the classic style always takes the light half
    CNewBitmapX classic;
    ASSERT_TRUE(classic.LoadColored(30001, 0x404040, 1));
    EXPECT_EQ(classic.PixelAt(5, 5), 0x0000FFu);
}

TEST_F(LoadColoredTest, PlainBitmapsAreRecolouredOnlyWithABlackCorner) {
    CNewBitmapX black, green;
    ASSERT_TRUE(black.LoadColored(30002, 0x202020, 1)); // automatic tint: white on luminance <= 230
    EXPECT_EQ(black.PixelAt(1, 1), 0x202020u);
    // The corner is green, not black, so background and tint are both ignored.
    ASSERT_TRUE(green.LoadColored(30003, 0x202020, 1));
    EXPECT_EQ(green.PixelAt(1, 1), 0x00FF00u);
    CNewBitmapX missing;
    EXPECT_FALSE(missing.LoadColored(30099, 0xFFFFFF, 1));
}

TEST_F(LoadColoredTest, TheChosenStripFollowsTheBackgroundLuminance) {
    // The width tells which strip was loaded: three parts of 3 make 9, three of 5 make 15. The
    // limit lies between grey 0x80, which still gets the dark strip, and 0x81.
    struct Case {
        COLORREF background;
        int width;
    } cases[] = {{0x808080, 9}, {0x000000, 9}, {0x818181, 15}, {0xFFFFFF, 15}};
    for (const Case& c : cases) {
        CNewBitmapX b;
        ASSERT_TRUE(b.LoadColored(kChosenCommandStrip, c.background, 1)) << std::hex << c.background;
        EXPECT_EQ(b.GetSize().cx, c.width) << std::hex << c.background;
    }
    CNewBitmapX dark;
    ASSERT_TRUE(dark.Load(kDarkCommandStrip, 0x400000, 0x00FFFF));
    EXPECT_EQ(dark.PixelAt(0, 0), 0x00FFFFu); // white symbols take the tint
    CNewBitmapX light;
    ASSERT_TRUE(light.Load(kLightCommandStrip, 0x400000, 0x00FFFF));
    EXPECT_EQ(light.PixelAt(0, 0), 0x00FF00u); // loaded unchanged
}

TEST_F(LoadColoredTest, ImageListsCutSquareIconsFromTheStrip) {
    CNewImageList list;
    // An icon side of -1 takes the bitmap's height: 32 x 16 gives two icons of 16. With 8 there
    // are still two, because the strip is scaled to that height before it is cut.
    ASSERT_TRUE(list.LoadBitmapTinted(30001, 0xFFFFFF, 0x0000FF, -1));
    EXPECT_EQ(list.GetImageCount(), 2);
    EXPECT_EQ(list.GetImageSize().cx, 16);
    ASSERT_TRUE(list.LoadBitmapTinted(30001, 0xFFFFFF, 0x0000FF, 8));
    EXPECT_EQ(list.GetImageCount(), 2);
    EXPECT_EQ(list.GetImageSize().cy, 8);
    ASSERT_TRUE(list.LoadBitmapColored(30002, 0xFFFFFF, -1));
    EXPECT_EQ(list.GetImageCount(), 1);
    // A side of 0 is refused, and the earlier list is gone as well: the size reads 0 afterwards,
    // which is why the bitmap is loaded again below.
    EXPECT_FALSE(list.LoadBitmapColored(30002, 0xFFFFFF, 0));
    EXPECT_EQ(list.GetImageSize().cx, 0);

    ASSERT_TRUE(list.LoadBitmapTinted(30001, 0xFFFFFF, 0x0000FF, -1));
    HDC hdc = gdi::CreateRecordingDC(80, 40);
    // Draws image 1 three times side by side from x = 4 and returns the width used: 3 * 16 = 48,
    // with starts at 4, 20 and 36.
    EXPECT_EQ(list.Draw(CDC::FromHandle(hdc), 1, ILD_TRANSPARENT, 3, 4, 5), 48);
    EXPECT_EQ(gdi::RecordedCalls(hdc),
              (std::vector<std::string>{"ImageList_Draw(1,4,5,0x1)", "ImageList_Draw(1,20,5,0x1)",
                                        "ImageList_Draw(1,36,5,0x1)"}));
    DeleteDC(hdc);
}

TEST(BitmapDC, CreatesOnceBlitsAndReleases) {
    EnsureMarkupGuiApp();
    CBitmapDC memory(nullptr, 20, 10);
    ASSERT_NE(memory.GetSafeHdc(), nullptr);
    HBITMAP first = memory.m_bitmap;
    // The constructor has already made the bitmap, so a second Create is turned down with 0, and
    // the handle and the 20 x 10 size stay.
    EXPECT_EQ(memory.Create(nullptr, 50, 50), 0);
    EXPECT_EQ(HBITMAP(memory.m_bitmap), first);
    EXPECT_EQ(memory.m_bitmap.GetSize().cx, 20);
    memory.FillSolidRect(0, 0, 20, 10, 0x00FF00);
    HDC hdc = gdi::CreateRecordingDC(40, 40);
    ASSERT_TRUE(memory.BlitTo(CDC::FromHandle(hdc), 3, 4));
    EXPECT_EQ(gdi::RecordedCalls(hdc), std::vector<std::string>{"BitBlt(3,4,20,10,0,0,0x00CC0020)"});
    EXPECT_EQ(GetPixel(hdc, 3, 4), 0x00FF00u);
    memory.Release();
    EXPECT_EQ(memory.GetSafeHdc(), nullptr);
    // After Release there is no source context left, so BlitTo reports failure.
    EXPECT_FALSE(memory.BlitTo(CDC::FromHandle(hdc), 0, 0));
    DeleteDC(hdc);
}

} // namespace
