// Lines, shapes, fills and pixels with GDI's pixel rules:
// 1. A 1-pixel line from A to B sets A and leaves out B; a polyline leaves out its last point.
// 2. A rectangle (l, t, r, b) covers the pixels l..r-1 and t..b-1, border included; the border is
//    drawn with the pen inside that box, the rest filled with the brush. With the null pen the
//    filled box is one pixel smaller in width and height, as on Windows.
// 3. FillRect fills l..r-1 x t..b-1 and draws nothing when right <= left or bottom <= top; it takes
//    a system colour index + 1 in place of a brush.
// 4. Cosmetic dash patterns (width 1): dash 18/6, dot 3/3, dash-dot 9/6/3/6; wider styled pens draw
//    solid. DrawFocusRect XORs a 1-on-1-off dotted frame, so a second call removes it.
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/gdi_p.h"

#include <cmath>
#include <vector>

namespace gdi {

// A DC with no pen selected counts as having the null pen. Code that reads `dc->st.pen` must come
// after this test has returned false, because the pointer may be null otherwise.
bool IsNullPen(HDC__* dc) {
    return !dc->st.pen || dc->st.pen->Kind() == PS_NULL;
}

// Guards `dc->st.brush` as IsNullPen guards the pen: PatBlt and ApplyBrush look into the brush
// once this has returned false.
bool IsNullBrush(HDC__* dc) {
    return !dc->st.brush || dc->st.brush->style == BS_NULL;
}

// A brush flagged `dcBrush` has no fixed colour. It takes the DC's current brush colour at the
// moment of drawing, so the same handle can paint differently on two DCs. `b` must not be null.
QColor BrushColor(HDC__* dc, HBRUSH__* b) {
    return ToQColor(b->dcBrush ? dc->st.dcBrushColor : b->color);
}

// Raster operations other than XOR and NOT paint as a plain overwrite with the pen or brush
// colour.
QPainter::CompositionMode Rop2Mode(int rop2) {
    switch (rop2) {
    case R2_XORPEN:
        return QPainter::RasterOp_SourceXorDestination;
    case R2_NOT:
        return QPainter::RasterOp_NotDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// Loads the selected pen and the DC's raster operation into the painter. With the null pen it
// returns early and leaves the composition mode as it was.
void ApplyPen(HDC__* dc, QPainter* p) {
    HPEN__* pen = dc->st.pen;
    if (IsNullPen(dc)) {
        p->setPen(Qt::NoPen);
        return;
    }
    QPen qp(ToQColor(pen->dcPen ? dc->st.dcPenColor : pen->color));
    qp.setWidth(pen->width);
    // Width 0 is handled like width 1, a one-pixel line. Dash styles are honoured in this branch
    // alone.
    if (pen->width <= 1) {
        qp.setCosmetic(true);
        qp.setCapStyle(Qt::SquareCap); // both ends set; LineTo shortens the line itself
        switch (pen->Kind()) {
        case PS_DASH:
            qp.setDashPattern({18, 6});
            break;
        case PS_DOT:
            qp.setDashPattern({3, 3});
            break;
        case PS_DASHDOT:
            qp.setDashPattern({9, 6, 3, 6});
            break;
        case PS_DASHDOTDOT:
            qp.setDashPattern({9, 3, 3, 3, 3, 3});
            break;
        default:
            break;
        }
    } else {
        // The round cap and round join flags are zero in GDI, so no bit can be tested for them;
        // they are what remains when neither other flag is set.
        qp.setCapStyle((pen->style & PS_ENDCAP_FLAT)     ? Qt::FlatCap
                       : (pen->style & PS_ENDCAP_SQUARE) ? Qt::SquareCap
                                                         : Qt::RoundCap);
        qp.setJoinStyle((pen->style & PS_JOIN_MITER)   ? Qt::MiterJoin
                        : (pen->style & PS_JOIN_BEVEL) ? Qt::BevelJoin
                                                       : Qt::RoundJoin);
    }
    p->setPen(qp);
    // The mode belongs to the whole painter, not to the pen, so the interior that Ellipse,
    // RoundRect or Polygon fills in the same call is combined with it too.
    p->setCompositionMode(Rop2Mode(dc->st.rop2));
}

void ApplyBrush(HDC__* dc, QPainter* p) {
    HBRUSH__* b = dc->st.brush;
    if (IsNullBrush(dc)) {
        p->setBrush(Qt::NoBrush);
        return;
    }
    // A pattern brush whose pattern is null falls through to its colour.
    if (b->style == BS_PATTERN && !b->pattern.isNull())
        p->setBrush(QBrush(b->pattern));
    else
        p->setBrush(BrushColor(dc, b));
}

} // namespace gdi

using namespace gdi;

namespace {

// The last pixel a GDI line from a to b sets: one step short of b along the major axis.
QPoint LineEnd(QPoint a, QPoint b) {
    // `a` and `b` must differ, or the division below is 0/0; DrawGdiLine returns early for equal
    // points. From (0,0) to (10,4) x is the major axis, so x = 9 and y = round(9 * 4 / 10) = 4,
    // giving (9,4). An exact diagonal counts as x-major.
    int dx = b.x() - a.x(), dy = b.y() - a.y();
    if (std::abs(dx) >= std::abs(dy)) {
        int x = b.x() - (dx > 0 ? 1 : -1);
        int y = a.y() + int(std::lround(double(x - a.x()) * dy / dx));
        return QPoint(x, y);
    }
    int y = b.y() - (dy > 0 ? 1 : -1);
    int x = a.x() + int(std::lround(double(y - a.y()) * dx / dy));
    return QPoint(x, y);
}

// Reads the pen's width without a null test, so callers check IsNullPen first, as LineTo and
// Polyline do.
void DrawGdiLine(HDC__* dc, QPainter* p, QPoint a, QPoint b) {
    if (a == b) return;
    ApplyPen(dc, p);
    // Wide pens run the full way to `b`; the last-pixel rule is applied to one-pixel lines.
    if (dc->st.pen->width > 1) {
        p->drawLine(a, b);
        return;
    }
    // A line one step long shrinks to its start: (5,5) to (6,5) ends at (5,5), so a single point
    // is drawn.
    QPoint e = LineEnd(a, b);
    if (e == a)
        p->drawPoint(a);
    else
        p->drawLine(a, e);
}

// Normalised box of a shape call; the null pen shrinks it by one pixel.
QRect ShapeBox(HDC__* dc, int l, int t, int r, int b) {
    // Corners may come in any order; swapping them first means the null pen's shrink below takes
    // its pixel from the right and bottom edges.
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    if (IsNullPen(dc)) {
        --r;
        --b;
    }
    // The right and bottom edges are exclusive, so the differences are the size. (10,10,20,20)
    // covers pixels 10 to 19, or 10 to 18 with the null pen.
    return QRect(l, t, r - l, b - t);
}

// The pen's border inside `box` (width w bands, or a styled 1-pixel frame).
void FrameInside(HDC__* dc, QPainter* p, const QRect& box) {
    if (IsNullPen(dc) || box.isEmpty()) return;
    HPEN__* pen = dc->st.pen;
    int w = pen->width;
    if (w <= 1) {
        ApplyPen(dc, p);
        // Rectangle has left its fill brush in the painter; without this reset drawRect would fill
        // the interior again.
        p->setBrush(Qt::NoBrush);
        // QPainter's one-pixel outline reaches one pixel beyond the rectangle's width and height,
        // hence the reduction: a box 10 wide is passed as 9 and its right edge lands on the tenth
        // pixel.
        p->drawRect(box.adjusted(0, 0, -1, -1));
        return;
    }
    QColor c = ToQColor(pen->dcPen ? dc->st.dcPenColor : pen->color);
    // Caps the band at half the box, rounded up, so a thick pen fills a small box without spilling
    // out. A pen of 10 in a box 5 wide and 20 high gives min(10, 3, 10) = 3, and the left and
    // right bands meet in the middle.
    w = std::min({w, (box.width() + 1) / 2, (box.height() + 1) / 2});
    p->fillRect(QRect(box.left(), box.top(), box.width(), w), c);
    // QRect's bottom() and right() name the last pixel inside, so the band starts at that pixel -
    // w + 1: last row 9 with w = 3 gives rows 7 to 9.
    p->fillRect(QRect(box.left(), box.bottom() - w + 1, box.width(), w), c);
    p->fillRect(QRect(box.left(), box.top(), w, box.height()), c);
    p->fillRect(QRect(box.right() - w + 1, box.top(), w, box.height()), c);
}

// A pen as QPainter needs it to outline a shape inside `box` (Qt strokes centred on the path).
QRectF StrokeBox(HDC__* dc, const QRect& box) {
    if (IsNullPen(dc)) return QRectF(box);
    int w = dc->st.pen->width;
    if (w <= 1) return QRectF(box.adjusted(0, 0, -1, -1));
    // Half the stroke falls on each side of the path. A pen of 4 moves the path in by 2, so the
    // outer edge of the stroke touches the box.
    double h = w / 2.0;
    return QRectF(box).adjusted(h, h, -h, -h);
}

// Angle in degrees of the ray from the box's centre through (x, y), counter-clockwise from three
// o'clock as QPainter counts. Device y grows downwards, hence the minus sign: with the centre at
// (50,50), the point (50,0) gives 90. The distance from the centre plays no part.
double RadialAngle(const QRect& box, int x, int y) {
    QPointF c = QRectF(box).center();
    return std::atan2(-(y - c.y()), x - c.x()) * 180.0 / M_PI;
}

} // namespace

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->st.pos;
    dc->st.pos = {x, y};
    Record(dc, "MoveTo(%d,%d)", x, y);
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return FALSE;
    Record(dc, "LineTo(%d,%d)", x, y);
    QPoint a(dc->st.pos.x, dc->st.pos.y);
    // The position moves to the exact end point even when nothing is painted. The pixel this line
    // leaves out is therefore the first one the next LineTo sets, and chained lines join without a
    // gap.
    dc->st.pos = {x, y};
    if (QPainter* p = dc->Painter(); p && !IsNullPen(dc)) DrawGdiLine(dc, p, a, QPoint(x, y));
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* pt) {
    HDC__* dc = CheckDC(hdc);
    if (!dc || !pt) return FALSE;
    *pt = dc->st.pos;
    return TRUE;
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return FALSE;
    Record(dc, "Rectangle(%d,%d,%d,%d)", l, t, r, b);
    QPainter* p = dc->Painter();
    // No painter means drawing is currently dropped, which still counts as success; the call has
    // been recorded by then.
    if (!p) return TRUE;
    QRect box = ShapeBox(dc, l, t, r, b);
    // The fill covers the whole box and the border is painted over it, so this order must stay.
    if (!IsNullBrush(dc)) {
        ApplyBrush(dc, p);
        p->fillRect(box, p->brush());
    }
    FrameInside(dc, p, box);
    return TRUE;
}

BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int w, int h) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return FALSE;
    Record(dc, "RoundRect(%d,%d,%d,%d,%d,%d)", l, t, r, b, w, h);
    QPainter* p = dc->Painter();
    if (!p) return TRUE;
    QRect box = ShapeBox(dc, l, t, r, b);
    ApplyPen(dc, p);
    ApplyBrush(dc, p);
    // GDI passes the full width and height of the corner ellipse, QPainter wants radii: w = 16
    // becomes 8.
    p->drawRoundedRect(StrokeBox(dc, box), w / 2.0, h / 2.0);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int l, int t, int r, int b) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return FALSE;
    Record(dc, "Ellipse(%d,%d,%d,%d)", l, t, r, b);
    QPainter* p = dc->Painter();
    if (!p) return TRUE;
    QRect box = ShapeBox(dc, l, t, r, b);
    ApplyPen(dc, p);
    ApplyBrush(dc, p);
    p->drawEllipse(StrokeBox(dc, box));
    return TRUE;
}

