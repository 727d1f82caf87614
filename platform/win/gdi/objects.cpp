// GDI objects: the handle table, stock objects, fonts (with the face table), pens, brushes,
// bitmaps over QImage and regions over QRegion.
//
// 1. Fonts: a negative lfHeight is the character (em) height in pixels, a positive one the cell
//    height (ascent + descent), 0 the default of 12 pixels em; sizes are for the screen DPI.
// 2. Faces that Windows has and Linux lacks map to installed ones in exactly one table here.
// 3. Bitmaps are 32-bit RGB images whatever depth was asked; GetObject reports the asked depth
//    so that callers sizing buffers from bmBitsPixel stay consistent with GetBitmapBits.
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/gdi_p.h"
#include "platform/sys/codepage.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace gdi {
namespace {

// Protects the map alone. The objects in it are read and changed outside this lock, so holding a
// pointer from Lookup does not hold the lock.
std::mutex g_tableMutex;
// The map is built on first use, so an object registered during static initialisation of another
// file still finds it ready. It maps a handle to the same object seen as a GdiObject; a handle
// that is missing here counts as invalid everywhere in this file.
std::unordered_map<const void*, GdiObject*>& Table() {
    static std::unordered_map<const void*, GdiObject*> table;
    return table;
}

// Takes the handle out of the table before the memory goes, so a Lookup from then on returns null
// instead of a dangling pointer. The inner block ends the lock first: the mutex is not recursive,
// and a temp deleter that came back to the table would otherwise deadlock. The erased key is the
// GdiObject address, which matches the key from Make as long as GdiObject sits at the very start
// of every handle type.
void Free(GdiObject* o) {
    {
        std::lock_guard<std::mutex> lock(g_tableMutex);
        Table().erase(static_cast<void*>(o));
    }
    if (o->temp && o->tempDeleter) o->tempDeleter(o->temp);
    delete o;
}

} // namespace

GdiObject::~GdiObject() = default;

void RegisterObject(void* handle, GdiObject* obj) {
    std::lock_guard<std::mutex> lock(g_tableMutex);
    Table()[handle] = obj;
}

// Turns a handle into its object without reading through it: the pointer value is just a key.
// Null, foreign and already freed handles therefore give null rather than a crash.
GdiObject* Lookup(HGDIOBJ h) {
    if (!h) return nullptr;
    std::lock_guard<std::mutex> lock(g_tableMutex);
    auto it = Table().find(h);
    return it == Table().end() ? nullptr : it->second;
}

// Counts one more user of the object. While the count is above zero DeleteObject postpones the
// freeing, and ReleaseRef does it later, so every AddRef needs its matching ReleaseRef.
void AddRef(GdiObject* o) {
    if (o) ++o->refs;
}

// Dropping the last reference does not free by itself; the object goes only if DeleteObject was
// called meanwhile. An object that is selected, deselected and not deleted stays alive for its
// owner, and stock objects stay in any case.
void ReleaseRef(GdiObject* o) {
    if (!o) return;
    if (--o->refs <= 0 && o->deletePending && !o->stock) Free(o);
}

// A negative count means zero-terminated text; otherwise exactly count bytes are read, embedded
// zeros included. Each byte becomes one QChar, so an index into the bytes is also the index into
// the result. The buffer starts uninitialised, which is fine because the loop fills every element.
QString ToQString(const char* text, int count) {
    if (!text) return QString();
    size_t n = count < 0 ? strlen(text) : size_t(count);
    QString s(qsizetype(n), Qt::Uninitialized);
    QChar* out = s.data();
    for (size_t i = 0; i < n; ++i) out[i] = QChar(cp1252::ToUnicode((unsigned char)text[i]));
    return s;
}

// COLORREF keeps red in the lowest byte (0x00BBGGRR) while QRgb keeps it above green and blue
// (0xAARRGGBB), so values must go through these helpers and not be passed across as numbers:
// 0x0000FF is red here and blue there.
QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
// Drops the alpha byte: opaque red 0xFFFF0000 becomes 0x000000FF.
COLORREF FromQRgb(QRgb rgb) {
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}
// A RECT excludes its right and bottom edges, a QRect built from two points includes them, hence
// the minus one: left 10, right 20 gives columns 10 to 19, width 10. GetRgnBox does the reverse.
QRect ToQRect(const RECT& rc) {
    return QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
}

// ---- Fonts ----------------------------------------------------------------------------------

