// Shared by the picture painters: pictures are painted with alpha on a transparent image and
// stored on the key colour 0x800080, which the program draws as transparent.
#pragma once

#include <QColor>
#include <QImage>

inline const QColor kKey(128, 0, 128);

// Nearly transparent pixels become the key colour; the others are blended onto white.
inline QImage Flatten(const QImage& argb) {
    QImage out(argb.size(), QImage::Format_RGB888);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            QColor c = argb.pixelColor(x, y);
            if (c.alpha() < 110) {
                out.setPixelColor(x, y, kKey);
                continue;
            }
            double a = c.alphaF();
            out.setPixelColor(x, y,
                              QColor(int(c.red() * a + 255 * (1 - a)), int(c.green() * a + 255 * (1 - a)),
                                     int(c.blue() * a + 255 * (1 - a))));
        }
    return out;
}
