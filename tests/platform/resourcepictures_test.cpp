// The program's pictures mark their transparent parts with the key colour 0x800080 and have hard
// edges: a pixel beside the key that is a blend of the key with the artwork would show as a
// magenta fringe on every background the picture is drawn on.
#include "platform/win/resource_data.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

constexpr QRgb kKey = 0x800080;

bool IsKey(const QImage& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
           (image.pixel(x, y) & 0xFFFFFF) == kKey;
}

// Purple enough to be the key mixed into a colour: red and blue well above green.
bool Purplish(QRgb p) {
    return qRed(p) > qGreen(p) + 50 && qBlue(p) > qGreen(p) + 50;
}

TEST(ResourcePictures, NoKeyColourFringesBesideTheTransparentParts) {
    const platform::res::ResourceTable& table = platform::res::ProgramResources();
    int keyed = 0;
    for (int i = 0; i < table.binaryCount; ++i) {
        const platform::res::BinaryResource& r = table.binaries[i];
        if (r.type != platform::res::BinaryType::Bitmap) continue;
        const QImage image = QImage::fromData(r.data, int(r.size)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull()) << "bitmap " << r.id;
        int fringes = 0, firstX = -1, firstY = -1;
        bool hasKey = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (IsKey(image, x, y)) {
                    hasKey = true;
                    continue;
                }
                const bool besideKey = IsKey(image, x - 1, y) || IsKey(image, x + 1, y) ||
                                       IsKey(image, x, y - 1) || IsKey(image, x, y + 1);
                if (!besideKey || !Purplish(image.pixel(x, y))) continue;
                if (fringes++ == 0) firstX = x, firstY = y;
            }
        keyed += hasKey;
        EXPECT_EQ(fringes, 0) << "bitmap " << r.id << ", first at " << firstX << "," << firstY;
    }
    EXPECT_GT(keyed, 5); // the walk saw the program's keyed pictures
}

} // namespace
