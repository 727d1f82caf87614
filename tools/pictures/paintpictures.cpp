// Paints the program's small pictures (message-box icons, help-line icons, button-bar arrows)
// into PNG files under resources/bitmaps/. Run by hand after changing a picture:
//   g++ -std=c++20 -fPIC tools/pictures/paintpictures.cpp $(pkg-config --cflags --libs Qt6Gui) \
//       -o /tmp/paintpictures && QT_QPA_PLATFORM=offscreen /tmp/paintpictures resources/bitmaps
// Pictures are drawn antialiased on a transparent canvas and then flattened: mostly covered
// pixels are blended onto white, the rest become the key colour 0x800080 (transparent).
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

const QColor kKey(128, 0, 128);

QImage Flatten(const QImage& argb) {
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

using Painter = std::function<void(QPainter&, QRectF)>;

QImage Strip(int size, int count, const std::vector<std::pair<int, Painter>>& pictures) {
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

void Disc(QPainter& p, QRectF r, QColor top, QColor bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(bottom.darker(130), r.width() / 24));
    p.setBrush(g);
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
}

void Glyph(QPainter& p, QRectF r, const QString& text, QColor color, double scale = 0.62) {
    QFont f("DejaVu Sans");
    f.setBold(true);
    f.setPixelSize(int(r.height() * scale));
    p.setFont(f);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, text);
}

void Cross(QPainter& p, QRectF r) {
    Disc(p, r, QColor(235, 80, 70), QColor(185, 30, 30));
    double m = r.width() * 0.32;
    p.setPen(QPen(Qt::white, r.width() / 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(r.topLeft() + QPointF(m, m), r.bottomRight() - QPointF(m, m));
    p.drawLine(r.topRight() + QPointF(-m, m), r.bottomLeft() + QPointF(m, -m));
}

void Question(QPainter& p, QRectF r) {
    Disc(p, r, QColor(80, 150, 230), QColor(30, 90, 180));
    Glyph(p, r, "?", Qt::white);
}

void Info(QPainter& p, QRectF r) {
    Disc(p, r, QColor(80, 150, 230), QColor(30, 90, 180));
    Glyph(p, r, "i", Qt::white);
}

void Check(QPainter& p, QRectF r) {
    Disc(p, r, QColor(90, 190, 90), QColor(40, 130, 50));
    QPainterPath path;
    path.moveTo(r.left() + r.width() * 0.28, r.top() + r.height() * 0.52);
    path.lineTo(r.left() + r.width() * 0.44, r.top() + r.height() * 0.68);
    path.lineTo(r.left() + r.width() * 0.72, r.top() + r.height() * 0.34);
    p.setPen(QPen(Qt::white, r.width() / 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void Warning(QPainter& p, QRectF r) {
    QPainterPath tri;
    tri.moveTo(r.center().x(), r.top() + 2);
    tri.lineTo(r.right() - 1.5, r.bottom() - 2.5);
    tri.lineTo(r.left() + 1.5, r.bottom() - 2.5);
    tri.closeSubpath();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(255, 215, 80));
    g.setColorAt(1, QColor(240, 170, 20));
    p.setPen(QPen(QColor(190, 125, 0), r.width() / 24, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(tri);
    Glyph(p, r.adjusted(0, r.height() * 0.14, 0, 0), "!", QColor(40, 40, 40), 0.56);
}

void Arrow(QPainter& p, QRectF r, bool up) {
    QPainterPath tri;
    double cx = r.center().x(), top = r.top() + 3, bottom = r.bottom() - 3;
    if (up) {
        tri.moveTo(cx, top);
        tri.lineTo(r.right() - 2, bottom);
        tri.lineTo(r.left() + 2, bottom);
    } else {
        tri.moveTo(r.left() + 2, top);
        tri.lineTo(r.right() - 2, top);
        tri.lineTo(cx, bottom);
    }
    tri.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    p.drawPath(tri);
}

void SmallCheck(QPainter& p, QRectF r) {
    QPainterPath path;
    path.moveTo(r.left() + 1.5, r.top() + 5);
    path.lineTo(r.left() + 4, r.top() + 7.5);
    path.lineTo(r.right() - 1.5, r.top() + 2);
    p.setPen(QPen(QColor(40, 40, 40), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

bool Save(const QImage& image, const QString& folder, const char* name) {
    return image.save(folder + "/" + name);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(".");
    // The message box's icons sit at their fixed indexes: information 2, the user icon 27,
    // question 28, stop 29, exclamation 30.
    std::vector<std::pair<int, Painter>> box = {
        {2, Info}, {27, Check}, {28, Question}, {29, Cross}, {30, Warning}};
    bool ok = Save(Strip(32, 31, box), folder, "messageicons.png");
    ok &= Save(Strip(16, 2, {{0, Question}, {1, Info}}), folder, "helpicons.png");
    ok &= Save(Strip(10, 3,
                     {{0, [](QPainter& p, QRectF r) { Arrow(p, r, true); }},
                      {1, [](QPainter& p, QRectF r) { Arrow(p, r, false); }},
                      {2, SmallCheck}}),
               folder, "bararrows.png");
    return ok ? 0 : 1;
}
