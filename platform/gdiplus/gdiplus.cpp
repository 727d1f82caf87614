// The anti-aliased drawing library over QPainter (rules in gdiplus.h).
#include "platform/gdiplus/gdiplus.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/gdi_p.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace Gdiplus {
namespace {

// Color takes alpha first, QColor takes it last.
QColor ToQ(const Color& c) {
    return QColor(c.GetR(), c.GetG(), c.GetB(), c.GetA());
}

QString Path(const WCHAR* file) {
    if (!file) return QString();
    // Counts UTF-16 units up to the terminating zero, which is not part of the result.
    qsizetype n = 0;
    while (file[n]) ++n;
    return QString::fromUtf16(file, n);
}

QPen ToQPen(const Pen* pen) {
    QPen p(ToQ(pen->GetColor()));
    // Qt would draw a pen of width 0 as a hairline that ignores scaling; here it is an ordinary
    // 1-pixel pen.
    p.setWidthF(pen->GetWidth() <= 0 ? 1.0 : pen->GetWidth());
    // Qt starts with square caps, which reach beyond the end points, and bevel joins; flat caps
    // stop exactly at the end points.
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

QColor BrushColor(const Brush* b) {
    // A brush of another class than SolidBrush paints opaque black.
    auto* solid = dynamic_cast<const SolidBrush*>(b);
    return solid ? ToQ(solid->GetColor()) : QColor(0, 0, 0);
}

// Qt's angles run counter-clockwise in sixteenths of a degree; these run clockwise in degrees.
int QtAngle(REAL deg) {
    // 90 degrees become -1440. The cast drops what is smaller than a sixteenth of a degree.
    return int(-deg * 16);
}

} // namespace

// ---- Paths ----------------------------------------------------------------------------------

GraphicsPath::GraphicsPath(FillMode mode) : path_(std::make_unique<QPainterPath>()) {
    path_->setFillRule(mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
}
GraphicsPath::~GraphicsPath() = default;

// Within an open figure the last point is first joined to (x1, y1): (0,0)-(10,0) followed by
// (20,0)-(20,10) also yields the piece (10,0)-(20,0). newFigure_ decides this for lines and arcs
// alike.
Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) {
    if (newFigure_)
        path_->moveTo(x1, y1);
    else
        path_->lineTo(x1, y1);
    path_->lineTo(x2, y2);
    newFigure_ = false;
    return Ok;
}

Status GraphicsPath::AddArc(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
    // Rejected before the path is touched, so the open figure can go on.
    if (w <= 0 || h <= 0) return InvalidParameter;
    QRectF r(x, y, w, h);
    // Moves to the start of the arc; without it arcTo would draw a line from the end of the
    // previous figure, or from the origin in an empty path.
    if (newFigure_) path_->arcMoveTo(r, -start);
    // QPainterPath takes whole degrees counter-clockwise, so only the sign changes; the sixteenths
    // of QtAngle are for QPainter.
    path_->arcTo(r, -start, -sweep); // arcTo joins the previous point with a line
    newFigure_ = false;
    return Ok;
}

Status GraphicsPath::AddRectangle(const RectF& r) {
    path_->addRect(r.X, r.Y, r.Width, r.Height);
    // The rectangle is complete in itself; a following line must not be joined to its corner.
    newFigure_ = true;
    return Ok;
}

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL w, REAL h) {
    path_->addEllipse(x, y, w, h);
    newFigure_ = true;
    return Ok;
}

Status GraphicsPath::AddPie(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
    QRectF r(x, y, w, h);
    // From the centre arcTo draws the first radius and the arc, and closeSubpath adds the second
    // radius.
    path_->moveTo(r.center());
    path_->arcTo(r, -start, -sweep);
    path_->closeSubpath();
    newFigure_ = true;
    return Ok;
}

Status GraphicsPath::StartFigure() {
    newFigure_ = true;
    return Ok;
}

Status GraphicsPath::CloseFigure() {
    path_->closeSubpath();
    newFigure_ = true;
    return Ok;
}

