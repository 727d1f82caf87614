// Paints the pictures of the option tiles (a strip of fifteen 32 x 32 cells) into
// resources/bitmaps/optiontiles.png. Run by hand after changing a picture:
//   cmake --build build --target paintoptionpictures &&
//       QT_QPA_PLATFORM=offscreen build/tools/pictures/paintoptionpictures resources/bitmaps
#include "painting.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainterPath>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Draws the option pictures with plain vector calls and saves them side by side as one PNG strip.
// The painter functions share one signature, taking the painter and a cell rectangle; the table in
// main pairs cell numbers with them, and Strip hands each its own cell. Most offsets are fixed
// pixel distances chosen for a 32-pixel cell, so another cell size would not scale the pictures.
// Pen and brush stay set from one drawing call to the next within a picture, which makes the order
// of calls matter; Strip restores them between pictures.
const QColor kBlue(40, 110, 190), kDarkBlue(20, 60, 130), kGreen(40, 150, 80), kRed(200, 50, 40),
    kGold(230, 170, 30), kGrey(110, 110, 120);

// The font size follows the height of the rectangle with a floor of 6 pixels: the 10-pixel label
// of Document at 0.9 gives 9, the 20-pixel bubble of Language at 0.6 gives 12. The pen is left in
// the text colour.
void Text(QPainter& p, QRectF r, const QString& text, QColor color, double scale) {
    QFont f("DejaVu Sans");
    f.setBold(true);
    f.setPixelSize(std::max(6, int(r.height() * scale)));
    p.setFont(f);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, text);
}

