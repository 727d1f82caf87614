// Shared by the picture painters: pictures are painted with alpha on a transparent image and
// stored on the key colour 0x800080, which the program draws as transparent; the round
// backgrounds of the message icons.
#pragma once

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>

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

// A disc filling r less one pixel, shaded from `top` to `bottom` with a darker rim.
inline void Disc(QPainter& p, QRectF r, QColor top, QColor bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(bottom.darker(130), r.width() / 24));
    p.setBrush(g);
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
}