Status GraphicsPath::Reset() {
    // Read before the path is replaced, because a new QPainterPath starts with the odd-even rule
    // and a winding path would lose its mode.
    FillMode mode = path_->fillRule() == Qt::WindingFill ? FillModeWinding : FillModeAlternate;
    path_ = std::make_unique<QPainterPath>();
    path_->setFillRule(mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    newFigure_ = true;
    return Ok;
}

// ---- Images ---------------------------------------------------------------------------------

Image::Image() : image_(std::make_unique<QImage>()) {}

Image::Image(const WCHAR* file) : image_(std::make_unique<QImage>()) {
    QImageReader reader(Path(file));
    // Applies the orientation stored in the file, so the width and height of a rotated photo can
    // be swapped against the stored pixels.
    reader.setAutoTransform(true);
    if (!reader.read(image_.get())) {
        // Reader errors other than a missing file, such as damaged data, are all reported as
        // UnknownImageFormat.
        status_ = reader.error() == QImageReader::FileNotFoundError ? FileNotFound : UnknownImageFormat;
        return;
    }
    *image_ = image_->convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

Image::~Image() = default;

UINT Image::GetWidth() const {
    return UINT(std::max(0, image_->width()));
}
UINT Image::GetHeight() const {
    return UINT(std::max(0, image_->height()));
}

Status Image::Save(const WCHAR* file, int jpegQuality) const {
    QString path = Path(file);
    if (image_->isNull() || path.isEmpty()) return InvalidParameter;
    bool jpeg = path.endsWith(".jpg", Qt::CaseInsensitive) || path.endsWith(".jpeg", Qt::CaseInsensitive);
    // JPEG has no alpha channel, hence the conversion to RGB32. Any other extension, or none,
    // gives PNG, where jpegQuality has no effect.
    bool ok = jpeg ? image_->convertToFormat(QImage::Format_RGB32).save(path, "JPEG", jpegQuality)
                   : image_->save(path, "PNG");
    return ok ? Ok : AccessDenied;
}

Bitmap::Bitmap(INT width, INT height) {
    if (width <= 0 || height <= 0) {
        status_ = InvalidParameter;
        return;
    }
    *image_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; zero makes them fully transparent.
    image_->fill(0);
}

Bitmap::Bitmap(HBITMAP bitmap, HPALETTE) {
    QImage* src = gdi::BitmapImage(bitmap);
    // The picture stays null, and GetHBITMAP, Save and the drawing calls refuse a null picture.
    if (!src) {
        status_ = InvalidParameter;
        return;
    }
    *image_ = src->convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* out) const {
    if (!out || image_->isNull()) return InvalidParameter;
    QImage composed(image_->size(), QImage::Format_RGB32);
    // rgb() sets the alpha to 255, so the background is opaque whatever alpha it came with. Black
    // at alpha 128 on white comes out as a middle grey of about 127.
    composed.fill(ToQ(background).rgb());
    QPainter p(&composed);
    p.drawImage(0, 0, *image_);
    // The painter has to be finished before the image is passed on.
    p.end();
    *out = gdi::CreateBitmapFromImage(composed);
    return *out ? Ok : OutOfMemory;
}

Status Bitmap::GetPixel(INT x, INT y, Color* c) const {
    if (!c || !image_->valid(x, y)) return InvalidParameter;
    // Pixels are stored with the colour multiplied by alpha: red 255 at alpha 128 is held as 128
    // and turned back into 255 here.
    QRgb px = qUnpremultiply(image_->pixel(x, y));
    *c = Color(BYTE(qAlpha(px)), BYTE(qRed(px)), BYTE(qGreen(px)), BYTE(qBlue(px)));
    return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& c) {
    if (!image_->valid(x, y)) return InvalidParameter;
    // The reverse of GetPixel. Low alpha loses colour precision, and a colour written with alpha 0
    // reads back as zero in all four parts.
    image_->setPixel(x, y, qPremultiply(qRgba(c.GetR(), c.GetG(), c.GetB(), c.GetA())));
    return Ok;
}

// ---- Graphics -------------------------------------------------------------------------------

Graphics::Graphics(HDC hdc) : hdc_(hdc) {
    // A bad handle is noted, not thrown. Begin and End look the DC up again for each drawing call,
    // so no pointer to it is kept here.
    if (!gdi::CheckDC(hdc)) status_ = InvalidParameter;
}

Graphics::Graphics(Image* image) {
    if (!image || image->Picture().isNull()) {
        status_ = InvalidParameter;
        return;
    }
    // The painter stays open on the picture until this object is deleted, so the image must
    // outlive it.
    own_ = std::make_unique<QPainter>(&image->Picture());
}

Graphics::~Graphics() = default;

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
    if (mode == SmoothingModeInvalid) return Fail(InvalidParameter);
    smoothing_ = mode;
    return Ok;
}

// Picks the image's painter or the DC's, saves its state and applies this object's settings. A
// non-null result has to be matched by one End, or the saved states pile up on a painter that
// other drawing shares.
QPainter* Graphics::Begin() {
    QPainter* p = nullptr;
    if (own_) {
        p = own_.get();
    } else if (HDC__* dc = gdi::CheckDC(hdc_)) {
        p = dc->Painter();
        if (dc->recorder) gdi::Record(dc, "Gdiplus(smoothing=%d)", int(smoothing_));
    }
    if (!p) return nullptr;
    // Pen, brush, transform and hints set from here on are undone by the restore in End.
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // High quality counts as anti-aliased; the default, high-speed and none modes draw hard edges.
    bool aa = smoothing_ == SmoothingModeAntiAlias || smoothing_ == SmoothingModeAntiAlias8x8 ||
              smoothing_ == SmoothingModeHighQuality;
    p->setRenderHint(QPainter::Antialiasing, aa);
    p->translate(0.5, 0.5); // pixel centres on integer coordinates
    return p;
}

// Finds the painter the same way as Begin and takes back its save.
void Graphics::End() {
    QPainter* p = own_ ? own_.get() : nullptr;
    if (!p) {
        if (HDC__* dc = gdi::CheckDC(hdc_)) p = dc->Painter();
    }
    if (p) p->restore();
}

// Ends the method that uses it, since it returns on both paths, so it has to come last. The body
// sees the painter as p, and a comma in it must stand inside parentheses, or the preprocessor
// splits the argument. Without a painter an earlier error in status_ is kept; otherwise the status
// becomes WrongState.
#define GDIPLUS_DRAW(body)                                                                                   \
    QPainter* p = Begin();                                                                                   \
    if (!p) return Fail(status_ == Ok ? WrongState : status_);                                               \
    body;                                                                                                    \
    End();                                                                                                   \
    return Ok;

Status Graphics::Clear(const Color& c) {
    QPainter* p = Begin();
    if (!p) return Fail(WrongState);
    // Replaces the pixels instead of blending, so clearing with a transparent colour really leaves
    // them transparent.
    p->setCompositionMode(QPainter::CompositionMode_Source);
    // Drops the half-pixel shift and any origin; the oversized rectangle then covers the surface
    // from its real corner, limited by the clip.
    p->resetTransform();
    p->fillRect(QRect(QPoint(-100000, -100000), QPoint(100000, 100000)), ToQ(c));
    End();
    return Ok;
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
    if (!pen) return Fail(InvalidParameter);
    // Begin's shift moves y = 5 to 5.5, so a 1-pixel pen spans 5 to 6 and fills exactly that row.
    GDIPLUS_DRAW(p->setPen(ToQPen(pen)); p->drawLine(QPointF(x1, y1), QPointF(x2, y2)))
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
    if (!pen) return Fail(InvalidParameter);
    // With x = 0 and w = 10 a 1-pixel outline lies on columns 0 and 10, one more than
    // FillRectangle covers. NoBrush keeps a brush left on the painter from filling the inside.
    GDIPLUS_DRAW(p->setPen(ToQPen(pen)); p->setBrush(Qt::NoBrush); p->drawRect(QRectF(x, y, w, h)))
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
    if (!brush) return Fail(InvalidParameter);
    // Takes back the half-pixel shift so that edges fall between pixels: x = 0 and w = 10 fill
    // columns 0 to 9, without half-covered borders when anti-aliased.
    GDIPLUS_DRAW(p->translate(-0.5, -0.5); p->fillRect(QRectF(x, y, w, h), BrushColor(brush)))
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
    if (!pen) return Fail(InvalidParameter);
    GDIPLUS_DRAW(p->setPen(ToQPen(pen)); p->setBrush(Qt::NoBrush); p->drawEllipse(QRectF(x, y, w, h)))
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
    if (!brush) return Fail(InvalidParameter);
    // NoPen keeps a pen left on the painter from adding an outline.
    GDIPLUS_DRAW(p->setPen(Qt::NoPen); p->setBrush(BrushColor(brush)); p->drawEllipse(QRectF(x, y, w, h)))
}

Status Graphics::DrawPie(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
    if (!pen) return Fail(InvalidParameter);
    // Start 0 and sweep 90 become 0 and -1440, the quarter from three o'clock down to six o'clock.
    // The outline includes both radii, unlike DrawArc.
    GDIPLUS_DRAW(p->setPen(ToQPen(pen)); p->setBrush(Qt::NoBrush);
                 p->drawPie(QRectF(x, y, w, h), QtAngle(start), QtAngle(sweep)))
}

Status Graphics::FillPie(const Brush* brush, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
    if (!brush) return Fail(InvalidParameter);
    GDIPLUS_DRAW(p->setPen(Qt::NoPen); p->setBrush(BrushColor(brush));
                 p->drawPie(QRectF(x, y, w, h), QtAngle(start), QtAngle(sweep)))
}

Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
    if (!pen) return Fail(InvalidParameter);
    GDIPLUS_DRAW(p->setPen(ToQPen(pen)); p->drawArc(QRectF(x, y, w, h), QtAngle(start), QtAngle(sweep)))
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) {
    if (!pen || !path) return Fail(InvalidParameter);
    // drawPath would also fill the path if the painter still had a brush.
    GDIPLUS_DRAW(p->setPen(ToQPen(pen)); p->setBrush(Qt::NoBrush); p->drawPath(path->Path()))
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
    if (!brush || !path) return Fail(InvalidParameter);
    // The fill rule comes from the path itself, as set by its FillMode.
    GDIPLUS_DRAW(p->fillPath(path->Path(), BrushColor(brush)))
}