// A sheet of paper with a folded corner; `band` colours a label across its lower half.
void Document(QPainter& p, QRectF r, QColor band, const QString& label) {
    QRectF d = r.adjusted(6, 2, -6, -2);
    QPainterPath path;
    // The outline cuts off the upper right corner: in a 32-pixel cell the sheet spans x 6 to 26
    // and y 2 to 30, and the cut runs from (19, 2) to (26, 9).
    path.moveTo(d.topLeft());
    path.lineTo(d.right() - 7, d.top());
    path.lineTo(d.right(), d.top() + 7);
    path.lineTo(d.bottomRight());
    path.lineTo(d.bottomLeft());
    path.closeSubpath();
    p.setPen(QPen(kGrey, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.setPen(QPen(QColor(170, 170, 180), 1));
    // The lines fall at y 10, 13 and 16, above the label that starts at 18, and end at x 17, left
    // of the cut corner.
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(d.left() + 3, d.top() + 8 + i * 3), QPointF(d.right() - 9, d.top() + 8 + i * 3));
    QRectF label_(r.left() + 3, d.bottom() - 12, r.width() - 6, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRoundedRect(label_, 2, 2);
    Text(p, label_, label, Qt::white, 0.9);
}

// The head reaches past `to`, so callers must end the shaft short of the edge. With width 3 the
// head size is 6.6 and the tip lies about 4 pixels beyond `to`.
void Arrow(QPainter& p, QPointF from, QPointF to, QColor color, double width) {
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    const double head = width * 2.2;
    QPolygonF tip;
    // The rear corners lie 2.3 radians, about 132 degrees, to either side of the direction, which
    // puts them behind `to` and gives the head its width.
    tip << to + QPointF(std::cos(angle) * head * 0.6, std::sin(angle) * head * 0.6)
        << to + QPointF(std::cos(angle + 2.3) * head, std::sin(angle + 2.3) * head)
        << to + QPointF(std::cos(angle - 2.3) * head, std::sin(angle - 2.3) * head);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(tip);
}

void Backup(QPainter& p, QRectF r) {
    QRectF stick(r.left() + 9, r.top() + 12, 14, 18);
    p.setPen(QPen(kDarkBlue, 1));
    p.setBrush(kBlue);
    p.drawRoundedRect(stick, 2, 2);
    p.setBrush(QColor(190, 190, 200));
    p.drawRect(QRectF(stick.left() + 3, stick.top() - 4, 8, 4));
    // Drawn last so that the arrowhead lies over the plug; its tip ends at about y 12, where the
    // stick begins.
    Arrow(p, QPointF(r.center().x(), r.top() + 1), QPointF(r.center().x(), r.top() + 9), kGreen, 2.5);
}

void Restore(QPainter& p, QRectF r) {
    QRectF ring = r.adjusted(6, 6, -6, -6);
    p.setPen(QPen(kGreen, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc runs
    // from 100 to 390 degrees and leaves a gap from 30 to 100, and the arrowhead sits at its start
    // near the top.
    p.drawArc(ring, 100 * 16, 290 * 16);
    Arrow(p, QPointF(ring.center().x() - 2, ring.top()), QPointF(ring.center().x() - 5, ring.top()), kGreen,
          3);
}

void Gear(QPainter& p, QRectF r) {
    const QPointF c = r.center();
    QPolygonF outline;
    for (int i = 0; i < 32; ++i) {
        const double a = i * M_PI / 16;
        // Points go in pairs, two at radius 13.5 and then two at 10, so 32 points make eight
        // flat-topped teeth.
        const double radius = (i / 2) % 2 ? 10.0 : 13.5;
        outline << c + QPointF(std::cos(a) * radius, std::sin(a) * radius);
    }
    p.setPen(QPen(QColor(70, 70, 80), 1));
    p.setBrush(QColor(140, 145, 155));
    p.drawPolygon(outline);
    p.setBrush(Qt::white);
    p.drawEllipse(c, 4.5, 4.5);
}

void Update(QPainter& p, QRectF r) {
    Disc(p, r.adjusted(2, 2, -2, -2), QColor(80, 150, 230), QColor(30, 90, 180));
    Arrow(p, QPointF(r.center().x(), r.top() + 8), QPointF(r.center().x(), r.bottom() - 10), Qt::white, 3);
}

void Printer(QPainter& p, QRectF r) {
    p.setPen(QPen(kGrey, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(r.left() + 9, r.top() + 4, 14, 10));
    p.setBrush(QColor(150, 150, 160));
    // The body covers the lower edge of the upper sheet, and the next sheet is drawn over the
    // body, so paper seems to run through it.
    p.drawRoundedRect(QRectF(r.left() + 3, r.top() + 13, 26, 11), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(r.left() + 9, r.top() + 20, 14, 8));
}

void Folder(QPainter& p, QRectF r, QColor color, double dx, double dy) {
    QRectF f(r.left() + 3 + dx, r.top() + 9 + dy, 22, 15);
    p.setPen(QPen(color.darker(150), 1));
    p.setBrush(color);
    // The tab comes before the body, which hides its lower part.
    p.drawRoundedRect(QRectF(f.left(), f.top() - 3, 9, 5), 1, 1);
    p.drawRoundedRect(f, 2, 2);
}

void Groups(QPainter& p, QRectF r) {
    // The rear folder must be painted first, because the front one overlaps it.
    Folder(p, r, QColor(250, 200, 80), 4, -4);
    Folder(p, r, kGold, 0, 4);
}

void Language(QPainter& p, QRectF r) {
    QRectF bubble = r.adjusted(3, 4, -3, -8);
    p.setPen(QPen(kDarkBlue, 1));
    p.setBrush(kBlue);
    p.drawRoundedRect(bubble, 5, 5);
    QPolygonF tail;
    tail << QPointF(bubble.left() + 7, bubble.bottom() - 1) << QPointF(bubble.left() + 6, r.bottom() - 2)
         << QPointF(bubble.left() + 14, bubble.bottom() - 1);
    p.drawPolygon(tail);
    Text(p, bubble, "Ab", Qt::white, 0.6);
}

void Chart(QPainter& p, QRectF r) {
    p.setPen(Qt::NoPen);
    const QColor colours[] = {kBlue, kGreen, kGold};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        // The bars are 8, 15 and 22 pixels high and stand on one base, a pixel above the axis
        // line.
        const double h = 8 + i * 7;
        p.drawRect(QRectF(r.left() + 5 + i * 8, r.bottom() - 4 - h, 6, h));
    }
    p.setPen(QPen(kGrey, 1.2));
    p.drawLine(QPointF(r.left() + 3, r.bottom() - 3), QPointF(r.right() - 3, r.bottom() - 3));
}

void Payment(QPainter& p, QRectF r) {
    QRectF card(r.left() + 2, r.top() + 8, 26, 17);
    p.setPen(QPen(kDarkBlue, 1));
    p.setBrush(kBlue);
    p.drawRoundedRect(card, 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 40));
    p.drawRect(QRectF(card.left() + 0.5, card.top() + 4, card.width() - 1, 3));
    p.setBrush(kGold);
    p.drawEllipse(QPointF(r.right() - 7, r.bottom() - 6), 5.5, 5.5);
}

void Padlock(QPainter& p, QRectF r) {
    QRectF body(r.left() + 7, r.top() + 14, 18, 14);
    p.setPen(QPen(kGrey, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The upper half of the ellipse ends at y 13, a pixel above the body; the round caps of the
    // 3-pixel pen bridge that gap and the body then covers them.
    p.drawArc(QRectF(r.left() + 10, r.top() + 4, 12, 18), 0, 180 * 16);
    p.setPen(QPen(QColor(170, 110, 0), 1));
    p.setBrush(kGold);
    p.drawRoundedRect(body, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 50, 30));
    p.drawEllipse(body.center(), 2, 2);
}

void Envelope(QPainter& p, QRectF r) {
    QRectF e(r.left() + 2, r.top() + 7, 28, 19);
    p.setPen(QPen(kDarkBlue, 1.2));
    p.setBrush(Qt::white);
    p.drawRect(e);
    p.drawLine(e.topLeft(), QPointF(e.center().x(), e.center().y() + 2));
    p.drawLine(e.topRight(), QPointF(e.center().x(), e.center().y() + 2));
}

void Transfer(QPainter& p, QRectF r) {
    Arrow(p, QPointF(r.left() + 4, r.top() + 10), QPointF(r.right() - 8, r.top() + 10), kBlue, 3);
    Arrow(p, QPointF(r.right() - 4, r.bottom() - 10), QPointF(r.left() + 8, r.bottom() - 10), kGreen, 3);
}

} // namespace

int main(int argc, char** argv) {
    // Qt needs the application object before text can be painted.
    QGuiApplication app(argc, argv);
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(".");
    // The cell of each picture is its index in the tiles' table.
    const std::vector<std::pair<int, Painter>> pictures = {
        {0, Backup},
        {1, Restore},
        {2, Gear},
        {3, Update},
        {4, Printer},
        {5, [](QPainter& p, QRectF r) { Folder(p, r, kGold, 2, 0); }},
        {6, Language},
        {7, Chart},
        {8, [](QPainter& p, QRectF r) { Document(p, r, kRed, "PDF"); }},
        {9, Groups},
        {10, Payment},
        {11, Padlock},
        {12, Envelope},
        {13, [](QPainter& p, QRectF r) { Document(p, r, kGreen, "XML"); }},
        {14, Transfer},
    };
    // The count must exceed the highest index in the table: fifteen cells make a 480-pixel strip,
    // and a picture at index 15 would fall outside the canvas and vanish without an error.
    return Strip(32, 15, pictures).save(folder + "/optiontiles.png") ? 0 : 1;
}
