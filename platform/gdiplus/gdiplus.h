// The anti-aliased drawing library: Graphics on a DC or an image, pens, solid brushes, paths,
// and bitmaps loaded from and saved to PNG/JPEG files, with the flat calls the program uses
// (GdipCreateFromHDC, GdipSetSmoothingMode, GdipDeleteGraphics).
//
// 1. Coordinates are pixels; pixel centres lie on integer coordinates (the default pixel
//    offset), so a 1-pixel line at y = 5 covers row 5.
// 2. Colours are ARGB (0xAARRGGBB); Color::MakeARGB and the COLORREF helpers convert.
// 3. Every object keeps the status of its last failing call (GetLastStatus); nothing throws.
// 4. A Graphics on a DC paints through that DC (its origin and clip apply); one on an image
//    paints into the image until it is deleted.
#pragma once

#include "platform/win/gdi/gdi.h"

#include <memory>

class QImage;
class QPainter;
class QPainterPath;

namespace Gdiplus {

typedef float REAL;
typedef DWORD ARGB;
typedef int INT;

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    NotImplemented = 6,
    WrongState = 8,
    FileNotFound = 10,
    AccessDenied = 12,
    UnknownImageFormat = 13,
};

enum SmoothingMode {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    SmoothingModeAntiAlias8x8 = 5,
};

enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };

class Color {
public:
    Color() : argb_(0xFF000000) {}
    Color(BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(255, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(a, r, g, b)) {}
    Color(ARGB argb) : argb_(argb) {}
    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
        return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
    }
    ARGB GetValue() const { return argb_; }
    void SetValue(ARGB argb) { argb_ = argb; }
    BYTE GetA() const { return BYTE(argb_ >> 24); }
    BYTE GetR() const { return BYTE(argb_ >> 16); }
    BYTE GetG() const { return BYTE(argb_ >> 8); }
    BYTE GetB() const { return BYTE(argb_); }
    void SetFromCOLORREF(COLORREF c) { argb_ = MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c)); }
    COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }

private:
    ARGB argb_;
};

struct Point {
    INT X = 0, Y = 0;
};
struct PointF {
    REAL X = 0, Y = 0;
};
struct Rect {
    INT X = 0, Y = 0, Width = 0, Height = 0;
    Rect() = default;
    Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
};
struct RectF {
    REAL X = 0, Y = 0, Width = 0, Height = 0;
    RectF() = default;
    RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
};

class Pen {
public:
    explicit Pen(const Color& color, REAL width = 1.0f) : color_(color), width_(width) {}
    Status SetColor(const Color& c) {
        color_ = c;
        return Ok;
    }
    Status SetWidth(REAL w) {
        if (w < 0) return InvalidParameter;
        width_ = w;
        return Ok;
    }
    Color GetColor() const { return color_; }
    REAL GetWidth() const { return width_; }
    Status GetLastStatus() const { return Ok; }

private:
    Color color_;
    REAL width_;
};

class Brush {
public:
    virtual ~Brush() = default;
    Status GetLastStatus() const { return Ok; }
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color) : color_(color) {}
    Status SetColor(const Color& c) {
        color_ = c;
        return Ok;
    }
    Color GetColor() const { return color_; }

private:
    Color color_;
};

