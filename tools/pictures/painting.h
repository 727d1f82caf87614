// Shared by the picture painters: pictures are painted with alpha on a transparent image and
// stored on the key colour 0x800080, which the program draws as transparent; the round
// backgrounds of the message icons.
#pragma once

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include <functional>
#include <utility>
#include <vector>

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

using Painter = std::function<void(QPainter&, QRectF)>;

// A strip of `count` square cells of `size` pixels with each picture painted into its cell,
// flattened onto the key colour.
inline QImage Strip(int size, int count, const std::vector<std::pair<int, Painter>>& pictures) {
    QImage canvas(size * count, size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const auto& [index, paint] : pictures) {
        p.save();
        paint(p, QRectF(index * size, 0, size, size));
        p.restore();
    }
    p.end();
    return Flatten(canvas.convertToFormat(QImage::Format_ARGB32));
}
