// Blits between DCs: BitBlt and StretchBlt with the raster operations the program uses,
// TransparentBlt with a key colour, AlphaBlend and GradientFill.
//
// 1. The source must be a memory or image DC (a picture in memory); a window DC as source fails.
// 2. A blit whose source and target are the same image copies the source part first, so
//    overlapping moves (scrolling) read the old pixels.
// 3. StretchBlt smooths only in HALFTONE mode; negative sizes mirror, as on Windows.
// 4. TransparentBlt leaves every target pixel whose source pixel has the key colour unchanged.
// 5. AlphaBlend with AC_SRC_ALPHA reads the source as premultiplied BGRA (a DIB section's bytes);
//    without it the constant alpha alone blends.
// 6. GradientFill gives the first row or column the start colour and the last the end colour.
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/gdi_p.h"

using namespace gdi;

namespace {

// The part of the source DC's image at logical (sx, sy, sw, sh), mirrored for negative sizes. A
// part that lies inside a picture other than the target's is read where it lies; any other part
// is copied first, so a move within one picture reads the old pixels (2.).
bool SourcePart(HDC__* src, HDC__* dest, int sx, int sy, int sw, int sh, QImage& out) {
    QImage* img = src ? src->Image() : nullptr;
    if (!img) return false;
    bool flipX = sw < 0, flipY = sh < 0;
    QRect r = QRect(sx, sy, sw, sh).normalized();
    if (flipX) r.translate(1, 0);
    if (flipY) r.translate(0, 1);
    r.translate(src->Offset());
    const QImage* target = dest ? dest->Image() : nullptr;
    const bool samePicture = target && target->constBits() == img->constBits();
    if (!samePicture && img->depth() == 32 && img->rect().contains(r)) {
        // Read-only: a change to the part (MERGECOPY) copies it instead of writing the source.
        const uchar* first = img->constBits() + qsizetype(r.y()) * img->bytesPerLine() + qsizetype(r.x()) * 4;
        out = QImage(first, r.width(), r.height(), img->bytesPerLine(), img->format());
    } else {
        out = img->copy(r);
    }
    if (flipX || flipY) out = out.mirrored(flipX, flipY);
    return true;
}

bool RopMode(DWORD rop, QPainter::CompositionMode& mode) {
    switch (rop) {
    case SRCCOPY:
        mode = QPainter::CompositionMode_Source;
        return true;
    case SRCPAINT:
        mode = QPainter::RasterOp_SourceOrDestination;
        return true;
    case SRCAND:
        mode = QPainter::RasterOp_SourceAndDestination;
        return true;
    case SRCINVERT:
        mode = QPainter::RasterOp_SourceXorDestination;
        return true;
    case NOTSRCCOPY:
        mode = QPainter::RasterOp_NotSource;
        return true;
    case SRCERASE:
        mode = QPainter::RasterOp_SourceAndNotDestination;
        return true;
    case NOTSRCERASE:
        mode = QPainter::RasterOp_NotSourceAndNotDestination;
        return true;
    case MERGEPAINT:
        mode = QPainter::RasterOp_NotSourceOrDestination;
        return true;
    }
    return false;
}

bool PatternOnly(DWORD rop) {
    return rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS;
}

BOOL Blit(HDC hdest, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh, DWORD rop) {
    HDC__* dest = CheckDC(hdest);
    if (!dest) return FALSE;
    if (PatternOnly(rop)) return PatBlt(hdest, x, y, w, h, rop);
    HDC__* src = CheckDC(hsrc);
    QImage part;
    if (!src || !SourcePart(src, dest, sx, sy, sw, sh, part)) return FALSE;
    if (rop == MERGECOPY) { // source AND brush
        QColor b = IsNullBrush(dest) ? QColor(0, 0, 0) : BrushColor(dest, dest->st.brush);
        QRgb m = b.rgb();
        for (int yy = 0; yy < part.height(); ++yy) {
            auto* line = reinterpret_cast<QRgb*>(part.scanLine(yy));
            for (int xx = 0; xx < part.width(); ++xx) line[xx] &= m;
        }
        rop = SRCCOPY;
    }
    QPainter::CompositionMode mode;
    if (!RopMode(rop, mode)) return FALSE;
    QPainter* p = dest->Painter();
    if (!p) return TRUE;
    if (w < 0 || h < 0) {
        part = part.mirrored(w < 0, h < 0);
        QRect r = QRect(x, y, w, h).normalized();
        x = r.x() + (w < 0 ? 1 : 0);
        y = r.y() + (h < 0 ? 1 : 0);
        w = r.width();
        h = r.height();
    }
    p->setCompositionMode(mode);
    bool smooth = dest->st.stretchMode == HALFTONE && (w != part.width() || h != part.height());
    p->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    p->drawImage(QRect(x, y, w, h), part);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    return TRUE;
}

} // namespace

BOOL BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
    if (HDC__* d = CheckDC(dest))
        Record(d, "BitBlt(%d,%d,%d,%d,%d,%d,0x%08X)", x, y, w, h, sx, sy, unsigned(rop));
    return Blit(dest, x, y, w, h, src, sx, sy, w, h, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
    if (HDC__* d = CheckDC(dest))
        Record(d, "StretchBlt(%d,%d,%d,%d,%d,%d,%d,%d,0x%08X)", x, y, w, h, sx, sy, sw, sh, unsigned(rop));
    return Blit(dest, x, y, w, h, src, sx, sy, sw, sh, rop);
}