// Shared body of Pie and Arc. The two points merely give directions from the centre and need not
// lie on the ellipse.
static BOOL ArcShape(HDC hdc, bool pie, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return FALSE;
    Record(dc, "%s(%d,%d,%d,%d,%d,%d,%d,%d)", pie ? "Pie" : "Arc", l, t, r, b, x1, y1, x2, y2);
    QPainter* p = dc->Painter();
    if (!p) return TRUE;
    QRect box = ShapeBox(dc, l, t, r, b);
    double a1 = RadialAngle(box, x1, y1), a2 = RadialAngle(box, x2, y2);
    double span = a2 - a1;
    // A start of 90 and an end of 0 give -90, which becomes a sweep of 270. Equal radials give 0
    // and so the full ellipse.
    if (span <= 0) span += 360; // GDI draws counter-clockwise from the start radial
    ApplyPen(dc, p);
    if (pie) {
        ApplyBrush(dc, p);
        // QPainter takes angles in sixteenths of a degree, so a sweep of 270 is passed as 4320.
        p->drawPie(StrokeBox(dc, box), int(std::lround(a1 * 16)), int(std::lround(span * 16)));
    } else {
        p->drawArc(StrokeBox(dc, box), int(std::lround(a1 * 16)), int(std::lround(span * 16)));
    }
    return TRUE;
}

