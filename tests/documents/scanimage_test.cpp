// The page work of the scan dialog: placement on A4, turning and whitening row by row.
#include "documents/uniscandlg.h"
#include "platform/mfc/cimage.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Sizes come out in tenths of a millimetre on a page of 2100 x 2970, with fractions cut off and
// the rest of the page split evenly. 1240 x 874 at 150 dpi gives 1240 * 254 / 150 = 2099 by 1479,
// so top is (2970 - 1479) / 2 = 745 and bottom 745 + 1479 = 2224.
TEST(ScanImageTest, PlacementOnA4) {
    struct Case {
        int width, height, dpiX, dpiY;
        RECT want;
    };
    const Case cases[] = {
        {2480, 3508, 300, 300, {0, 0, 2099, 2970}},
        {2480, 3508, 100, 100, {0, 0, 2099, 2970}}, // three times too big: scaled down
        {2480, 3508, 0, 0, {0, 0, 2099, 2970}},     // 0 counts as 100 dpi
        {1240, 874, 150, 150, {0, 745, 2099, 2224}},
        {590, 590, 75, 75, {51, 486, 2049, 2484}},
    };
    for (const Case& c : cases) {
        const RECT r = CUniScanDlg::GetA4Placement(c.width, c.height, c.dpiX, c.dpiY);
        EXPECT_EQ(r.left, c.want.left) << c.width << "x" << c.height << "@" << c.dpiX;
        EXPECT_EQ(r.top, c.want.top);
        EXPECT_EQ(r.right, c.want.right);
        EXPECT_EQ(r.bottom, c.want.bottom);
    }
    // A file that cannot be read yields an empty rectangle instead of a default size.
    const RECT none = CUniScanDlg::GetA4Placement("/nowhere/scan1.jpg", 100, 100);
    EXPECT_EQ(none.right - none.left, 0);
}

using Pixel = std::array<BYTE, 3>;

// A 24-bit picture whose first pixel is `first` and whose second is `probe`.
void Make(CImage& image, Pixel first, Pixel probe, int bpp = 24) {
    ASSERT_TRUE(image.Create(3, 2, bpp));
    BYTE* p = image.GetBits();
    const int n = bpp / 8;
    // With 8 bits n is 1, so only the first byte of each Pixel is used and the probe lands in byte
    // 1.
    for (int c = 0; c < n; ++c) p[c] = first[size_t(c)], p[n + c] = probe[size_t(c)];
}

TEST(ScanImageTest, WhiteningCases) {
    struct Case {
        const char* name;
        Pixel first, probe;
        bool white;
    };
    const Case cases[] = {
        {"light reference: near it", {250, 250, 250}, {211, 230, 249}, true},
        {"light reference: one byte too far", {250, 250, 250}, {210, 250, 250}, false},
        {"light reference: above it", {250, 250, 250}, {255, 251, 252}, true},
        {"dark first pixel: grey reference, near", {120, 250, 250}, {171, 249, 200}, true},
        {"dark first pixel: all at least 210", {120, 250, 250}, {210, 255, 230}, true},
        {"dark first pixel: mixed stays", {120, 250, 250}, {180, 255, 200}, false},
        {"dark first pixel: dark stays", {120, 250, 250}, {20, 20, 20}, false},
    };
    for (const Case& c : cases) {
        CImage image;
        Make(image, c.first, c.probe);
        ASSERT_TRUE(CUniScanDlg::WhitenImage(image)) << c.name;
        const BYTE* p = image.GetBits() + 3;
        const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
        EXPECT_EQ(white, c.white) << c.name;
        // A pixel that is not whitened must keep its exact bytes; a partly changed one would pass
        // the check for white alone.
        if (!c.white) {
            EXPECT_EQ((Pixel{p[0], p[1], p[2]}), c.probe) << c.name;
        }
    }
    // A grey page follows the same rule with its one byte.
    CImage grey;
    // 205 is 35 below the reference 240, inside the same distance of 40.
    Make(grey, {240, 0, 0}, {205, 0, 0}, 8);
    ASSERT_TRUE(CUniScanDlg::WhitenImage(grey));
    EXPECT_EQ(grey.GetBits()[1], 255);
    CImage empty;
    EXPECT_FALSE(CUniScanDlg::WhitenImage(empty));
}

TEST(ScanImageTest, TurningTwiceGivesTheSamePicture) {
    for (int bpp : {24, 8}) {
        // An odd height has a middle row that must be turned within itself, while an even one only
        // swaps pairs of rows.
        for (int height : {4, 5}) {
            CImage image;
            ASSERT_TRUE(image.Create(7, height, bpp));
            // Rows are addressed by the pitch, which may be longer than these 21 or 7 bytes of
            // picture.
            const int rowBytes = 7 * bpp / 8;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < rowBytes; ++x)
                    image.GetBits()[y * image.GetPitch() + x] = BYTE(y * 31 + x);
            std::vector<BYTE> before(image.GetBits(), image.GetBits() + image.GetPitch() * height);
            ASSERT_TRUE(CUniScanDlg::RotateImage(image));
            // The last pixel became the first.
            const BYTE* first = image.GetBits();
            // Start of the last pixel in the last row. Comparing it whole after one turn shows
            // that its colour bytes keep their order, and that the turn did something at all: two
            // turns that do nothing would also restore the picture.
            const BYTE* last = before.data() + (height - 1) * image.GetPitch() + rowBytes - bpp / 8;
            EXPECT_TRUE(std::equal(first, first + bpp / 8, last)) << bpp << " " << height;
            ASSERT_TRUE(CUniScanDlg::RotateImage(image));
            // Only the picture bytes of each row are compared, not the padding up to the pitch.
            for (int y = 0; y < height; ++y)
                EXPECT_TRUE(std::equal(before.begin() + y * image.GetPitch(),
                                       before.begin() + y * image.GetPitch() + rowBytes,
                                       image.GetBits() + y * image.GetPitch()));
        }
    }
}

TEST(ScanImageTest, FilesAreReplacedNotFollowed) {
    TempDir dir;
    CImage image;
    ASSERT_TRUE(image.Create(40, 30, 24));
    image.GetBits()[0] = 0;
    const std::string page = dir / "scan1.jpg";
    ASSERT_EQ(image.Save(page.c_str()), 0);
    // A link planted under a page's name is replaced, the file it names stays untouched.
    dir.Write("other.txt", "keep");
    const std::string planted = dir / "scan2.jpg";
    ASSERT_EQ(::symlink((dir / "other.txt").c_str(), planted.c_str()), 0);
    // Saving has to replace the directory entry itself; opening the path for writing would follow
    // the link and overwrite other.txt.
    ASSERT_EQ(image.Save(planted.c_str()), 0);
    EXPECT_EQ(dir.Read("other.txt"), "keep");
    // Both calls work on the same file, so whitening also has to read back what turning wrote.
    EXPECT_TRUE(CUniScanDlg::RotateImageFile(page.c_str()));
    EXPECT_TRUE(CUniScanDlg::WhitenImageFile(page.c_str()));
    EXPECT_FALSE(CUniScanDlg::RotateImageFile((dir / "missing.jpg").c_str()));
    // This file exists but holds no image, so the failure comes from decoding, unlike the missing
    // one above.
    dir.Write("broken.jpg", "no picture");
    EXPECT_FALSE(CUniScanDlg::WhitenImageFile((dir / "broken.jpg").c_str()));
}

} // namespace