BOOL TransparentBlt(HDC hdest, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh,
                    UINT key) {
    HDC__* dest = CheckDC(hdest);
    HDC__* src = CheckDC(hsrc);
    if (!dest || !src || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return FALSE;
    Record(dest, "TransparentBlt(%d,%d,%d,%d,%d,%d,%d,%d,0x%06X)", x, y, w, h, sx, sy, sw, sh, key);
    QImage part;
    if (!SourcePart(src, dest, sx, sy, sw, sh, part)) return FALSE;
    // An opaque source (every bitmap of ours) keeps its values as premultiplied pixels, which the
    // painter draws without converting them; the key's pixels become 0 in either format.
    part = part.convertToFormat(part.format() == QImage::Format_RGB32 ? QImage::Format_ARGB32_Premultiplied
                                                                      : QImage::Format_ARGB32);
    QRgb k = qRgb(GetRValue(key), GetGValue(key), GetBValue(key)) & 0xFFFFFF;
    for (int yy = 0; yy < part.height(); ++yy) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(yy));
        for (int xx = 0; xx < part.width(); ++xx)
            line[xx] = (line[xx] & 0xFFFFFF) == k ? 0 : (line[xx] | 0xFF000000);
    }
    if (part.width() != w || part.height() != h)
        part = part.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QPainter* p = dest->Painter();
    if (!p) return TRUE;
    p->drawImage(QPoint(x, y), part);
    return TRUE;
}

BOOL AlphaBlend(HDC hdest, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh,
                BLENDFUNCTION bf) {
    HDC__* dest = CheckDC(hdest);
    HDC__* src = CheckDC(hsrc);
    if (!dest || !src || w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || bf.BlendOp != AC_SRC_OVER) return FALSE;
    Record(dest, "AlphaBlend(%d,%d,%d,%d,%d,%d,%d,%d,%d,%d)", x, y, w, h, sx, sy, sw, sh,
           int(bf.SourceConstantAlpha), int(bf.AlphaFormat));
    QImage* img = src->Image();
    if (!img) return FALSE;
    QRect r = QRect(sx, sy, sw, sh).translated(src->Offset());
    if (!img->rect().contains(r)) return FALSE; // Windows refuses a source outside the bitmap
    QImage part;
    if (bf.AlphaFormat & AC_SRC_ALPHA) {
        QImage view(img->constBits(), img->width(), img->height(), img->bytesPerLine(),
                    QImage::Format_ARGB32_Premultiplied);
        part = view.copy(r);
    } else {
        part = img->copy(r);
    }
    QPainter* p = dest->Painter();
    if (!p) return TRUE;
    p->setOpacity(bf.SourceConstantAlpha / 255.0);
    p->setRenderHint(QPainter::SmoothPixmapTransform, sw != w || sh != h);
    p->drawImage(QRect(x, y, w, h), part);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->setOpacity(1.0);
    return TRUE;
}

BOOL GradientFill(HDC hdc, TRIVERTEX* v, ULONG nv, void* mesh, ULONG nm, ULONG mode) {
    HDC__* dc = CheckDC(hdc);
    if (!dc || !v || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)) return FALSE;
    auto* rects = static_cast<GRADIENT_RECT*>(mesh);
    for (ULONG i = 0; i < nm; ++i) {
        if (rects[i].UpperLeft >= nv || rects[i].LowerRight >= nv) return FALSE;
    }
    QPainter* p = dc->Painter();
    for (ULONG i = 0; i < nm; ++i) {
        const TRIVERTEX& a = v[rects[i].UpperLeft];
        const TRIVERTEX& b = v[rects[i].LowerRight];
        QRect r = QRect(QPoint(a.x, a.y), QPoint(b.x - 1, b.y - 1)).normalized();
        Record(dc, "GradientFill(%d,%d,%d,%d,0x%02X%02X%02X,0x%02X%02X%02X,%s)", r.left(), r.top(),
               r.right() + 1, r.bottom() + 1, a.Blue >> 8, a.Green >> 8, a.Red >> 8, b.Blue >> 8,
               b.Green >> 8, b.Red >> 8, mode == GRADIENT_FILL_RECT_H ? "H" : "V");
        if (!p || r.isEmpty()) continue;
        bool horizontal = mode == GRADIENT_FILL_RECT_H;
        int n = horizontal ? r.width() : r.height();
        // The vertex whose coordinate is smaller carries the start colour.
        const TRIVERTEX& s = (horizontal ? a.x <= b.x : a.y <= b.y) ? a : b;
        const TRIVERTEX& e = &s == &a ? b : a;
        for (int k = 0; k < n; ++k) {
            double t = n > 1 ? double(k) / (n - 1) : 0.0;
            auto mix = [&](COLOR16 c0, COLOR16 c1) { return int((c0 + (c1 - c0) * t) / 256.0 + 0.5); };
            QColor c(std::min(255, mix(s.Red, e.Red)), std::min(255, mix(s.Green, e.Green)),
                     std::min(255, mix(s.Blue, e.Blue)));
            if (horizontal)
                p->fillRect(QRect(r.left() + k, r.top(), 1, r.height()), c);
            else
                p->fillRect(QRect(r.left(), r.top() + k, r.width(), 1), c);
        }
    }
    return TRUE;
}
