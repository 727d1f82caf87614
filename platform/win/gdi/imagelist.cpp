// Image lists over QImages (rules in imagelist.h):
// 1. Each picture is stored as ARGB; with ILC_MASK its transparent pixels have alpha 0, without
//    it every pixel is opaque.
// 2. ILD_NORMAL draws on the list's background colour, or transparently when that is CLR_NONE;
//    ILD_TRANSPARENT always draws transparently.
// 3. ILD_BLEND50 (ILD_SELECTED) and ILD_BLEND25 (ILD_FOCUS) mix the visible pixels with the
//    highlight colour (or the foreground colour of ImageList_DrawEx) by half or a quarter.
// 4. ILD_MASK draws the mask: black where the picture shows, white where it is transparent.
#include "platform/win/gdi/imagelist.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/gdi_p.h"

#include <mutex>
#include <set>

// The record behind a list handle. It is no GdiObject and is tracked in this file's own set rather
// than the GDI handle table. infoImage and infoMask are bitmaps owned by the list, a cache of all
// pictures side by side that ImageList_GetImageInfo builds on demand.
struct HIMAGELIST__ {
    int cx = 16, cy = 16;
    UINT flags = 0;
    COLORREF bk = CLR_NONE;
    std::vector<QImage> images; // ARGB32, cx x cy each
    HBITMAP infoImage = nullptr, infoMask = nullptr;
};

using namespace gdi;

namespace {

// Guards the set of live lists, not their contents: Check lets go of it before its caller uses the
// record. One list must therefore not be changed or destroyed while another thread works with it.
std::mutex g_mutex;
// Built on first use, so a list created during another file's static initialisation finds the set
// ready.
std::set<HIMAGELIST>& Lists() {
    static std::set<HIMAGELIST> lists;
    return lists;
}

// Compares the pointer value without reading through it, so a handle already destroyed can be
// tested and gives nullptr.
HIMAGELIST__* Check(HIMAGELIST h) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return h && Lists().count(h) ? h : nullptr;
}

// Must follow every change to the pictures or their size, or ImageList_GetImageInfo would go on
// handing out the old strip. Handles it gave out earlier end here, so callers must not keep them
// across a change.
void DropInfo(HIMAGELIST__* l) {
    if (l->infoImage) DeleteObject(l->infoImage);
    if (l->infoMask) DeleteObject(l->infoMask);
    l->infoImage = l->infoMask = nullptr;
}

// Cuts `src` into pictures; `transparent(x, y)` tells the masked pixels.
template <class F> int AddPictures(HIMAGELIST__* l, const QImage& src, F transparent) {
    if (src.width() < l->cx || src.height() < 1) return -1;
    int first = int(l->images.size());
    // A remainder too narrow for a picture is ignored: a source 50 wide with cx 16 gives 3
    // pictures and drops 2 columns.
    int count = src.width() / l->cx;
    for (int i = 0; i < count; ++i) {
        QImage img(l->cx, l->cy, QImage::Format_ARGB32);
        // Rows below the end of a source shorter than cy are never written and stay transparent
        // because of this fill.
        img.fill(0);
        for (int y = 0; y < l->cy && y < src.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < l->cx; ++x) {
                int sx = i * l->cx + x;
                // The mask test gets the column in the whole strip, not in the picture: picture 2,
                // x 3 with cx 16 asks for column 35.
                bool masked = (l->flags & ILC_MASK) && transparent(sx, y, in[sx]);
                // The source's top byte is not used as alpha. Alpha ends up as 0 or 255, and the
                // drawing code relies on that when it tests for non-zero.
                out[x] = masked ? 0 : (in[sx] | 0xFF000000);
            }
        }
        l->images.push_back(img);
    }
    DropInfo(l);
    return first;
}

} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
    // The upper bound keeps one picture at no more than 4096 x 4096 x 4 bytes, 64 MiB. The two
    // unnamed arguments have no effect, as the vector grows by itself.
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return nullptr;
    auto* l = new HIMAGELIST__;
    l->cx = cx;
    l->cy = cy;
    l->flags = flags;
    std::lock_guard<std::mutex> lock(g_mutex);
    Lists().insert(l);
    return l;
}

