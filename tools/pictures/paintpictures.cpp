// Paints the program's small pictures (message-box icons, help-line icons, button-bar arrows)
// into PNG files under resources/bitmaps/. Run by hand after changing a picture:
//   cmake --build build --target paintpictures &&
//       QT_QPA_PLATFORM=offscreen build/tools/pictures/paintpictures resources/bitmaps
// Pictures are drawn antialiased on a transparent canvas and then flattened: mostly covered
// pixels are blended onto white, the rest become the key colour 0x800080 (transparent).
#include "painting.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

// Paints the small pictures and writes them as PNG files, either as strips of equal cells through
// Strip or as single images through Picture. Both hand a painter function a rectangle on a
// transparent canvas and pass the result to Flatten. Several painters serve more than one size, so
// they measure strokes and offsets as shares of the rectangle, while others use fixed pixels for
// their one size. A picture usually starts with its background, since later calls paint over
// earlier ones and inherit their pen and brush. main collects the result of every save and returns
// 1 if one failed.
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
    // The arms start 32 percent in from the corners: at 32 pixels they run from about 10.2 to
    // 21.8, well inside the disc, with a stroke of about 3.6.
    double m = r.width() * 0.32;
    p.setPen(QPen(Qt::white, r.width() / 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(r.topLeft() + QPointF(m, m), r.bottomRight() - QPointF(m, m));
    p.drawLine(r.topRight() + QPointF(-m, m), r.bottomLeft() + QPointF(m, -m));
}

void Question(QPainter& p, QRectF r) {
    Disc(p, r, QColor(80, 150, 230), QColor(30, 90, 180));
    // Must follow Disc, which would otherwise cover the glyph. The size is a share of the height:
    // 19 pixels in a 32-pixel cell, 9 in a 16-pixel one.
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
    // Disc leaves its gradient brush set, and drawPath fills open paths too, so without this the
    // corner of the tick would be filled.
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
    // The rectangle loses 14 percent at the top, which moves the mark down to where the triangle
    // is wide enough. At 32 pixels the remaining height of 27.5 gives a 15-pixel font.
    Glyph(p, r.adjusted(0, r.height() * 0.14, 0, 0), "!", QColor(40, 40, 40), 0.56);
}

void Arrow(QPainter& p, QRectF r, bool up) {
    QPainterPath tri;
    // In the 10-pixel cells of the bar strip the triangle lies between y 3 and 7, with a base from
    // x 2 to 8.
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
    // No brush is set here, because Strip restores the painter after every picture: the fill of
    // the arrows does not carry over and the path is only stroked.
    p.drawPath(path);
}

// A flag of horizontal or vertical bands in the middle of its square (3:2, thin grey edge).
void Flag(QPainter& p, QRectF r, std::vector<QColor> bands, bool vertical) {
    // The height is two thirds of the width, centred in the square, and the half-pixel inset
    // leaves room for the edge line. A 16-pixel cell gives a flag 15 wide and about 9.7 high.
    QRectF f(r.left() + 0.5, r.center().y() - r.width() / 3 + 0.5, r.width() - 1, r.width() * 2 / 3 - 1);
    p.setPen(Qt::NoPen);
    for (size_t i = 0; i < bands.size(); ++i) {
        // Bands share the flag equally, so a wider band is passed as the same colour twice. With
        // an empty list the loop does not run and the edge alone is drawn.
        double share = 1.0 / bands.size();
        QRectF band = vertical
                          ? QRectF(f.left() + f.width() * share * i, f.top(), f.width() * share, f.height())
                          : QRectF(f.left(), f.top() + f.height() * share * i, f.width(), f.height() * share);
        p.setBrush(bands[i]);
        p.drawRect(band);
    }
    // Without this the edge rectangle would be filled with the colour of the last band and hide
    // the others.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(150, 150, 150), 0.8));
    p.drawRect(f);
}

void CrossFlag(QPainter& p, QRectF r) {
    Flag(p, r, {QColor(1, 33, 105)}, false);
    // Repeats the rectangle that Flag computes; a change to one must be made to the other, or the
    // cross leaves the field.
    QRectF f(r.left() + 0.5, r.center().y() - r.width() / 3 + 0.5, r.width() - 1, r.width() * 2 / 3 - 1);
    p.setPen(QPen(Qt::white, f.height() / 3.2));
    p.drawLine(QPointF(f.center().x(), f.top() + 1), QPointF(f.center().x(), f.bottom() - 1));
    p.drawLine(QPointF(f.left() + 1, f.center().y()), QPointF(f.right() - 1, f.center().y()));
    // The red cross goes over the white one at about half its width: in a 16-pixel cell roughly
    // 1.6 against 3 pixels, which leaves a white rim on both sides.
    p.setPen(QPen(QColor(200, 16, 46), f.height() / 6));
    p.drawLine(QPointF(f.center().x(), f.top() + 1), QPointF(f.center().x(), f.bottom() - 1));
    p.drawLine(QPointF(f.left() + 1, f.center().y()), QPointF(f.right() - 1, f.center().y()));
}

void Globe(QPainter& p, QRectF r) {
    QRectF g = r.adjusted(3, 3, -3, -3);
    Disc(p, g, QColor(80, 150, 230), QColor(30, 90, 180));
    p.setPen(QPen(Qt::white, 1.4));
    p.setBrush(Qt::NoBrush);
    // The ellipse is inset by 30 percent at the sides and serves as a pair of meridians around the
    // straight one drawn next.
    p.drawEllipse(g.adjusted(g.width() * 0.3, 1, -g.width() * 0.3, -1));
    p.drawLine(QPointF(g.center().x(), g.top() + 1), QPointF(g.center().x(), g.bottom() - 1));
    p.drawLine(QPointF(g.left() + 1, g.center().y()), QPointF(g.right() - 1, g.center().y()));
    // The upper and lower parallels lie 27 percent in from the edge and are shortened by 4 pixels
    // at the ends, so that they stay within the narrower part of the disc.
    p.drawLine(QPointF(g.left() + 4, g.top() + g.height() * 0.27),
               QPointF(g.right() - 4, g.top() + g.height() * 0.27));
    p.drawLine(QPointF(g.left() + 4, g.bottom() - g.height() * 0.27),
               QPointF(g.right() - 4, g.bottom() - g.height() * 0.27));
}

void Calendar(QPainter& p, QRectF r) {
    QRectF c = r.adjusted(4, 5, -4, -3);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(c, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 50, 50));
    // The half-pixel inset keeps the red header off the grey outline.
    p.drawRect(QRectF(c.left() + 0.5, c.top() + 0.5, c.width() - 1, c.height() * 0.28));
    p.setBrush(QColor(90, 90, 90));
    // Twelve day boxes: at 32 pixels the columns are 4.5 apart and the boxes 2.5 wide. The last
    // row ends 21.6 pixels down the 24-pixel sheet, so it stays inside.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(c.left() + 3 + col * (c.width() - 6) / 4,
                              c.top() + c.height() * 0.4 + row * c.height() * 0.19, (c.width() - 6) / 4 - 2,
                              c.height() * 0.12));
}

