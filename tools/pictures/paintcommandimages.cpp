// Paints the command-image strips, the icons of the metro bar, the side-bar groups and the image
// buttons, into PNG files under resources/bitmaps/. Run by hand after changing a picture:
//   cmake --build build --target paintcommandimages &&
//       QT_QPA_PLATFORM=offscreen build/tools/pictures/paintcommandimages resources/bitmaps
// An image's index is the one the program binds to its command; the strips are three parts of
// 32-pixel images, laid side by side by the program: indexes 0-30, 31-62 and 63-96.
// The light strips are line icons in the accent colour on the key colour 0x800080 (the first
// part also holds the message box's coloured icons); the dark strips are the same icons white
// on black, which the program recolours from the bar's background to white by grey level.
#include "painting.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>
#include <map>

namespace {

// Renders icons, looked up by command index in a table of drawing functions, into six PNG strips.
// main has Strip paint each part twice, light and dark; Strip gives a cell a Grid, which turns
// 24-unit coordinates into canvas pixels, and runs the function Glyphs holds for the index, though
// in the light strip MessageIcon is asked first. The painter is the shared state: helpers leave
// their pen or brush set and glyphs draw on with it, so the order of calls matters within a cell,
// while Strip saves and restores the painter around each one.
const QColor kAccent(0x3C, 0x5A, 0x82);
// Side of one cell in pixels. A strip is this high and count times as wide, so 31 images give 992
// by 32.
constexpr int kSize = 32;

using Icon = std::function<void(QPainter&, QRectF, QColor)>;

// Line icons are drawn on a 24-unit grid inside the image, with one round pen.
struct Grid {
    // Held by reference, so the const methods below still change the caller's pen, brush and font,
    // and a Grid must not outlive its painter.
    QPainter& p;
    QRectF r;
    QColor ink;
    // Pixels per grid unit. Strip's 28-pixel inner square gives 28 / 24 = 1.17, MessageIcon's full
    // 32-pixel cell gives 1.33, so equal coordinates come out larger there.
    double u() const { return r.width() / 24.0; }
    // Maps grid units to canvas pixels, y pointing down. In the second cell the inner square
    // starts at (34, 2), so at(12, 12) is (34 + 14, 2 + 14) = (48, 16).
    QPointF at(double x, double y) const { return QPointF(r.left() + x * u(), r.top() + y * u()); }
    QRectF box(double x, double y, double w, double h) const { return QRectF(at(x, y), QSizeF(w * u(), h * u())); }
    // Switches to outlines. The brush is cleared too, so shapes stay hollow until fill() is
    // called; the default width of 2 units makes 2.33 pixels in the inner square.
    void pen(double width = 2.0) const {
        p.setPen(QPen(ink, width * u(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
    }
    // Switches to solid shapes without an outline. line() and an open poly() show nothing in this
    // state, since they are stroked with the pen alone; call pen() before them.
    void fill() const {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
    }
    void line(double x0, double y0, double x1, double y1) const { p.drawLine(at(x0, y0), at(x1, y1)); }
    // The points are grid coordinates carried in QPointF and converted here. Only the closed form
    // is filled by the brush; the open one is just stroked and does not join its last point to the
    // first.
    void poly(std::initializer_list<QPointF> pts, bool closed = false) const {
        QPolygonF poly;
        for (QPointF q : pts) poly << at(q.x(), q.y());
        if (closed)
            p.drawPolygon(poly);
        else
            p.drawPolyline(poly);
    }
    // The font size is cut to whole pixels: 14 units in the 28-pixel square are 16.33, so 16. Font
    // and pen stay changed afterwards, so a later stroke needs pen() again.
    void text(const QString& s, double x, double y, double w, double h, double px, bool bold = true) const {
        QFont f("DejaVu Sans");
        f.setBold(bold);
        f.setPixelSize(int(px * u()));
        p.setFont(f);
        p.setPen(ink);
        p.drawText(box(x, y, w, h), Qt::AlignCenter, s);
    }
};

// A sheet of paper with a folded corner.
void Sheet(const Grid& g) {
    g.pen();
    // The outline is hollow, so the paper itself stays transparent and ends up as key colour or
    // black like the background.
    g.poly({{5, 2}, {15, 2}, {20, 7}, {20, 22}, {5, 22}}, true);
    g.poly({{15, 2}, {15, 7}, {20, 7}});
}

// The outline of an eye across the whole cell.
void Eye(const Grid& g) {
    // This pen is still set on return; the hidden icon draws its pupil and slash with it.
    g.pen();
    QPainterPath eye;
    eye.moveTo(g.at(2, 12));
    // A quadratic curve only goes halfway to its control point: with ends at y 12 and control at y
    // 2 the lid peaks at y 7, and the lower one at 17.
    eye.quadTo(g.at(12, 2), g.at(22, 12));
    eye.quadTo(g.at(12, 22), g.at(2, 12));
    g.p.drawPath(eye);
}

// Horizontal strokes from x0 to x1 at the given heights. It sets its own thinner pen and clears
// the brush, so filled marks go before it or need a new fill().
void Lines(const Grid& g, double x0, double x1, std::initializer_list<double> ys) {
    g.pen(1.6);
    for (double y : ys) g.line(x0, y, x1, y);
}

// A small badge in the lower right corner: a filled disc with a sign cut out.
void Badge(const Grid& g, const std::function<void(const Grid&)>& sign) {
    g.p.save();
    // Clear mode erases to transparent whatever the brush colour. The erased disc has radius 6 and
    // the badge drawn next radius 5, which leaves a gap of one unit between badge and picture.
    g.p.setCompositionMode(QPainter::CompositionMode_Clear);
    g.fill();
    g.p.drawEllipse(g.box(12, 12, 12, 12));
    g.p.restore();
    // restore() brought back the old pen and brush along with the normal composition mode, so the
    // fill has to be set again.
    g.fill();
    g.p.drawEllipse(g.box(13, 13, 10, 10));
    g.p.save();
    g.p.setCompositionMode(QPainter::CompositionMode_Clear);
    // The sign is drawn in Clear mode too, so its strokes become holes in the disc. fill() left no
    // pen, so the sign must set one, and it has to stay within 5 units of (18, 18).
    sign(g);
    g.p.restore();
}

// A calendar sheet with its rings and heading line, left ready for filled marks.
void CalendarSheet(const Grid& g) {
    g.pen();
    // Qt takes the corner radii in the painter's units, not in grid units, hence the factor u()
    // here and in the glyphs below.
    g.p.drawRoundedRect(g.box(3, 5, 18, 16), 2 * g.u(), 2 * g.u());
    g.line(3, 10, 21, 10);
    g.line(8, 3, 8, 7);
    g.line(16, 3, 16, 7);
    // The callers depend on this: they draw their marks straight away without a fill() of their
    // own.
    g.fill();
}

// The table is built on the first call and then shared. Its functions capture nothing and receive
// the Grid per call, so one entry serves both the light and the dark strip. An index without an
// entry, such as 21 to 24, leaves a blank cell; if a key is entered twice, one entry is dropped
// without an error.
const std::map<int, std::function<void(const Grid&)>>& Glyphs() {
    static const std::map<int, std::function<void(const Grid&)>> glyphs = {
        // a period: the entries of the period menu (a calendar sheet with a span of days)
        {0, [](const Grid& g) {
             CalendarSheet(g);
             g.p.drawRoundedRect(g.box(7, 13.5, 10, 3.5), 0.8 * g.u(), 0.8 * g.u());
         }},
        {1, [](const Grid& g) { Lines(g, 4, 20, {6, 12, 18}); }},
        // info
        {2, [](const Grid& g) {
             // This line form appears in the dark strip only, as do those of 27 to 30; in the
             // light strip MessageIcon draws these indexes.
             g.pen();
             g.p.drawEllipse(g.box(2, 2, 20, 20));
             g.fill();
             g.p.drawEllipse(g.box(10.6, 5.6, 2.8, 2.8));
             g.p.drawRoundedRect(g.box(10.7, 10, 2.6, 8.5), 0.8 * g.u(), 0.8 * g.u());
         }},
        // the window buttons: close, restore, minimise
        {3, [](const Grid& g) { g.pen(2.2); g.line(6, 6, 18, 18); g.line(18, 6, 6, 18); }},
        {4, [](const Grid& g) {
             g.pen(1.8);
             g.p.drawRect(g.box(4, 8, 12, 12));
             // Only the visible part of the rear window is traced, from where it leaves the front
             // one's top edge to where it meets its right edge, so nothing has to be erased.
             g.poly({{8, 8}, {8, 4}, {20, 4}, {20, 16}, {16, 16}});
         }},
        {5, [](const Grid& g) { g.pen(2.4); g.line(5, 18, 19, 18); }},
        // period
        {6, [](const Grid& g) {
             CalendarSheet(g);
             for (double x : {7.0, 11.0, 15.0})
                 for (double y : {13.0, 17.0}) g.p.drawRect(g.box(x, y, 2.2, 2.2));
         }},
        // new
        {7, [](const Grid& g) {
             Sheet(g);
             Badge(g, [](const Grid& b) {
                 // The colour has no effect in Clear mode; only the width and the round caps shape
                 // the cut. With its caps the plus spans 14 to 22, inside the disc's 13 to 23.
                 b.p.setPen(QPen(Qt::black, 2 * b.u(), Qt::SolidLine, Qt::RoundCap));
                 b.line(18, 15, 18, 21);
                 b.line(15, 18, 21, 18);
             });
         }},
        // hidden
        {8, [](const Grid& g) {
             Eye(g);
             // Hollow, because Eye left an outline pen and no brush; the show icon calls fill()
             // first to get a solid pupil.
             g.p.drawEllipse(g.box(9, 9, 6, 6));
             g.line(4, 20, 20, 4);
         }},
        // print
        {9, [](const Grid& g) {
             g.pen();
             g.poly({{6, 9}, {6, 3}, {18, 3}, {18, 9}});
             g.p.drawRoundedRect(g.box(2, 9, 20, 9), 1.5 * g.u(), 1.5 * g.u());
             g.poly({{6, 15}, {6, 21}, {18, 21}, {18, 15}}, true);
             g.fill();
             g.p.drawEllipse(g.box(17, 11, 2, 2));
         }},
        // duplicate
        {10, [](const Grid& g) {
             g.pen();
             g.p.drawRect(g.box(3, 3, 12, 14));
             g.p.drawRect(g.box(9, 7, 12, 14));
         }},
        {11, [](const Grid& g) { Sheet(g); }},
        // paste a document
        {12, [](const Grid& g) {
             g.pen();
             g.p.drawRoundedRect(g.box(4, 4, 16, 18), 1.5 * g.u(), 1.5 * g.u());
             g.p.drawRect(g.box(8.5, 2, 7, 4));
             Lines(g, 8, 16, {11, 15, 19});
         }},
        // search
        {13, [](const Grid& g) {
             g.pen(2.2);
             g.p.drawEllipse(g.box(3, 3, 12, 12));
             g.pen(3);
             // The lens has its centre at (9, 9) and radius 6, so its edge on the diagonal is at
             // about 13.2; the handle starts just outside it.
             g.line(14, 14, 20.5, 20.5);
         }},
        // list
        {14, [](const Grid& g) {
             g.fill();
             // The dots come before Lines, which clears the brush. Each is 3 units high, so the
             // one at 5 is centred on 6.5, the height of its line.
             for (double y : {5.0, 11.0, 17.0}) g.p.drawEllipse(g.box(3, y, 3, 3));
             Lines(g, 9, 21, {6.5, 12.5, 18.5});
         }},
        // edit
        {15, [](const Grid& g) {
             g.pen();
             g.poly({{4, 20}, {5, 15}, {16, 4}, {20, 8}, {9, 19}}, true);
             g.line(13.5, 6.5, 17.5, 10.5);
         }},
        {16, [](const Grid& g) { Sheet(g); Lines(g, 8, 17, {11, 15, 19}); }},
        // delete
        {17, [](const Grid& g) {
             g.pen();
             g.line(3, 6, 21, 6);
             g.poly({{9, 6}, {9, 3}, {15, 3}, {15, 6}});
             g.poly({{5, 6}, {6.5, 21}, {17.5, 21}, {19, 6}});
             g.line(10, 10, 10, 17);
             g.line(14, 10, 14, 17);
         }},
        // show
        {18, [](const Grid& g) {
             Eye(g);
             g.fill();
             g.p.drawEllipse(g.box(9, 9, 6, 6));
         }},
        // settings
        {19, [](const Grid& g) {
             g.pen(2.6);
             for (int i = 0; i < 8; ++i) {
                 // Eight teeth, 45 degrees apart, run from radius 6.5, where the outer ring lies,
                 // to 9.5.
                 double a = i * M_PI / 4;
                 g.line(12 + 6.5 * std::cos(a), 12 + 6.5 * std::sin(a), 12 + 9.5 * std::cos(a),
                        12 + 9.5 * std::sin(a));
             }
             g.pen(2.2);
             g.p.drawEllipse(g.box(5.5, 5.5, 13, 13));
             g.p.drawEllipse(g.box(9.5, 9.5, 5, 5));
         }},
        // save
        {20, [](const Grid& g) {
             g.pen();
             g.poly({{3, 3}, {17, 3}, {21, 7}, {21, 21}, {3, 21}}, true);
             g.p.drawRect(g.box(7, 3, 9, 6));
             g.p.drawRect(g.box(6, 13, 12, 8));
         }},
        // back
        {25, [](const Grid& g) {
             g.pen();
             g.p.drawEllipse(g.box(2, 2, 20, 20));
             g.pen(2.4);
             g.poly({{12, 7}, {7, 12}, {12, 17}});
             g.line(7, 12, 17, 12);
         }},
        // update
        {26, [](const Grid& g) {
             g.pen(2.2);
             // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock,
             // as start and span. This one runs from 30 to 280 degrees, leaving the lower right
             // open, and the arrowhead covers its start near (18.9, 8).
             g.p.drawArc(g.box(4, 4, 16, 16), 30 * 16, 250 * 16);
             g.fill();
             g.poly({{20.5, 2.5}, {21, 10}, {14, 8.5}}, true);
         }},
        // the message box's user icon, question, stop and exclamation
        {27, [](const Grid& g) { g.pen(2.6); g.poly({{4, 13}, {10, 19}, {20, 5}}); }},
        {28, [](const Grid& g) { g.pen(); g.p.drawEllipse(g.box(2, 2, 20, 20)); g.text("?", 2, 2, 20, 20, 14); }},
        {29, [](const Grid& g) {
             g.pen();
             g.p.drawEllipse(g.box(2, 2, 20, 20));
             g.line(8, 8, 16, 16);
             g.line(16, 8, 8, 16);
         }},
        {30, [](const Grid& g) {
             g.pen();
             g.poly({{12, 2.5}, {22, 21}, {2, 21}}, true);
             g.line(12, 9, 12, 14.5);
             g.fill();
             g.p.drawEllipse(g.box(10.8, 16.3, 2.4, 2.4));
         }},
        // open invoices
        {31, [](const Grid& g) {
             Sheet(g);
             Badge(g, [](const Grid& b) {
                 b.p.setPen(QPen(Qt::black, 1.6 * b.u(), Qt::SolidLine, Qt::RoundCap));
                 // Two clock hands meeting at the badge's centre (18, 18).
                 b.line(18, 15, 18, 18);
                 b.line(18, 18, 20.5, 19.5);
             });
         }},
        // exit
        {32, [](const Grid& g) {
             g.pen(2.4);
             // From 120 degrees over 300 to 420, that is 60, so the gap of 60 degrees sits at the
             // top, where the upright stroke passes through.
             g.p.drawArc(g.box(3, 4, 18, 18), 120 * 16, 300 * 16);
             g.line(12, 2, 12, 11);
         }},
        // company
        {33, [](const Grid& g) {
             g.pen();
             g.p.drawRect(g.box(5, 3, 14, 18));
             g.line(2, 21, 22, 21);
             g.fill();
             for (double x : {8.0, 13.5})
                 for (double y : {6.0, 10.5, 15.0}) g.p.drawRect(g.box(x, y, 2.5, 2.5));
         }},
        // manual
        {36, [](const Grid& g) {
             g.pen();
             // Left open for poly(), so the first point is repeated at the end to close the
             // outline.
             g.poly({{12, 6}, {7, 4}, {2, 4}, {2, 19}, {7, 19}, {12, 21}, {17, 19}, {22, 19}, {22, 4}, {17, 4}, {12, 6}});
             g.line(12, 6, 12, 21);
         }},
        // report
        {39, [](const Grid& g) {
             g.pen();
             g.p.drawEllipse(g.box(2, 4, 18, 18));
             g.fill();
             // The quarter from 0 to 90 degrees is the upper right one. Its box lies 2 units right
             // of and above the circle's, which makes the slice stand out.
             g.p.drawPie(g.box(4, 2, 18, 18), 0, 90 * 16);
         }},
        // password
        {40, [](const Grid& g) {
             g.pen();
             g.p.drawRoundedRect(g.box(4, 10, 16, 12), 2 * g.u(), 2 * g.u());
             // The upper half of an ellipse centred at y 9; its ends at x 7 and 17 are carried
             // down to the body by the two short lines.
             g.p.drawArc(g.box(7, 3, 10, 12), 0, 180 * 16);
             g.line(7, 9, 7, 10);
             g.line(17, 9, 17, 10);
             g.line(12, 14, 12, 18);
         }},
        // mail
        {41, [](const Grid& g) {
             g.pen();
             g.p.drawRoundedRect(g.box(2, 5, 20, 14), 1.5 * g.u(), 1.5 * g.u());
             g.poly({{2.5, 6}, {12, 13.5}, {21.5, 6}});
         }},
        // columns
        {42, [](const Grid& g) {
             g.pen();
             g.p.drawRect(g.box(3, 4, 18, 16));
             g.line(9, 4, 9, 20);
             g.line(15, 4, 15, 20);
             g.line(3, 8, 21, 8);
         }},
        // company list
        {43, [](const Grid& g) {
             g.pen();
             g.p.drawRect(g.box(3, 7, 9, 14));
             g.p.drawRect(g.box(12, 3, 9, 18));
             g.fill();
             for (double y : {10.0, 14.0}) g.p.drawRect(g.box(6, y, 2.5, 2.5));
             for (double y : {6.5, 10.5, 14.5}) g.p.drawRect(g.box(15.5, y, 2.5, 2.5));
         }},
        // groups
        {45, [](const Grid& g) {
             g.pen();
             g.poly({{3, 3}, {12, 3}, {21, 12}, {12, 21}, {3, 12}}, true);
             g.fill();
             g.p.drawEllipse(g.box(6, 6, 3, 3));
         }},
        // choose a file
        {46, [](const Grid& g) {
             g.pen();
             g.poly({{2, 6}, {2, 20}, {22, 20}, {22, 8}, {11, 8}, {9, 5}, {3, 5}}, true);
         }},
        // restore
        {47, [](const Grid& g) {
             g.pen();
             g.poly({{3, 13}, {3, 21}, {21, 21}, {21, 13}});
             g.line(12, 3, 12, 15);
             g.poly({{7, 10}, {12, 15}, {17, 10}});
         }},
        // backup
        {48, [](const Grid& g) {
             g.pen();
             g.p.drawRect(g.box(3, 4, 18, 5));
             g.poly({{4.5, 9}, {4.5, 21}, {19.5, 21}, {19.5, 9}});
             g.line(9.5, 13, 14.5, 13);
         }},
        // fetch
        {53, [](const Grid& g) {
             g.pen(2.2);
             // The two arcs overlap and close the circle. The second arrowhead is the first turned
             // by half about (12, 12): (20.5, 2.5) becomes (3.5, 21.5).
             g.p.drawArc(g.box(4, 4, 16, 16), 210 * 16, 250 * 16);
             g.p.drawArc(g.box(4, 4, 16, 16), 30 * 16, 250 * 16);
             g.fill();
             g.poly({{20.5, 2.5}, {21, 10}, {14, 8.5}}, true);
             g.poly({{3.5, 21.5}, {3, 14}, {10, 15.5}}, true);
         }},
        // rule
        {55, [](const Grid& g) {
             g.pen();
             g.poly({{3, 4}, {21, 4}, {14, 12}, {14, 20}, {10, 18}, {10, 12}}, true);
         }},
        // bank
        {56, [](const Grid& g) {
             g.pen();
             g.poly({{2, 9}, {12, 3}, {22, 9}}, true);
             for (double x : {5.0, 10.0, 14.0, 19.0}) g.line(x, 11, x, 18);
             g.line(2, 21, 22, 21);
         }},
        // statistics
        {57, [](const Grid& g) {
             g.pen();
             g.poly({{3, 3}, {3, 21}, {21, 21}});
             g.fill();
             // Top plus height is 19 for each of the three bars, so they share a base line; change
             // both numbers together.
             g.p.drawRect(g.box(6, 12, 3.5, 7));
             g.p.drawRect(g.box(11, 7, 3.5, 12));
             g.p.drawRect(g.box(16, 10, 3.5, 9));
         }},
        // undo
        {59, [](const Grid& g) {
             g.pen(2.2);
             QPainterPath path;
             path.moveTo(g.at(5, 10));
             path.lineTo(g.at(15, 10));
             path.quadTo(g.at(21, 10), g.at(21, 15));
             path.quadTo(g.at(21, 20), g.at(15, 20));
             path.lineTo(g.at(9, 20));
             g.p.drawPath(path);
             g.poly({{9, 5}, {4, 10}, {9, 15}});
         }},
        // discount
        {60, [](const Grid& g) {
             g.pen(2.2);
             g.line(18, 4, 6, 20);
             g.p.drawEllipse(g.box(3, 3, 6, 6));
             g.p.drawEllipse(g.box(15, 15, 6, 6));
         }},
        // payments
        {63, [](const Grid& g) {
             g.pen();
             g.p.drawEllipse(g.box(2, 3, 14, 7));
             // The lower half of an ellipse, 5 units beneath the face's. The side lines join the
             // two at their middle heights, 6.5 and 11.5.
             g.p.drawArc(g.box(2, 8, 14, 7), 180 * 16, 180 * 16);
             g.line(2, 6.5, 2, 11.5);
             g.line(16, 6.5, 16, 11.5);
             g.p.drawEllipse(g.box(8, 12, 14, 7));
             g.p.drawArc(g.box(8, 15.5, 14, 7), 180 * 16, 180 * 16);
             g.line(8, 15.5, 8, 19);
             g.line(22, 15.5, 22, 19);
         }},
        // reverse a payment
        {69, [](const Grid& g) {
             g.pen(2.2);
             g.line(4, 8, 20, 8);
             g.poly({{16, 4}, {20, 8}, {16, 12}});
             g.line(20, 16, 4, 16);
             g.poly({{8, 12}, {4, 16}, {8, 20}});
         }},
        // checked list
        {76, [](const Grid& g) {
             g.pen(2);
             g.poly({{2, 6}, {4, 8}, {7, 4}});
             g.poly({{2, 16}, {4, 18}, {7, 14}});
             Lines(g, 10, 21, {6.5, 16.5});
         }},
        // scan
        {96, [](const Grid& g) {
             g.pen();
             g.p.drawRoundedRect(g.box(2, 11, 20, 9), 1.5 * g.u(), 1.5 * g.u());
             g.line(3, 8, 21, 5);
             g.fill();
             g.p.drawRect(g.box(5, 15, 14, 1.8));
         }},
    };
    return glyphs;
}

// The message box's coloured icons stand at their indexes in the light strip.
bool MessageIcon(QPainter& p, QRectF r, int index) {
    // Built on the rectangle as passed, which is the whole cell and not the inner square, so the
    // coloured icons are larger than the line icons.
    const Grid white{p, r, Qt::white};
    switch (index) {
    case 2:
        Disc(p, r, QColor(80, 150, 230), QColor(30, 90, 180));
        white.text("i", 2, 2, 20, 20, 15);
        return true;
    case 27:
        Disc(p, r, QColor(110, 200, 110), QColor(40, 140, 50));
        white.pen(2.6);
        white.poly({{6.5, 12.5}, {10.5, 16.5}, {17.5, 8}});
        return true;
    case 28:
        Disc(p, r, QColor(80, 150, 230), QColor(30, 90, 180));
        white.text("?", 2, 2, 20, 20, 15);
        return true;
    case 29:
        Disc(p, r, QColor(235, 80, 70), QColor(185, 30, 30));
        white.pen(2.6);
        white.line(8, 8, 16, 16);
        white.line(16, 8, 8, 16);
        return true;
    case 30: {
        QPainterPath tri;
        // These offsets are pixels, not grid units, and would not grow with a larger cell.
        tri.moveTo(r.left() + r.width() / 2, r.top() + 2);
        tri.lineTo(r.right() - 1, r.bottom() - 2);
        tri.lineTo(r.left() + 1, r.bottom() - 2);
        tri.closeSubpath();
        p.setPen(QPen(QColor(190, 130, 0), r.width() / 24));
        p.setBrush(QColor(250, 195, 40));
        p.drawPath(tri);
        // The text box is centred at y 14 instead of 12, which moves the mark down into the wider
        // part of the triangle.
        Grid{p, r, QColor(60, 40, 0)}.text("!", 2, 5, 20, 18, 13);
        return true;
    }
    default:
        return false;
    }
}

// Images first .. first + count - 1; light: accent on the key colour, else white on black.
QImage Strip(int first, int count, bool light) {
    QImage canvas(kSize * count, kSize, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 0; i < count; ++i) {
        QRectF r(i * kSize, 0, kSize, kSize);
        // A small margin keeps the strokes off the neighbours when the strip is scaled.
        QRectF inner = r.adjusted(2, 2, -2, -2);
        // Glyphs leave pen, brush, font and, for a moment, composition mode changed; saving per
        // cell keeps that, and the clip, from reaching the next icon.
        p.save();
        p.setClipRect(r);
        // MessageIcon is called only for the light strip, and it paints as a side effect of the
        // test.
        if (!(light && MessageIcon(p, r, first + i))) {
            auto it = Glyphs().find(first + i);
            if (it != Glyphs().end()) it->second(Grid{p, inner, light ? kAccent : QColor(Qt::white)});
        }
        p.restore();
    }
    p.end();
    QImage argb = canvas.convertToFormat(QImage::Format_ARGB32);
    // Soft edges survive where alpha is 110 or more: accent at alpha 128 on white becomes about
    // (157, 172, 192). Fainter pixels turn into the key colour, as do blank cells.
    if (light) return Flatten(argb);
    QImage out(argb.size(), QImage::Format_RGB888);
    // A new QImage has undefined pixels, and the icons are partly transparent, so black has to be
    // laid down first.
    out.fill(Qt::black);
    QPainter onBlack(&out);
    // White over black turns coverage into grey: alpha 128 gives level 128, so the edges stay
    // smooth.
    onBlack.drawImage(0, 0, argb);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    // Qt needs the application object before text can be drawn with a font, as the question mark
    // and the message icons do.
    QGuiApplication app(argc, argv);
    // Without an argument the strips go to the current folder. QImage does not create folders when
    // saving, so the one named must exist.
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(".");
    struct Part {
        int first, count;
        const char* light;
        const char* dark;
    };
    // Each part starts where the one before ends: 0 + 31 = 31, 31 + 32 = 63, and 63 + 34 = 97
    // makes 96 the last index. A new index beyond that needs a larger count here as well as a
    // glyph.
    const Part parts[] = {{0, 31, "commands1.png", "commands1dark.png"},
                          {31, 32, "commands2.png", "commands2dark.png"},
                          {63, 34, "commands3.png", "commands3dark.png"}};
    bool ok = true;
    for (const Part& part : parts) {
        // &= evaluates its right side even when ok is already false, so one failed save does not
        // keep the remaining strips from being written.
        ok &= Strip(part.first, part.count, true).save(folder + "/" + part.light);
        ok &= Strip(part.first, part.count, false).save(folder + "/" + part.dark);
    }
    return ok ? 0 : 1;
}