namespace {

// Remembers each answer for the life of the process, so the font database is asked once per
// family. A font installed later is not noticed.
bool FamilyInstalled(const QString& family) {
    static std::mutex m;
    static std::unordered_map<std::string, bool> cache;
    std::lock_guard<std::mutex> lock(m);
    auto key = family.toStdString();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    bool has = QFontDatabase::hasFamily(family);
    cache[key] = has;
    return has;
}

// The sans face that stands in for the Windows user-interface faces.
const char* SansFace() {
    // Chosen once, in order of preference. The last name is not checked for; Qt's font matching
    // resolves it to some sans face.
    static const char* face = FamilyInstalled("Liberation Sans") ? "Liberation Sans"
                              : FamilyInstalled("DejaVu Sans")   ? "DejaVu Sans"
                                                                 : "Sans Serif";
    return face;
}

} // namespace

// Finds the first table entry that matches without regard to case; a null target means SansFace.
// An empty name has its own entry, so a LOGFONT without a face also gets the sans face. An
// unlisted name is returned unchanged and left to Qt's font matching.
std::string MapFaceName(const std::string& face) {
    struct Entry {
        const char* windows;
        const char* linux; // nullptr: the sans face
    };
    static const Entry table[] = {
        {"Segoe UI", nullptr},
        {"MS Shell Dlg", nullptr},
        {"MS Shell Dlg 2", nullptr},
        {"Tahoma", nullptr},
        {"MS Sans Serif", nullptr},
        {"Microsoft Sans Serif", nullptr},
        {"Verdana", nullptr},
        {"Calibri", nullptr},
        {"System", nullptr},
        {"", nullptr},
        {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"},
        {"Consolas", "Liberation Mono"},
        {"Lucida Console", "Liberation Mono"},
    };
    for (const auto& e : table) {
        if (cp1252::CompareNoCase(face, e.windows) == 0) return e.linux ? e.linux : SansFace();
    }
    return face;
}

QFont MakeQFont(const LOGFONT& lf) {
    QFont f;
    // One byte longer than lfFaceName, so a name that fills the whole field without a terminator
    // still ends in zero.
    char face[LF_FACESIZE + 1] = {};
    memcpy(face, lf.lfFaceName, LF_FACESIZE);
    f.setFamily(QString::fromStdString(cp1252::ToUtf8(MapFaceName(face))));
    f.setStyleHint(QFont::SansSerif);
    // The high four bits hold the family and the low two the pitch; either one asking for fixed
    // width is enough. The hint matters when the named face is not available and Qt has to pick
    // another.
    if ((lf.lfPitchAndFamily & 0xF0) == FF_MODERN || (lf.lfPitchAndFamily & 3) == FIXED_PITCH)
        f.setStyleHint(QFont::Monospace);
    int h = lf.lfHeight;
    // The starting em size in pixels: -11 gives 11, 0 gives 12, and 16 gives 16 until the cell
    // height check below. Only positive heights go through that check.
    int px = h < 0 ? -h : (h == 0 ? 12 : h);
    f.setPixelSize(px > 0 ? px : 1);
    if (h > 0) {
        // A positive height is the cell height: shrink the em until ascent + descent fit.
        QFontMetrics m(f);
        // Scales the em by wanted height over measured height, rounded. For example, if a request
        // for 16 measures 19 high, 16 * 16 / 19 + 0.5 is 13.97, so the em becomes 13 pixels. A
        // face that already fits is not enlarged.
        if (m.height() > h) f.setPixelSize(std::max(1, int(px * double(h) / m.height() + 0.5)));
    }
    // FW_DONTCARE is zero and would otherwise be clamped to 100, the thinnest weight, instead of
    // normal.
    int w = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : int(lf.lfWeight);
    f.setWeight(QFont::Weight(std::clamp(w, 100, 900)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    // GDI text output applies no pair kerning by default; leaving it on would shift characters
    // against the widths callers expect.
    f.setKerning(false);
    if (lf.lfQuality == NONANTIALIASED_QUALITY) f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

} // namespace gdi

using namespace gdi;

// Gives the font a serial number that is not reused, unlike its address: a new font may land where
// a deleted one was, yet its id differs. The counter is atomic, so fonts may be created on several
// threads at once.
HFONT__::HFONT__() : GdiObject(OBJ_FONT) {
    static std::atomic<uint64_t> next{1};
    id = next++;
}

// Built on first use and then kept, so it has to be called after `font` is set, as MakeFont does;
// an earlier call would keep the metrics of the default font.
const QFontMetrics& HFONT__::Metrics() {
    if (!metrics) metrics = std::make_unique<QFontMetrics>(font);
    return *metrics;
}

// Fills the record once. A nonzero tmHeight marks it as done, so all later calls return the stored
// values, and changes to `lf` or `font` after the first call would not show.
const TEXTMETRIC& HFONT__::Tm() {
    if (tm.tmHeight) return tm;
    const QFontMetrics& m = Metrics();
    tm.tmAscent = m.ascent();
    tm.tmDescent = m.descent();
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // The part of the cell that exceeds the em: a cell of 15 pixels for a 12 pixel font gives 3.
    // It is held at zero for faces whose ascent plus descent is smaller than the em.
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - font.pixelSize());
    tm.tmExternalLeading = std::max(0, m.leading());
    // The average width as dialog units measure it: the mean of the 52 Latin letters.
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Dividing by 26 gives twice the mean, and adding one before halving rounds it: 338 pixels for
    // the 52 letters is 13, then 14 / 2 = 7 for a mean of 6.5.
    tm.tmAveCharWidth = (m.horizontalAdvance(letters) / 26 + 1) / 2;
    tm.tmMaxCharWidth = m.maxWidth();
    tm.tmWeight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = ScreenDpi();
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic;
    tm.tmUnderlined = lf.lfUnderline;
    tm.tmStruckOut = lf.lfStrikeOut;
    bool fixed = QFontInfo(font).fixedPitch();
    // Despite its name, TMPF_FIXED_PITCH is set for variable-width fonts; that is the Windows
    // convention, and callers test for it that way round.
    tm.tmPitchAndFamily =
        BYTE((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE | (fixed ? FF_MODERN : FF_SWISS));
    tm.tmCharSet = lf.lfCharSet;
    return tm;
}

namespace {

// Last step in creating any object here: without registration Lookup would reject the handle. The
// object's own address serves as the handle, which is what Free later erases.
template <class T> T* Make(T* o) {
    RegisterObject(static_cast<void*>(o), o);
    return o;
}

HFONT MakeFont(const LOGFONT& lf, bool stock = false) {
    auto* f = new HFONT__;
    f->lf = lf;
    // The name is cut to fit before MakeQFont reads it, and the corrected copy is what GetObject
    // hands back. The caller's LOGFONT is not needed afterwards.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    f->font = MakeQFont(f->lf);
    f->stock = stock;
    return Make(f);
}

HPEN MakePen(UINT style, int width, COLORREF color, bool stock = false) {
    auto* p = new HPEN__;
    p->style = style;
    // Width zero means one pixel in GDI, and negative widths are treated the same.
    p->width = width < 1 ? 1 : width;
    // Keeps the 24 colour bits and drops the top byte, where COLORREF carries palette flags:
    // 0x02FF0000 is stored as 0xFF0000. MakeBrush does the same.
    p->color = color & 0xFFFFFF;
    p->stock = stock;
    return Make(p);
}

HBRUSH MakeBrush(UINT style, COLORREF color, bool stock = false) {
    auto* b = new HBRUSH__;
    b->style = style;
    b->color = color & 0xFFFFFF;
    b->stock = stock;
    return Make(b);
}

LOGFONT StockLogFont(LONG height, LONG weight, const char* face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = ANSI_CHARSET;
    // The structure starts zeroed and the last byte is not written, so the name stays terminated
    // even when it is cut.
    strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

} // namespace

// The first call, for whichever index, builds the entire set, fonts included, so a QGuiApplication
// must exist even when just a brush is wanted. call_once makes other threads wait until the table
// is complete. Callers share these handles and need not delete them.
HGDIOBJ GetStockObject(int index) {
    static std::once_flag once;
    static HGDIOBJ stock[20] = {};
    std::call_once(once, [] {
        stock[WHITE_BRUSH] = MakeBrush(BS_SOLID, 0xFFFFFF, true);
        stock[LTGRAY_BRUSH] = MakeBrush(BS_SOLID, 0xC0C0C0, true);
        stock[GRAY_BRUSH] = MakeBrush(BS_SOLID, 0x808080, true);
        stock[DKGRAY_BRUSH] = MakeBrush(BS_SOLID, 0x404040, true);
        stock[BLACK_BRUSH] = MakeBrush(BS_SOLID, 0x000000, true);
        stock[NULL_BRUSH] = MakeBrush(BS_NULL, 0, true);
        stock[WHITE_PEN] = MakePen(PS_SOLID, 1, 0xFFFFFF, true);
        stock[BLACK_PEN] = MakePen(PS_SOLID, 1, 0x000000, true);
        stock[NULL_PEN] = MakePen(PS_NULL, 1, 0, true);
        stock[OEM_FIXED_FONT] = MakeFont(StockLogFont(-12, FW_NORMAL, "Courier New"), true);
        // Aliases share one handle, so comparing two of these fonts by handle finds them equal.
        stock[ANSI_FIXED_FONT] = stock[OEM_FIXED_FONT];
        stock[SYSTEM_FIXED_FONT] = stock[OEM_FIXED_FONT];
        stock[ANSI_VAR_FONT] = MakeFont(StockLogFont(-11, FW_NORMAL, "MS Sans Serif"), true);
        stock[SYSTEM_FONT] = MakeFont(StockLogFont(-12, FW_BOLD, "System"), true);
        stock[DEVICE_DEFAULT_FONT] = stock[SYSTEM_FONT];
        stock[DEFAULT_GUI_FONT] = MakeFont(StockLogFont(-11, FW_NORMAL, "MS Shell Dlg"), true);
        // Separate objects, not aliases of WHITE_BRUSH and BLACK_PEN: on Windows their colour
        // comes from the DC, and the flag is what tells them from plain ones of equal style and
        // colour.
        auto* dcb = static_cast<HBRUSH__*>(MakeBrush(BS_SOLID, 0xFFFFFF, true));
        dcb->dcBrush = true;
        stock[DC_BRUSH] = dcb;
        auto* dcp = static_cast<HPEN__*>(MakePen(PS_SOLID, 1, 0, true));
        dcp->dcPen = true;
        stock[DC_PEN] = dcp;
    });
    // Indices that were not filled above give null, just like those out of range.
    return index >= 0 && index < 20 ? stock[index] : nullptr;
}

// Stock objects report success and stay. An object still referenced is only marked, and ReleaseRef
// frees it when the count reaches zero; until then its handle remains valid in the table. A second
// delete after the freeing finds nothing and returns FALSE.
BOOL DeleteObject(HGDIOBJ h) {
    GdiObject* o = Lookup(h);
    if (!o) return FALSE;
    if (o->stock) return TRUE;
    if (o->refs > 0) {
        o->deletePending = true; // freed when the last DC lets go of it
        return TRUE;
    }
    Free(o);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ h) {
    // The DC test comes first, and `type` is read only after CheckDC has accepted the handle.
    // Everything else is resolved through the table, with 0 for an unknown handle.
    if (CheckDC(static_cast<HDC>(h)))
        return static_cast<HDC>(h)->type == HDC__::Type::Memory ? OBJ_MEMDC : OBJ_DC;
    GdiObject* o = Lookup(h);
    return o ? o->kind : 0;
}

int GetObject(HGDIOBJ h, int size, LPVOID out) {
    GdiObject* o = Lookup(h);
    if (!o) return 0;
    // Shared answer for all kinds: a null buffer asks for the size needed, a buffer that is too
    // small gets nothing and 0, otherwise the record is copied and its size returned.
    auto copy = [&](const void* src, int n) {
        if (!out) return n;
        if (size < n) return 0;
        memcpy(out, src, size_t(n));
        return n;
    };
    switch (o->kind) {
    case OBJ_FONT:
        return copy(&static_cast<HFONT__*>(o)->lf, int(sizeof(LOGFONT)));
    case OBJ_PEN: {
        auto* p = static_cast<HPEN__*>(o);
        LOGPEN lp{p->style, POINT{p->width, 0}, p->color};
        return copy(&lp, int(sizeof lp));
    }
    case OBJ_BRUSH: {
        auto* b = static_cast<HBRUSH__*>(o);
        LOGBRUSH lb{b->style, b->color, 0};
        return copy(&lb, int(sizeof lb));
    }
    case OBJ_BITMAP: {
        auto* b = static_cast<HBITMAP__*>(o);
        BITMAP bm{};
        bm.bmWidth = b->image.width();
        bm.bmHeight = b->image.height();
        // Two depths are told apart: monochrome and 32. A bitmap asked for with 24 bits reports
        // 32, and its row size of width * 4 is what GetBitmapBits delivers.
        bm.bmBitsPixel = WORD(b->bitsPixel == 1 ? 1 : 32);
        bm.bmPlanes = 1;
        // Monochrome rows are counted in 16-bit words: width 17 gives (17 + 15) / 16 = 2 words, 4
        // bytes.
        bm.bmWidthBytes = b->bitsPixel == 1 ? ((bm.bmWidth + 15) / 16) * 2 : bm.bmWidth * 4;
        bm.bmBits = b->dibSection ? static_cast<void*>(b->image.bits()) : nullptr;
        // The longer record goes out only if the buffer holds it; a caller passing a plain BITMAP
        // gets the short one. The height is negative because the rows run top-down.
        if (b->dibSection && out && size >= int(sizeof(DIBSECTION))) {
            DIBSECTION ds{};
            ds.dsBm = bm;
            ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
            ds.dsBmih.biWidth = bm.bmWidth;
            ds.dsBmih.biHeight = -bm.bmHeight;
            ds.dsBmih.biPlanes = 1;
            ds.dsBmih.biBitCount = 32;
            return copy(&ds, int(sizeof ds));
        }
        return copy(&bm, int(sizeof bm));
    }
    }
    return 0;
}

// ---- Fonts ----------------------------------------------------------------------------------

HFONT CreateFontIndirect(const LOGFONT* lf) {
    return lf ? MakeFont(*lf) : nullptr;
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = BYTE(italic);
    lf.lfUnderline = BYTE(underline);
    lf.lfStrikeOut = BYTE(strikeOut);
    lf.lfCharSet = BYTE(charSet);
    lf.lfOutPrecision = BYTE(outPrecision);
    lf.lfClipPrecision = BYTE(clipPrecision);
    lf.lfQuality = BYTE(quality);
    lf.lfPitchAndFamily = BYTE(pitchAndFamily);
    // Without a face the name stays empty, and MapFaceName turns that into the sans face.
    if (face) strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return MakeFont(lf);
}

// ---- Pens and brushes -----------------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color) {
    // Dashed, dotted, null and inside-frame styles pass; the user-defined and alternate styles
    // have higher values and are refused here, but ExtCreatePen takes them.
    if ((style & PS_STYLE_MASK) > PS_INSIDEFRAME) return nullptr;
    return MakePen(UINT(style), width, color);
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
    return lp ? CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor) : nullptr;
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD, const DWORD*) {
    if (!lb) return nullptr;
    // The style is stored with all its bits, so cap and join flags stay in the pen. The colour of
    // a null brush carries no meaning and is replaced by 0.
    return MakePen(style, int(width), lb->lbStyle == BS_NULL ? 0 : lb->lbColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return MakeBrush(BS_SOLID, color);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return nullptr;
    // Hands out the shared stock brush instead of a new object; a caller that deletes it does no
    // harm, since DeleteObject leaves stock objects alone.
    if (lb->lbStyle == BS_NULL) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    return MakeBrush(BS_SOLID, lb->lbColor);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    auto* bmp = LookupAs<HBITMAP__>(bitmap, OBJ_BITMAP);
    if (!bmp) return nullptr;
    HBRUSH b = MakeBrush(BS_PATTERN, 0);
    // A deep copy, so later drawing into the bitmap does not alter the brush and the caller may
    // delete the bitmap at once. It also keeps the bitmap's QImage unshared: a shared one would
    // move to a new buffer at its next write, away from the pointer CreateDIBSection gave out.
    b->pattern = bmp->image.copy();
    return b;
}

// ---- Bitmaps --------------------------------------------------------------------------------

// A bitmap record holding `image` (RGB32), or null for a size Windows would refuse.
static HBITMAP AdoptImage(QImage image, int bits) {
    // A null image also arrives here when a conversion failed, so callers need no check of their
    // own.
    if (image.isNull() || image.width() > 32767 || image.height() > 32767) return nullptr;
    auto* b = new HBITMAP__;
    b->image = std::move(image);
    b->bitsPixel = bits;
    return Make(b);
}

static HBITMAP MakeBitmap(int w, int h, int bits) {
    // Sizes are tested before the allocation. QImage reports a failed allocation as a null image,
    // and its fresh memory is uninitialised, hence the fill.
    if (w <= 0 || h <= 0 || w > 32767 || h > 32767) return nullptr;
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull()) return nullptr;
    image.fill(Qt::black);
    return AdoptImage(std::move(image), bits);
}

// The DC plays no part: the result has 32 bits and starts black.
HBITMAP CreateCompatibleBitmap(HDC, int w, int h) {
    return MakeBitmap(w, h, 32);
}

HBITMAP CreateBitmap(int w, int h, UINT, UINT bitsPerPixel, const void* bits) {
    HBITMAP b = MakeBitmap(w, h, bitsPerPixel == 1 ? 1 : 32);
    if (!b || !bits) return b;
    if (bitsPerPixel == 32) {
        SetBitmapBits(b, DWORD(w * h * 4), bits);
    } else if (bitsPerPixel == 1) {
        // Source rows are padded to 16 bits and the leftmost pixel is the highest bit. With w = 10
        // a row takes 2 bytes, and pixel 9 is byte 1, bit 7 - 1 = 6. Set bits become white, clear
        // ones black.
        int stride = ((w + 15) / 16) * 2;
        const auto* p = static_cast<const unsigned char*>(bits);
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(b->image.scanLine(y));
            for (int x = 0; x < w; ++x)
                line[x] = (p[y * stride + x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFFFF : 0xFF000000;
        }
    }
    return b;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
    if (!info) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // The sign of the height is dropped for the size: -480 and 480 both make 480 rows.
    HBITMAP b = MakeBitmap(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight, 32);
    if (!b) return nullptr;
    b->dibSection = true;
    // Callers get the image buffer itself: rows run top-down, 4 bytes per pixel (B, G, R, A).
    b->image.fill(0xFF000000);
    // This pointer belongs to the bitmap and lasts until it is freed. It stays the live pixel
    // buffer while no other QImage shares the data, because writing to a shared QImage detaches
    // it.
    if (bits) *bits = b->image.bits();
    return b;
}

// Copies whole rows from the top, then part of a row if the size runs out. With 3 pixels per row
// (12 bytes) and size 20, row 0 gives 12 bytes and row 1 gives 8. Returns the bytes copied.
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
    auto* b = LookupAs<HBITMAP__>(bitmap, OBJ_BITMAP);
    if (!b || !bits || size <= 0) return 0;
    int rowBytes = b->image.width() * 4;
    LONG total = std::min<LONG>(size, rowBytes * b->image.height());
    auto* out = static_cast<unsigned char*>(bits);
    for (LONG done = 0, y = 0; done < total; ++y) {
        LONG n = std::min<LONG>(rowBytes, total - done);
        memcpy(out + done, b->image.constScanLine(y), size_t(n));
        done += n;
    }
    return total;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
    auto* b = LookupAs<HBITMAP__>(bitmap, OBJ_BITMAP);
    if (!b || !bits) return 0;
    int rowBytes = b->image.width() * 4;
    LONG total = std::min<LONG>(LONG(size), rowBytes * b->image.height());
    const auto* in = static_cast<const unsigned char*>(bits);
    for (LONG done = 0, y = 0; done < total; ++y) {
        LONG n = std::min<LONG>(rowBytes, total - done);
        auto* line = b->image.scanLine(y);
        memcpy(line, in + done, size_t(n));
        auto* px = reinterpret_cast<QRgb*>(line);
        // Callers often leave the fourth byte zero, while Format_RGB32 expects 0xFF there. The
        // loop covers the whole pixels of this piece.
        for (int x = 0; x < n / 4; ++x) px[x] |= 0xFF000000; // the image stays opaque RGB
        done += n;
    }
    return total;
}

// Rows of a DIB: 24 or 32 bits, bottom-up for a positive height, each row padded to 4 bytes.
static bool DibLayout(const BITMAPINFOHEADER& h, int& bpp, int& stride, bool& bottomUp) {
    bpp = h.biBitCount;
    if ((bpp != 24 && bpp != 32) || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS))
        return false;
    // Rounds the row up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // units, 12 bytes for 9 bytes of colour.
    stride = ((h.biWidth * bpp + 31) / 32) * 4;
    bottomUp = h.biHeight > 0;
    return true;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT) {
    auto* b = LookupAs<HBITMAP__>(bitmap, OBJ_BITMAP);
    if (!b || !info) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    // The usual first call of two: the caller learns the size, allocates biSizeImage bytes and
    // calls again with the same header. A depth already set is kept, so 10 x 10 at 24 bits reports
    // 32 * 10 = 320 bytes.
    if (h.biBitCount == 0 || !bits) {
        // Fill in the header only.
        h.biWidth = b->image.width();
        h.biHeight = b->image.height();
        h.biPlanes = 1;
        if (h.biBitCount == 0) h.biBitCount = 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(((h.biWidth * h.biBitCount + 31) / 32) * 4 * h.biHeight);
        return int(b->image.height());
    }
    int bpp, stride;
    bool bottomUp;
    if (!DibLayout(h, bpp, stride, bottomUp)) return 0;
    // The smaller of the header's and the bitmap's size wins on both axes, so neither side is
    // overrun. The stride still follows the header's width, and bytes beyond the copied pixels are
    // left as they were.
    int height = std::min<int>(std::abs(h.biHeight), b->image.height());
    int width = std::min<int>(h.biWidth, b->image.width());
    auto* out = static_cast<unsigned char*>(bits);
    int done = 0;
    // `start` counts DIB rows, not image rows: in a bottom-up DIB of height 100, row 0 is image
    // row 99. The output begins at the buffer's start whatever `start` is, so a caller can fetch
    // bands into one small buffer. The result is the number of rows copied.
    for (UINT row = start; row < start + lines && int(row) < height; ++row, ++done) {
        int y = bottomUp ? height - 1 - int(row) : int(row); // image row of this DIB row
        const auto* px = reinterpret_cast<const QRgb*>(b->image.constScanLine(y));
        unsigned char* o = out + size_t(row - start) * size_t(stride);
        for (int x = 0; x < width; ++x) {
            o[x * (bpp / 8) + 0] = uchar(qBlue(px[x]));
            o[x * (bpp / 8) + 1] = uchar(qGreen(px[x]));
            o[x * (bpp / 8) + 2] = uchar(qRed(px[x]));
            if (bpp == 32) o[x * 4 + 3] = 0;
        }
    }
    return done;
}

// The mirror of GetDIBits, with the same row order, clipping and band rules: the first row of
// `bits` is DIB row `start`.
int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT) {
    auto* b = LookupAs<HBITMAP__>(bitmap, OBJ_BITMAP);
    if (!b || !info || !bits) return 0;
    int bpp, stride;
    bool bottomUp;
    if (!DibLayout(info->bmiHeader, bpp, stride, bottomUp)) return 0;
    int height = std::min<int>(std::abs(info->bmiHeader.biHeight), b->image.height());
    int width = std::min<int>(info->bmiHeader.biWidth, b->image.width());
    const auto* in = static_cast<const unsigned char*>(bits);
    int done = 0;
    for (UINT row = start; row < start + lines && int(row) < height; ++row, ++done) {
        int y = bottomUp ? height - 1 - int(row) : int(row);
        auto* px = reinterpret_cast<QRgb*>(b->image.scanLine(y));
        const unsigned char* i = in + size_t(row - start) * size_t(stride);
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = i + x * (bpp / 8);
            // The bytes come as blue, green, red. qRgb sets the alpha to 0xFF, so the fourth byte
            // of a 32-bit source is ignored.
            px[x] = qRgb(p[2], p[1], p[0]);
        }
    }
    return done;
}