// The about picture: an open ledger with a blue cover.
void Ledger(QPainter& p, QRectF r) {
    QRectF book = r.adjusted(r.width() * 0.1, r.height() * 0.16, -r.width() * 0.1, -r.height() * 0.12);
    p.setPen(QPen(QColor(30, 70, 140), r.width() / 20));
    p.setBrush(QColor(60, 120, 200));
    p.drawRoundedRect(book, 2, 2);
    QRectF page =
        book.adjusted(book.width() * 0.12, book.height() * 0.1, -book.width() * 0.12, -book.height() * 0.1);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(page);
    p.setPen(QPen(QColor(120, 140, 170), r.width() / 28));
    for (int i = 1; i <= 3; ++i) {
        // Dividing by 4.5 instead of 4 keeps the three lines in the upper two thirds of the page
        // and leaves room for the red line at the bottom.
        double y = page.top() + page.height() * i / 4.5;
        p.drawLine(QPointF(page.left() + 2, y), QPointF(page.right() - 2, y));
    }
    p.setPen(QPen(QColor(200, 60, 40), r.width() / 22));
    p.drawLine(QPointF(page.left() + 2, page.bottom() - 3), QPointF(page.right() - 2, page.bottom() - 3));
}

// The start password's picture: a padlock.
void Padlock(QPainter& p, QRectF r) {
    // Offsets are shares of the width alone, also the vertical ones, so the rectangle has to be
    // square to hold the whole lock.
    double w = r.width();
    QRectF body(r.left() + w * 0.18, r.top() + w * 0.44, w * 0.64, w * 0.46);
    p.setPen(QPen(QColor(110, 110, 120), w / 11, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(r.left() + w * 0.3, r.top() + w * 0.1, w * 0.4, w * 0.6), 0, 180 * 16);
    // The arc ends at 0.4 of the width and the body begins at 0.44; these two short legs join
    // them. At 48 pixels they run from 19.2 to 21.1.
    p.drawLine(QPointF(r.left() + w * 0.3, r.top() + w * 0.4), QPointF(r.left() + w * 0.3, body.top()));
    p.drawLine(QPointF(r.left() + w * 0.7, r.top() + w * 0.4), QPointF(r.left() + w * 0.7, body.top()));
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, QColor(255, 205, 70));
    g.setColorAt(1, QColor(220, 150, 20));
    p.setPen(QPen(QColor(170, 110, 0), w / 24));
    p.setBrush(g);
    // Painted after the shackle so that the body covers the round ends of its legs.
    p.drawRoundedRect(body, w / 12, w / 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 50, 30));
    p.drawEllipse(QPointF(body.center().x(), body.center().y() - w * 0.03), w * 0.06, w * 0.06);
    p.drawRect(QRectF(body.center().x() - w * 0.025, body.center().y(), w * 0.05, w * 0.12));
}