Status Graphics::DrawImage(Image* image, INT x, INT y) {
    // Checked here because the size is read from the image next; a null picture has size 0 and is
    // refused by the other overload.
    if (!image) return Fail(InvalidParameter);
    return DrawImage(image, x, y, INT(image->GetWidth()), INT(image->GetHeight()));
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT w, INT h) {
    if (!image || image->Picture().isNull()) return Fail(InvalidParameter);
    // Without the shift an image drawn at its own size lands pixel on pixel and stays sharp;
    // smoothing matters when w and h scale it.
    GDIPLUS_DRAW(p->translate(-0.5, -0.5); p->setRenderHint(QPainter::SmoothPixmapTransform, true);
                 p->drawImage(QRect(x, y, w, h), image->Picture()))
}

// ---- Start-up and the flat calls ------------------------------------------------------------

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput*, GdiplusStartupOutput*) {
    // Nothing has to be started, so the token is merely a non-zero value, which GdiplusShutdown
    // ignores.
    if (token) *token = 1;
    return Ok;
}

void GdiplusShutdown(ULONG_PTR) {}

GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics) {
    if (!graphics) return InvalidParameter;
    // Tested before the object is made, so a failure leaves a null pointer and nothing to delete.
    // On success the caller owns the object and releases it with GdipDeleteGraphics.
    if (!gdi::CheckDC(hdc)) {
        *graphics = nullptr;
        return InvalidParameter;
    }
    *graphics = new Graphics(hdc);
    return Ok;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
    if (!graphics) return InvalidParameter;
    // For a Graphics on a DC this leaves the DC and its painter alone, since own_ is set just for
    // images.
    delete graphics;
    return Ok;
}

GpStatus GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode) {
    // The flat calls report a null object as InvalidParameter instead of using it.
    return graphics ? graphics->SetSmoothingMode(mode) : InvalidParameter;
}

GpStatus GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode) {
    if (!graphics || !mode) return InvalidParameter;
    *mode = graphics->GetSmoothingMode();
    return Ok;
}

} // namespace Gdiplus
