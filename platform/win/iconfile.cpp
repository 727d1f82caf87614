// Icon and cursor files (see iconfile.h).
//
// 1. The directory (6 bytes) and its entries (16 bytes each) must lie inside the data, and so
//    must every entry's picture; a picture larger than 256 x 256 is refused.
// 2. A bitmap picture is a BITMAPINFOHEADER with twice the picture's height (colour rows, then
//    the AND mask), a palette for 1, 4 and 8 bits per pixel, rows bottom-up and 4-byte aligned.
//    A 32-bit picture with any alpha uses its alpha; every other one the AND mask (1 = clear).
#include "platform/win/iconfile.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::win {
namespace {

// Reads little-endian byte by byte, so the address need not be aligned. The caller must have
// checked that the bytes exist.
uint16_t U16(const unsigned char* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
// Each byte is widened before its shift; a top byte of 0x80 or more would not fit a signed int.
uint32_t U32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// One directory entry with its sizes already turned from bytes into pixels; `offset` counts from
// the start of the file.
struct Entry {
    int width, height;
    QPoint hotspot;
    uint32_t size, offset;
};

// Decodes one bitmap picture from the `size` bytes at `p`. `out` is written only on success.
bool DecodeBitmap(const unsigned char* p, size_t size, QImage* out) {
    if (size < 40 || U32(p) < 40) return false;
    uint32_t headerSize = U32(p);
    int32_t w = int32_t(U32(p + 4)), h2 = int32_t(U32(p + 8));
    int bpp = U16(p + 14);
    uint32_t compression = U32(p + 16), clrUsed = U32(p + 32);
    if (w <= 0 || w > 256 || h2 <= 0 || h2 > 512 || compression != 0) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    int h = h2 / 2;
    if (h <= 0) return false;
    // A colour count of 0 means the full palette: at 4 bits that is 16 colours, so with a 40-byte
    // header the pixels start at 40 + 64 = 104.
    uint64_t colours = bpp <= 8 ? (clrUsed ? clrUsed : (1u << bpp)) : 0;
    if (colours > 256) return false;
    uint64_t paletteAt = headerSize, pixelsAt = paletteAt + colours * 4;
    // Rows are padded to whole 32-bit words: 20 pixels at 4 bits are 80 bits, which gives 12
    // bytes, and their mask row takes 4.
    uint64_t stride = (uint64_t(w) * bpp + 31) / 32 * 4, maskStride = (uint64_t(w) + 31) / 32 * 4;
    uint64_t maskAt = pixelsAt + stride * h;
    // A picture cut off before the end of its mask is still accepted, but colour rows that run
    // past the data are not. The sums are 64-bit, so a huge header size cannot wrap round and
    // pass.
    bool hasMask = maskAt + maskStride * h <= size;
    if (maskAt > size) return false;
    QImage img(w, h, QImage::Format_ARGB32);
    bool anyAlpha = false;
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = p + pixelsAt + stride * uint64_t(h - 1 - y);
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            QRgb c = 0;
            if (bpp == 32) {
                const unsigned char* px = row + x * 4;
                c = qRgba(px[2], px[1], px[0], px[3]);
                anyAlpha = anyAlpha || px[3] != 0;
            } else if (bpp == 24) {
                const unsigned char* px = row + x * 3;
                c = qRgb(px[2], px[1], px[0]);
            } else {
                int bit = x * bpp;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 gives bit 8, the
                // upper half of byte 1, and x = 3 gives bit 12, its lower half.
                int index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1);
                // An index beyond a short palette falls back to colour 0, which keeps the read
                // inside the palette.
                if (uint64_t(index) >= colours) index = 0;
                const unsigned char* pal = p + paletteAt + index * 4;
                c = qRgb(pal[2], pal[1], pal[0]);
            }
            line[x] = c;
        }
    }
    if (bpp == 32 && anyAlpha) {
        *out = img;
        return true;
    }
    for (int y = 0; y < h; ++y) {
        const unsigned char* mask = hasMask ? p + maskAt + maskStride * uint64_t(h - 1 - y) : nullptr;
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            bool clear = mask && ((mask[x / 8] >> (7 - x % 8)) & 1);
            // Without a mask every pixel becomes opaque. Setting the alpha here also makes a
            // 32-bit picture visible whose alpha bytes are all zero.
            line[x] = clear ? 0 : (line[x] | 0xFF000000u);
        }
    }
    *out = img;
    return true;
}

// The lowest score wins, and the 1000 puts entries that are too small behind those that are large
// enough. For 32, the widths 16, 48 and 256 score 1016, 16 and 224, so 48 is taken. On a tie the
// earlier entry stays; no entries give null.
const Entry* Choose(const std::vector<Entry>& entries, int want) {
    const Entry* best = nullptr;
    for (const Entry& e : entries) {
        if (!best) {
            best = &e;
            continue;
        }
        auto score = [want](const Entry& x) {
            return x.width >= want ? x.width - want : 1000 + want - x.width;
        };
        if (score(e) < score(*best)) best = &e;
    }
    return best;
}

} // namespace

bool DecodeIconFile(const unsigned char* data, size_t size, int width, int height, IconPicture* out) {
    if (!data || size < 6 || U16(data) != 0) return false;
    int type = U16(data + 2), count = U16(data + 4);
    if ((type != 1 && type != 2) || count == 0 || 6 + uint64_t(count) * 16 > size) return false;
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i) {
        const unsigned char* e = data + 6 + i * 16;
        // A size byte cannot hold 256, so 0 stands for it.
        Entry entry{e[0] ? e[0] : 256, e[1] ? e[1] : 256, QPoint(), U32(e + 8), U32(e + 12)};
        if (type == 2) entry.hotspot = QPoint(U16(e + 4), U16(e + 6));
        // An entry whose picture is empty or reaches past the data is left out; the others can
        // still be chosen.
        if (entry.size == 0 || uint64_t(entry.offset) + entry.size > size) continue;
        entries.push_back(entry);
    }
    const Entry* e = Choose(entries, width > 0 ? width : 32);
    if (!e) return false;
    const unsigned char* pic = data + e->offset;
    QImage img;
    static const unsigned char kPng[] = {0x89, 'P', 'N', 'G'};
    if (e->size >= 4 && memcmp(pic, kPng, 4) == 0) {
        if (!img.loadFromData(pic, int(e->size), "PNG") || img.width() > 256 || img.height() > 256)
            return false;
        img = img.convertToFormat(QImage::Format_ARGB32);
    } else if (!DecodeBitmap(pic, e->size, &img)) {
        return false;
    }
    QPoint hot = e->hotspot;
    int w = width > 0 ? width : img.width(), h = height > 0 ? height : img.height();
    if (w != img.width() || h != img.height()) {
        // The hot spot moves with the picture and must be computed before `img` is replaced: x = 8
        // in a width of 32 becomes 12 in a width of 48.
        hot = QPoint(hot.x() * w / img.width(), hot.y() * h / img.height());
        img = img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    out->image = img;
    out->hotspot = hot;
    return true;
}

} // namespace platform::win