// The maker's logo: a round mark and the name.
void Logo(QPainter& p, QRectF r) {
    // The mark is a square of the height less 4, at the left; at 170 x 31 it is 27 pixels wide,
    // and the name starts at x 35, clear of it.
    QRectF mark(r.left() + 1, r.top() + 2, r.height() - 4, r.height() - 4);
    Disc(p, mark, QColor(80, 150, 230), QColor(20, 80, 160));
    Glyph(p, mark, "Q", Qt::white, 0.6);
    QFont font("DejaVu Sans");
    font.setPixelSize(int(r.height() * 0.62));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(20, 60, 130));
    p.drawText(r.adjusted(r.height() + 4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, "Quandor");
}

// Does for one image of any width and height what Strip does for square cells. The painter gets
// the whole canvas as its rectangle.
QImage Picture(int width, int height, const Painter& paint) {
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p, QRectF(0, 0, width, height));
    // Painting has to end before the canvas is converted and read.
    p.end();
    return Flatten(canvas.convertToFormat(QImage::Format_ARGB32));
}

// Qt picks the file format from the ending of `name`.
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
    // The count is the highest index plus one. Cells without a picture stay transparent and come
    // out of Flatten in the key colour.
    bool ok = Save(Strip(32, 31, box), folder, "messageicons.png");
    // `&=` still evaluates its right side after a failure, so one file that cannot be written does
    // not keep the others from being painted.
    ok &= Save(Strip(16, 2, {{0, Question}, {1, Info}}), folder, "helpicons.png");
    ok &= Save(Strip(10, 3,
                     {{0, [](QPainter& p, QRectF r) { Arrow(p, r, true); }},
                      {1, [](QPainter& p, QRectF r) { Arrow(p, r, false); }},
                      {2, SmallCheck}}),
               folder, "bararrows.png");
    // The language dialog: a flag per language (German, Dutch, English, French, Spanish,
    // Italian, Polish) and the pictures beside its two headings.
    const QColor red(221, 0, 0), white(Qt::white), blue(0, 57, 166);
    ok &= Save(
        Strip(16, 7,
              {{0,
                [](QPainter& p, QRectF r) {
                    Flag(p, r, {Qt::black, QColor(221, 0, 0), QColor(255, 206, 0)}, false);
                }},
               {1,
                [=](QPainter& p, QRectF r) {
                    Flag(p, r, {QColor(174, 28, 40), white, QColor(33, 70, 139)}, false);
                }},
               {2, CrossFlag},
               {3,
                [=](QPainter& p, QRectF r) {
                    Flag(p, r, {blue, white, QColor(239, 65, 53)}, true);
                }},
               {4,
                [](QPainter& p, QRectF r) {
                    // Yellow is given twice so that it fills half the height between two red
                    // quarters.
                    Flag(p, r,
                         {QColor(170, 21, 27), QColor(241, 191, 0), QColor(241, 191, 0), QColor(170, 21, 27)},
                         false);
                }},
               {5,
                [=](QPainter& p, QRectF r) {
                    Flag(p, r, {QColor(0, 146, 70), white, QColor(206, 43, 55)}, true);
                }},
               {6,
                [=](QPainter& p, QRectF r) {
                    Flag(p, r, {white, QColor(220, 20, 60)}, false);
                }}}),
        folder, "flags.png");
    // The heading pictures are shown by plain bitmap statics on white, which know no key colour.
    auto onWhite = [](QImage image) {
        // Flatten writes the key colour exactly, so an equality test finds the background. The
        // image is a parameter by value, which leaves the caller's picture as it was.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == kKey) image.setPixelColor(x, y, Qt::white);
        return image;
    };
    ok &= Save(onWhite(Strip(32, 1, {{0, Globe}})), folder, "language.png");
    ok &= Save(onWhite(Strip(32, 1, {{0, Calendar}})), folder, "dateformat.png");
    // These single pictures skip onWhite and keep the key colour as their background.
    ok &= Save(Picture(32, 32, Ledger), folder, "about.png");
    ok &= Save(Picture(48, 48, Padlock), folder, "padlock.png");
    ok &= Save(Picture(170, 31, Logo), folder, "makerlogo.png");
    // Beside the invoice dialog's recognition text, whether a rule recognised the document or
    // not: a note, not a sign of success.
    ok &= Save(Picture(16, 16, Info), folder, "recognition.png");
    // Beside the heading of the invoices recognised for a bank transaction.
    ok &= Save(Picture(16, 16, Check), folder, "recognised.png");
    return ok ? 0 : 1;
}