// The optional physical size is not stored, so a valid bitmap reports 0 x 0, which Windows also
// does when none was set.
BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size) {
    if (!LookupAs<HBITMAP__>(bitmap, OBJ_BITMAP) || !size) return FALSE;
    *size = SIZE{0, 0};
    return TRUE;
}

namespace gdi {

// Lends the bitmap's own image: painting through the pointer changes the bitmap, and the pointer
// dies with it.
QImage* BitmapImage(HBITMAP bitmap) {
    auto* b = LookupAs<HBITMAP__>(bitmap, OBJ_BITMAP);
    return b ? &b->image : nullptr;
}

HBITMAP CreateBitmapFromImage(const QImage& image) {
    if (image.isNull()) return nullptr;
    // Transparent pixels of a picture become black, as a 24-bit bitmap would hold them.
    return AdoptImage(image.convertToFormat(QImage::Format_RGB32), 32);
}

} // namespace gdi

// ---- Regions --------------------------------------------------------------------------------

static HRGN MakeRegion(const QRegion& r) {
    auto* rg = new HRGN__;
    rg->region = r;
    return Make(rg);
}

// Right and bottom are excluded: (0, 0, 10, 10) covers pixels 0 to 9. Corners given in reverse
// order are swapped by normalized(), and equal ones give an empty region, not a null handle.
HRGN CreateRectRgn(int l, int t, int r, int b) {
    return MakeRegion(QRegion(QRect(QPoint(l, t), QPoint(r - 1, b - 1)).normalized()));
}
HRGN CreateRectRgnIndirect(const RECT* rc) {
    return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr;
}
HRGN CreateEllipticRgn(int l, int t, int r, int b) {
    return MakeRegion(QRegion(QRect(QPoint(l, t), QPoint(r - 1, b - 1)), QRegion::Ellipse));
}

HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
    // The corners are quarter ellipses of w x h; the body is the union of two crossing bands.
    QRect box(QPoint(l, t), QPoint(r - 2, b - 2)); // Windows leaves out the last row and column
    // Too small a box still yields a valid, empty region, so null does not have to be handled for
    // it.
    if (box.isEmpty()) return MakeRegion(QRegion());
    // Keeps the corner ellipses at least one pixel in size and no larger than the box, so they
    // cannot stick out of it.
    w = std::min(std::max(w, 1), box.width());
    h = std::min(std::max(h, 1), box.height());
    // For l = 0, r = 101, w = 20 the box spans columns 0 to 99 and this band 10 to 89. The
    // right-hand ellipses start at 99 - 20 + 1 = 80, since right() is the last column inside.
    QRegion rg(box.adjusted(w / 2, 0, -(w / 2), 0));
    rg |= QRegion(box.adjusted(0, h / 2, 0, -(h / 2)));
    rg |= QRegion(QRect(box.left(), box.top(), w, h), QRegion::Ellipse);
    rg |= QRegion(QRect(box.right() - w + 1, box.top(), w, h), QRegion::Ellipse);
    rg |= QRegion(QRect(box.left(), box.bottom() - h + 1, w, h), QRegion::Ellipse);
    rg |= QRegion(QRect(box.right() - w + 1, box.bottom() - h + 1, w, h), QRegion::Ellipse);
    return MakeRegion(rg);
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode) {
    if (!pts || count < 3) return nullptr;
    QPolygon poly;
    for (int i = 0; i < count; ++i) poly << QPoint(pts[i].x, pts[i].y);
    // Any mode other than WINDING is taken as alternate filling, where self-overlapping parts
    // become holes.
    return MakeRegion(QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

// Classifies by the rectangles QRegion needs: none, one or several. A union that happens to form
// one rectangle counts as simple again.
static int RgnType(const QRegion& r) {
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    auto* d = LookupAs<HRGN__>(dest, OBJ_REGION);
    auto* a = LookupAs<HRGN__>(src1, OBJ_REGION);
    auto* b = LookupAs<HRGN__>(src2, OBJ_REGION);
    // The destination must already exist, as its contents are replaced, and the second source may
    // be missing for RGN_COPY alone.
    if (!d || !a || (mode != RGN_COPY && !b)) return ERROR;
    // The result is built apart and stored at the end, so the destination may also be a source,
    // and an unknown mode leaves it untouched.
    QRegion r;
    switch (mode) {
    case RGN_AND:
        r = a->region & b->region;
        break;
    case RGN_OR:
        r = a->region | b->region;
        break;
    case RGN_XOR:
        r = a->region ^ b->region;
        break;
    case RGN_DIFF:
        r = a->region - b->region;
        break;
    case RGN_COPY:
        r = a->region;
        break;
    default:
        return ERROR;
    }
    d->region = r;
    return RgnType(r);
}

// Replaces the area inside the existing object, so the handle stays the same; the edges follow the
// rules of CreateRectRgn.
BOOL SetRectRgn(HRGN rgn, int l, int t, int r, int b) {
    auto* d = LookupAs<HRGN__>(rgn, OBJ_REGION);
    if (!d) return FALSE;
    d->region = QRegion(QRect(QPoint(l, t), QPoint(r - 1, b - 1)).normalized());
    return TRUE;
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    auto* d = LookupAs<HRGN__>(rgn, OBJ_REGION);
    if (!d) return ERROR;
    d->region.translate(dx, dy);
    return RgnType(d->region);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    auto* d = LookupAs<HRGN__>(rgn, OBJ_REGION);
    return d && d->region.contains(QPoint(x, y));
}

// True as soon as one pixel is shared; rectangles that merely touch along an edge do not count,
// because ToQRect leaves the right and bottom edges out.
BOOL RectInRegion(HRGN rgn, const RECT* rc) {
    auto* d = LookupAs<HRGN__>(rgn, OBJ_REGION);
    return d && rc && d->region.intersects(ToQRect(*rc));
}

int GetRgnBox(HRGN rgn, RECT* rc) {
    auto* d = LookupAs<HRGN__>(rgn, OBJ_REGION);
    if (!d || !rc) return ERROR;
    // Adding one turns the last covered pixel back into an excluded edge: a region made from (5,
    // 5, 20, 10) has right() 19 and is reported with 20.
    QRect b = d->region.boundingRect();
    *rc = d->region.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return RgnType(d->region);
}

// Compares the covered areas, not the handles. An invalid handle makes the result FALSE, even when
// both arguments are the same invalid one.
BOOL EqualRgn(HRGN a, HRGN b) {
    auto* x = LookupAs<HRGN__>(a, OBJ_REGION);
    auto* y = LookupAs<HRGN__>(b, OBJ_REGION);
    return x && y && x->region == y->region;
}