BOOL Pie(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return ArcShape(hdc, true, l, t, r, b, x1, y1, x2, y2);
}

BOOL Arc(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return ArcShape(hdc, false, l, t, r, b, x1, y1, x2, y2);
}

BOOL Polygon(HDC hdc, const POINT* pts, int count) {
    HDC__* dc = CheckDC(hdc);
    if (!dc || !pts || count < 2) return FALSE;
    Record(dc, "Polygon(%d points)", count);
    QPainter* p = dc->Painter();
    if (!p) return TRUE;
    QPolygon poly;
    for (int i = 0; i < count; ++i) poly << QPoint(pts[i].x, pts[i].y);
    ApplyPen(dc, p);
    ApplyBrush(dc, p);
    // The outline is closed from the last point to the first. With the odd-even rule, areas
    // enclosed twice stay unfilled, such as the centre of a five-pointed star drawn in one stroke.
    p->drawPolygon(poly, Qt::OddEvenFill);
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* pts, int count) {
    HDC__* dc = CheckDC(hdc);
    if (!dc || !pts || count < 2) return FALSE;
    Record(dc, "Polyline(%d points)", count);
    QPainter* p = dc->Painter();
    if (!p || IsNullPen(dc)) return TRUE;
    // Each segment leaves out its end, which the next one sets as its start. The DC's current
    // position is neither used nor moved.
    for (int i = 0; i + 1 < count; ++i)
        DrawGdiLine(dc, p, QPoint(pts[i].x, pts[i].y), QPoint(pts[i + 1].x, pts[i + 1].y));
    return TRUE;
}