class GraphicsPath {
public:
    explicit GraphicsPath(FillMode mode = FillModeAlternate);
    ~GraphicsPath();
    GraphicsPath(const GraphicsPath&) = delete;
    GraphicsPath& operator=(const GraphicsPath&) = delete;
    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    Status AddLine(INT x1, INT y1, INT x2, INT y2) { return AddLine(REAL(x1), REAL(y1), REAL(x2), REAL(y2)); }
    // An arc of the ellipse in (x, y, w, h) from `start` degrees sweeping `sweep` degrees,
    // clockwise from three o'clock; it joins the figure with a line from the last point.
    Status AddArc(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
    Status AddArc(INT x, INT y, INT w, INT h, REAL start, REAL sweep) {
        return AddArc(REAL(x), REAL(y), REAL(w), REAL(h), start, sweep);
    }
    Status AddRectangle(const RectF& r);
    Status AddRectangle(const Rect& r) {
        return AddRectangle(RectF(REAL(r.X), REAL(r.Y), REAL(r.Width), REAL(r.Height)));
    }
    Status AddEllipse(REAL x, REAL y, REAL w, REAL h);
    Status AddEllipse(INT x, INT y, INT w, INT h) { return AddEllipse(REAL(x), REAL(y), REAL(w), REAL(h)); }
    Status AddPie(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
    Status StartFigure();
    Status CloseFigure();
    Status Reset();
    Status GetLastStatus() const { return Ok; }
    const QPainterPath& Path() const { return *path_; }

private:
    std::unique_ptr<QPainterPath> path_;
    bool newFigure_ = true;
};

class Image {
public:
    explicit Image(const WCHAR* file);
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    static Image* FromFile(const WCHAR* file) { return new Image(file); }
    UINT GetWidth() const;
    UINT GetHeight() const;
    Status GetLastStatus() const { return status_; }
    // Saves as PNG or JPEG, chosen by the file name's extension (".jpg"/".jpeg" is JPEG).
    Status Save(const WCHAR* file, int jpegQuality = 90) const;
    QImage& Picture() { return *image_; }
    const QImage& Picture() const { return *image_; }

protected:
    Image();
    std::unique_ptr<QImage> image_;
    Status status_ = Ok;
};

class Bitmap : public Image {
public:
    explicit Bitmap(const WCHAR* file) : Image(file) {}
    Bitmap(INT width, INT height);
    // A copy of the bitmap's pixels.
    Bitmap(HBITMAP bitmap, HPALETTE palette);
    static Bitmap* FromFile(const WCHAR* file) { return new Bitmap(file); }
    static Bitmap* FromHBITMAP(HBITMAP bitmap, HPALETTE palette) { return new Bitmap(bitmap, palette); }
    // A new GDI bitmap of the picture composed on `background`; the caller deletes it.
    Status GetHBITMAP(const Color& background, HBITMAP* out) const;
    Status GetPixel(INT x, INT y, Color* c) const;
    Status SetPixel(INT x, INT y, const Color& c);
};

class Graphics {
public:
    explicit Graphics(HDC hdc);
    explicit Graphics(Image* image);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    static Graphics* FromHDC(HDC hdc) { return new Graphics(hdc); }
    static Graphics* FromImage(Image* image) { return new Graphics(image); }

    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const { return smoothing_; }
    Status Clear(const Color& c);
    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
        return DrawLine(pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
    }
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h);
    Status DrawRectangle(const Pen* pen, INT x, INT y, INT w, INT h) {
        return DrawRectangle(pen, REAL(x), REAL(y), REAL(w), REAL(h));
    }
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h);
    Status FillRectangle(const Brush* brush, INT x, INT y, INT w, INT h) {
        return FillRectangle(brush, REAL(x), REAL(y), REAL(w), REAL(h));
    }
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h);
    Status DrawEllipse(const Pen* pen, INT x, INT y, INT w, INT h) {
        return DrawEllipse(pen, REAL(x), REAL(y), REAL(w), REAL(h));
    }
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h);
    Status FillEllipse(const Brush* brush, INT x, INT y, INT w, INT h) {
        return FillEllipse(brush, REAL(x), REAL(y), REAL(w), REAL(h));
    }
    Status DrawPie(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
    Status DrawPie(const Pen* pen, INT x, INT y, INT w, INT h, REAL start, REAL sweep) {
        return DrawPie(pen, REAL(x), REAL(y), REAL(w), REAL(h), start, sweep);
    }
    Status FillPie(const Brush* brush, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
    Status FillPie(const Brush* brush, INT x, INT y, INT w, INT h, REAL start, REAL sweep) {
        return FillPie(brush, REAL(x), REAL(y), REAL(w), REAL(h), start, sweep);
    }
    Status DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
    Status DrawPath(const Pen* pen, const GraphicsPath* path);
    Status FillPath(const Brush* brush, const GraphicsPath* path);
    Status DrawImage(Image* image, INT x, INT y);
    Status DrawImage(Image* image, INT x, INT y, INT w, INT h);
    Status DrawImage(Image* image, const Rect& r) { return DrawImage(image, r.X, r.Y, r.Width, r.Height); }
    Status GetLastStatus() const { return status_; }

private:
    QPainter* Begin(); // the painter with this object's settings, or nullptr
    void End();
    Status Fail(Status s) { return status_ = s; }

    HDC hdc_ = nullptr;
    std::unique_ptr<QPainter> own_; // on an image
    SmoothingMode smoothing_ = SmoothingModeNone;
    Status status_ = Ok;
};

struct GdiplusStartupInput {
    UINT GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

// The flat calls.
typedef Graphics GpGraphics;
typedef Status GpStatus;
GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode);
GpStatus GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode);

} // namespace Gdiplus