BOOL ImageList_Destroy(HIMAGELIST h) {
    HIMAGELIST__* l = Check(h);
    if (!l) return FALSE;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Leaves the set before the record is freed, so Check refuses the handle from here on. The
        // block ends the lock before DeleteObject runs.
        Lists().erase(l);
    }
    DropInfo(l);
    delete l;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST h) {
    HIMAGELIST__* l = Check(h);
    return l ? int(l->images.size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST h, UINT count) {
    HIMAGELIST__* l = Check(h);
    // count is unsigned, so a caller's -1 arrives as 4294967295 and is refused here instead of
    // reaching resize.
    if (!l || count > 100000) return FALSE;
    QImage blank(l->cx, l->cy, QImage::Format_ARGB32);
    blank.fill(0);
    // Shortens the list from its end or appends fully transparent pictures; those that remain keep
    // their index.
    l->images.resize(count, blank);
    DropInfo(l);
    return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy) {
    HIMAGELIST__* l = Check(h);
    if (!l) return FALSE;
    if (cx) *cx = l->cx;
    if (cy) *cy = l->cy;
    return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST h, int cx, int cy) {
    HIMAGELIST__* l = Check(h);
    if (!l || cx <= 0 || cy <= 0) return FALSE;
    l->cx = cx;
    l->cy = cy;
    l->images.clear(); // as on Windows, a new size empties the list
    DropInfo(l);
    return TRUE;
}

int ImageList_Add(HIMAGELIST h, HBITMAP image, HBITMAP mask) {
    HIMAGELIST__* l = Check(h);
    QImage* src = BitmapImage(image);
    if (!l || !src) return -1;
    QImage* m = mask ? BitmapImage(mask) : nullptr;
    // White in the mask means transparent. Without a mask, or where the mask is smaller than the
    // image, the pixel counts as visible.
    return AddPictures(l, *src, [&](int x, int y, QRgb) {
        return m && x < m->width() && y < m->height() && (m->pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    });
}

int ImageList_AddMasked(HIMAGELIST h, HBITMAP image, COLORREF key) {
    HIMAGELIST__* l = Check(h);
    QImage* src = BitmapImage(image);
    if (!l || !src) return -1;
    // Reorders the key from COLORREF to QRgb: 0x000080FF becomes 0xFF8000. qRgb sets alpha to 255,
    // so it is masked off here and on each pixel compared.
    QRgb k = qRgb(GetRValue(key), GetGValue(key), GetBValue(key)) & 0xFFFFFF;
    return AddPictures(l, *src, [&](int, int, QRgb px) { return (px & 0xFFFFFF) == k; });
}

BOOL ImageList_Replace(HIMAGELIST h, int index, HBITMAP image, HBITMAP mask) {
    HIMAGELIST__* l = Check(h);
    if (!l || index < 0 || index >= int(l->images.size())) return FALSE;
    // Goes through a temporary list so that the new picture is cut and masked just as by
    // ImageList_Add. If the image holds several, the first is taken.
    HIMAGELIST tmp = ImageList_Create(l->cx, l->cy, l->flags, 1, 1);
    bool ok = ImageList_Add(tmp, image, mask) == 0;
    if (ok) l->images[size_t(index)] = tmp->images[0];
    ImageList_Destroy(tmp);
    DropInfo(l);
    return ok;
}

BOOL ImageList_Remove(HIMAGELIST h, int index) {
    HIMAGELIST__* l = Check(h);
    if (!l) return FALSE;
    if (index == -1) {
        l->images.clear();
    } else {
        if (index < 0 || index >= int(l->images.size())) return FALSE;
        // Later pictures move down by one, so indexes held by callers shift: after removing 1, the
        // former 2 is 1.
        l->images.erase(l->images.begin() + index);
    }
    DropInfo(l);
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST h, COLORREF color) {
    HIMAGELIST__* l = Check(h);
    if (!l) return CLR_NONE;
    COLORREF old = l->bk;
    // The cached strip never contains the background colour, so it stays valid and needs no
    // DropInfo.
    l->bk = color;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST h) {
    HIMAGELIST__* l = Check(h);
    return l ? l->bk : CLR_NONE;
}

BOOL ImageList_Draw(HIMAGELIST h, int index, HDC hdc, int x, int y, UINT style) {
    return ImageList_DrawEx(h, index, hdc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_DrawEx(HIMAGELIST h, int index, HDC hdc, int x, int y, int dx, int dy, COLORREF bk,
                      COLORREF fg, UINT style) {
    HIMAGELIST__* l = Check(h);
    HDC__* dc = CheckDC(hdc);
    if (!l || !dc || index < 0 || index >= int(l->images.size())) return FALSE;
    Record(dc, "ImageList_Draw(%d,%d,%d,0x%X)", index, x, y, style);
    QPainter* p = dc->Painter();
    // Having nothing to paint on counts as success; the call has already been recorded by then.
    if (!p) return TRUE;
    QImage img = l->images[size_t(index)];
    // dx and dy crop and never scale: with cx 16, 5 draws five columns, while 40 and 0 both draw
    // 16.
    int w = dx > 0 ? std::min(dx, l->cx) : l->cx;
    int hgt = dy > 0 ? std::min(dy, l->cy) : l->cy;
    if (style & ILD_MASK) {
        QImage mask(l->cx, l->cy, QImage::Format_RGB32);
        for (int yy = 0; yy < l->cy; ++yy)
            for (int xx = 0; xx < l->cx; ++xx)
                mask.setPixel(xx, yy, qAlpha(img.pixel(xx, yy)) ? 0xFF000000 : 0xFFFFFFFF);
        p->drawImage(QPoint(x, y), mask, QRect(0, 0, w, hgt));
        return TRUE;
    }
    if (style & (ILD_BLEND25 | ILD_BLEND50)) {
        COLORREF c = (fg == CLR_DEFAULT || fg == CLR_NONE) ? SysColor(13) : fg;
        // Half wins when both blend bits are set.
        double t = (style & ILD_BLEND50) ? 0.5 : 0.25;
        for (int yy = 0; yy < img.height(); ++yy) {
            // img shares its pixels with the stored picture until this scanLine call, which makes
            // QImage copy them. The blend therefore never reaches the list.
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(yy));
            for (int xx = 0; xx < img.width(); ++xx) {
                QRgb px = line[xx];
                if (!qAlpha(px)) continue;
                // A red of 200 mixed by a quarter with 255 is 150 + 63.75, cut to 213. Transparent
                // pixels were skipped above, so the picture's outline stays as it was.
                line[xx] = qRgba(int(qRed(px) * (1 - t) + GetRValue(c) * t),
                                 int(qGreen(px) * (1 - t) + GetGValue(c) * t),
                                 int(qBlue(px) * (1 - t) + GetBValue(c) * t), 255);
            }
        }
    }
    // CLR_DEFAULT is resolved first because the list's own colour may be CLR_NONE, which then also
    // means transparent. CLR_NONE passed by the caller overrides a list colour.
    COLORREF back = bk == CLR_DEFAULT ? l->bk : bk;
    bool transparent = (style & ILD_TRANSPARENT) || back == CLR_NONE;
    if (!transparent) p->fillRect(QRect(x, y, w, hgt), ToQColor(back));
    p->drawImage(QPoint(x, y), img, QRect(0, 0, w, hgt));
    return TRUE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST h, int index, IMAGEINFO* info) {
    HIMAGELIST__* l = Check(h);
    if (!l || !info || index < 0 || index >= int(l->images.size())) return FALSE;
    // Built once for the whole list and shared by later calls for any index until a change drops
    // it. The list keeps ownership, so callers must not delete the two bitmaps.
    if (!l->infoImage) {
        int n = int(l->images.size());
        QImage strip(l->cx * n, l->cy, QImage::Format_RGB32), mask(l->cx * n, l->cy, QImage::Format_RGB32);
        for (int i = 0; i < n; ++i)
            for (int y = 0; y < l->cy; ++y)
                for (int x = 0; x < l->cx; ++x) {
                    QRgb px = l->images[size_t(i)].pixel(x, y);
                    // Transparent pixels are black here and white in the mask, so SRCAND with the
                    // mask followed by SRCPAINT with the image leaves the destination showing
                    // through them.
                    strip.setPixel(i * l->cx + x, y, qAlpha(px) ? (px | 0xFF000000) : 0xFF000000);
                    mask.setPixel(i * l->cx + x, y, qAlpha(px) ? 0xFF000000 : 0xFFFFFFFF);
                }
        l->infoImage = CreateBitmapFromImage(strip);
        l->infoMask = CreateBitmapFromImage(mask);
    }
    info->hbmImage = l->infoImage;
    info->hbmMask = l->infoMask;
    info->Unused1 = info->Unused2 = 0;
    // The picture's place in the strip: index 2 of a 16 x 16 list is {32, 0, 48, 16}, right and
    // bottom exclusive.
    info->rcImage = RECT{index * l->cx, 0, (index + 1) * l->cx, l->cy};
    return TRUE;
}