// A brush handle or a system colour index + 1; false for an invalid handle.
static bool FillColour(HDC__* dc, HBRUSH brush, QBrush& out) {
    auto v = reinterpret_cast<uintptr_t>(brush);
    // Values 1 to 64 are read as a colour index + 1, so 1 means index 0. A real brush handle must
    // never fall in this range, or it would be taken for a colour.
    if (v > 0 && v <= 64) {
        out = QBrush(ToQColor(SysColor(int(v) - 1)));
        return true;
    }
    auto* b = LookupAs<HBRUSH__>(brush, OBJ_BRUSH);
    if (!b) return false;
    if (b->style == BS_NULL)
        out = QBrush(Qt::NoBrush);
    else if (b->style == BS_PATTERN && !b->pattern.isNull())
        out = QBrush(b->pattern);
    else
        out = QBrush(BrushColor(dc, b));
    return true;
}

// Colour for the call record. RGB leaves the top byte zero, so 0xFFFFFFFF for a null brush cannot
// be mistaken for a colour.
static unsigned RecColour(const QBrush& b) {
    if (b.style() == Qt::NoBrush) return 0xFFFFFFFF;
    QColor c = b.color();
    return RGB(c.red(), c.green(), c.blue());
}

int FillRect(HDC hdc, const RECT* rc, HBRUSH brush) {
    HDC__* dc = CheckDC(hdc);
    QBrush b;
    if (!dc || !rc || !FillColour(dc, brush, b)) return 0;
    Record(dc, "FillRect(%d,%d,%d,%d,0x%06X)", int(rc->left), int(rc->top), int(rc->right), int(rc->bottom),
           RecColour(b));
    // Reversed edges are not swapped here as ShapeBox does for shapes; such a rectangle counts as
    // empty, and the call still reports success.
    if (rc->right <= rc->left || rc->bottom <= rc->top) return 1;
    if (QPainter* p = dc->Painter())
        p->fillRect(QRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top), b);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rc, HBRUSH brush) {
    HDC__* dc = CheckDC(hdc);
    QBrush b;
    if (!dc || !rc || !FillColour(dc, brush, b)) return 0;
    Record(dc, "FrameRect(%d,%d,%d,%d,0x%06X)", int(rc->left), int(rc->top), int(rc->right), int(rc->bottom),
           RecColour(b));
    if (rc->right <= rc->left || rc->bottom <= rc->top) return 1;
    if (QPainter* p = dc->Painter()) {
        // The frame is one pixel thick whatever pen is selected. For (0,0,10,5) it takes rows 0
        // and 4 and columns 0 and 9.
        int l = rc->left, t = rc->top, w = rc->right - rc->left, h = rc->bottom - rc->top;
        p->fillRect(QRect(l, t, w, 1), b);
        p->fillRect(QRect(l, t + h - 1, w, 1), b);
        p->fillRect(QRect(l, t, 1, h), b);
        p->fillRect(QRect(l + w - 1, t, 1, h), b);
    }
    return 1;
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
    HDC__* dc = CheckDC(hdc);
    auto* r = LookupAs<HRGN__>(rgn, OBJ_REGION);
    QBrush b;
    if (!dc || !r || !FillColour(dc, brush, b)) return FALSE;
    Record(dc, "FillRgn(0x%06X)", RecColour(b));
    if (QPainter* p = dc->Painter())
        for (const QRect& q : r->region) p->fillRect(q, b);
    return TRUE;
}

BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int w, int h) {
    HDC__* dc = CheckDC(hdc);
    auto* r = LookupAs<HRGN__>(rgn, OBJ_REGION);
    QBrush b;
    if (!dc || !r || !FillColour(dc, brush, b)) return FALSE;
    // A pixel is inner when the pixels w to its left and right and h above and below all lie in
    // the region. For a 10 x 10 region with w = 2 and h = 1 that leaves columns 2 to 7 and rows 1
    // to 8; the rest is the frame.
    QRegion inner = r->region.translated(w, 0) & r->region.translated(-w, 0) & r->region.translated(0, h) &
                    r->region.translated(0, -h);
    if (QPainter* p = dc->Painter())
        for (const QRect& q : r->region - inner) p->fillRect(q, b);
    return TRUE;
}

BOOL InvertRect(HDC hdc, const RECT* rc) {
    HDC__* dc = CheckDC(hdc);
    if (!dc || !rc) return FALSE;
    Record(dc, "InvertRect(%d,%d,%d,%d)", int(rc->left), int(rc->top), int(rc->right), int(rc->bottom));
    if (QPainter* p = dc->Painter()) {
        // XOR with white flips every colour bit, 0x123456 to 0xEDCBA9, so inverting the same
        // pixels again restores them.
        p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p->fillRect(ToQRect(*rc), QColor(255, 255, 255));
    }
    return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rc) {
    HDC__* dc = CheckDC(hdc);
    if (!dc || !rc) return FALSE;
    Record(dc, "DrawFocusRect(%d,%d,%d,%d)", int(rc->left), int(rc->top), int(rc->right), int(rc->bottom));
    QPainter* p = dc->Painter();
    if (!p || rc->right <= rc->left || rc->bottom <= rc->top) return TRUE;
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Every other pixel along the frame, walking round it from the top-left corner.
    QColor white(255, 255, 255);
    int l = rc->left, t = rc->top, r = rc->right - 1, b = rc->bottom - 1;
    // Each frame pixel must enter the ring once, since a second XOR would erase it. The sides
    // therefore skip corners already taken, and a frame one pixel high or wide is not walked back.
    // A 4 x 3 frame gives 4 + 2 + 3 + 1 = 10 pixels, of which 5 are inverted.
    std::vector<QPoint> ring;
    for (int x = l; x <= r; ++x) ring.emplace_back(x, t);
    for (int y = t + 1; y <= b; ++y) ring.emplace_back(r, y);
    if (b > t)
        for (int x = r - 1; x >= l; --x) ring.emplace_back(x, b);
    if (r > l)
        for (int y = b - 1; y > t; --y) ring.emplace_back(l, y);
    for (size_t i = 0; i < ring.size(); i += 2) p->fillRect(QRect(ring[i], QSize(1, 1)), white);
    return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return FALSE;
    Record(dc, "PatBlt(%d,%d,%d,%d,0x%08X)", x, y, w, h, unsigned(rop));
    QPainter* p = dc->Painter();
    if (!p) return TRUE;
    // A negative width or height extends the block to the left of or above (x, y).
    QRect r = QRect(x, y, w, h).normalized();
    // Black stands in for the null brush, whose pointer may be null. XOR with black changes
    // nothing, so PATINVERT needs no test of its own, while PATCOPY does.
    QColor brush = IsNullBrush(dc) ? QColor(0, 0, 0) : BrushColor(dc, dc->st.brush);
    switch (rop) {
    case PATCOPY:
        if (!IsNullBrush(dc)) p->fillRect(r, brush);
        break;
    case PATINVERT:
        p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p->fillRect(r, brush);
        break;
    case DSTINVERT:
        p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p->fillRect(r, QColor(255, 255, 255));
        break;
    case BLACKNESS:
        p->fillRect(r, QColor(0, 0, 0));
        break;
    case WHITENESS:
        p->fillRect(r, QColor(255, 255, 255));
        break;
    default:
        return FALSE;
    }
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return CLR_INVALID;
    Record(dc, "SetPixel(%d,%d,0x%06X)", x, y, color);
    QPainter* p = dc->Painter();
    // Unlike the shape calls, this reports failure when there is no painter, and SetPixelV passes
    // that on as FALSE.
    if (!p) return CLR_INVALID;
    p->fillRect(QRect(x, y, 1, 1), ToQColor(color));
    // Clearing the top byte keeps a successful result distinct from CLR_INVALID, which SetPixelV
    // relies on, even for white.
    return color & 0xFFFFFF;
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) {
    return SetPixel(hdc, x, y, color) != CLR_INVALID;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return CLR_INVALID;
    // Reading needs an image behind the DC; it does not depend on a painter being available.
    QImage* img = dc->Image();
    if (!img) return CLR_INVALID;
    // The offset turns DC coordinates into image coordinates. The bounds and clip tests both use
    // the shifted point, and the bounds test must precede pixel(), which is not valid outside the
    // image.
    QPoint d = QPoint(x, y) + dc->Offset();
    if (!img->rect().contains(d)) return CLR_INVALID;
    if (dc->HasClip() && !dc->DeviceClip().contains(d)) return CLR_INVALID;
    return FromQRgb(img->pixel(d));
}
