/*
 * Computes the layout of a Windows device-independent bitmap in memory from its header fields:
 * header, colour table, pixel rows and, for the 124-byte header, a colour profile.
 * GetDibHeaderSize must accept the header before any other field is read. GetDibSize and
 * GetDibBitsOffset both start from TableEnd, and FillDibFileHeader combines their results.
 * FixDibHeight is the one function that changes the header.
 */
#include "documents/dibheader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kBiRgb = 0, kBiBitfields = 3;

uint32_t U32(const void* p, size_t at) {
    uint32_t v;
    // Copied bytewise because the header may lie at an unaligned address.
    std::memcpy(&v, static_cast<const unsigned char*>(p) + at, 4);
    return v;
}
int32_t I32(const void* p, size_t at) {
    int32_t v;
    std::memcpy(&v, static_cast<const unsigned char*>(p) + at, 4);
    return v;
}
uint16_t U16(const void* p, size_t at) {
    uint16_t v;
    std::memcpy(&v, static_cast<const unsigned char*>(p) + at, 2);
    return v;
}
void Put32(void* p, size_t at, uint32_t v) {
    std::memcpy(static_cast<unsigned char*>(p) + at, &v, 4);
}
void Put16(void* p, size_t at, uint16_t v) {
    std::memcpy(static_cast<unsigned char*>(p) + at, &v, 2);
}

// Header plus colour table (plus the bit masks of a 40-byte BI_BITFIELDS header); 0 when
// the numbers are beyond reason.
uint64_t TableEnd(const void* h, uint32_t size) {
    if (size == 12) {
        const uint16_t bits = U16(h, 10);
        // Colour entries take 3 bytes after this header and 4 after the larger ones: 4 bits per
        // pixel give 12 + 16 * 3 = 60.
        return 12 + (bits <= 8 ? (uint64_t(1) << bits) * 3 : 0);
    }
    const uint16_t bits = U16(h, 14);
    const uint32_t used = U32(h, 32);
    uint64_t end = size;
    if (used != 0)
        end += uint64_t(used) * 4;
    else if (bits <= 8)
        end += (uint64_t(1) << bits) * 4;
    if (size == 40 && U32(h, 16) == kBiBitfields) end += 12;
    return end;
}

uint64_t RowBytes(uint64_t bits, uint64_t width) {
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which gives 16 bytes.
    return ((bits * width + 31) / 32) * 4;
}

} // namespace

uint32_t GetDibHeaderSize(const void* header, size_t available) {
    if (!header || available < 4) return 0;
    const uint32_t size = U32(header, 0);
    // Only the header itself has to fit into available; the colour table and pixels are not
    // checked against it.
    return (size == 12 || size == 40 || size == 108 || size == 124) && size <= available ? size : 0;
}

uint32_t GetDibSize(const void* h, size_t available) {
    const uint32_t size = GetDibHeaderSize(h, available);
    if (size == 0) return 0;
    uint64_t total = TableEnd(h, size);
    if (size == 12) {
        total += RowBytes(U16(h, 10), U16(h, 4)) * U16(h, 6);
    } else {
        const uint32_t compression = U32(h, 16);
        const uint32_t image = U32(h, 20);
        if (image != 0) {
            total += image;
        } else {
            // The size of compressed rows does not follow from width and height, so without a
            // stated image size there is no answer.
            if (compression != kBiRgb && compression != kBiBitfields) return 0;
            // A negative height marks rows stored top-down; its magnitude is the row count.
            total += uint64_t(std::llabs(int64_t(I32(h, 8)))) *
                     RowBytes(U16(h, 14), uint32_t(std::abs(I32(h, 4))));
        }
        if (size == 124) {
            const uint64_t profileOffset = U32(h, 112), profileSize = U32(h, 116);
            // A gap before the profile counts too: a total of 1000 with a profile of 300 bytes at
            // 1200 gives 1500.
            if (total < profileOffset) total = profileOffset;
            total += profileSize;
        }
    }
    // The limit leaves room for the 14 bytes that FillDibFileHeader adds.
    return total > 0xFFFFFFF0u ? 0 : uint32_t(total);
}

uint32_t GetDibBitsOffset(const void* h, size_t available) {
    const uint32_t size = GetDibHeaderSize(h, available);
    if (size == 0) return 0;
    uint64_t offset = TableEnd(h, size);
    // A profile that starts no later than the table's end lies before the pixels and is skipped.
    if (size == 124 && offset >= U32(h, 112)) offset += U32(h, 116);
    return offset > 0xFFFFFFF0u ? 0 : uint32_t(offset);
}

// Derives a missing height from the byte count and keeps one that is already set. With a 12-byte
// header, 24 bits, width 5 and totalSize 172, it is (172 - 12) / 16 = 10.
bool FixDibHeight(void* h, size_t available, uint32_t totalSize) {
    const uint32_t size = GetDibHeaderSize(h, available);
    if (size == 0) return false;
    if (size == 12) {
        if (U16(h, 6) != 0) return true;
        const uint64_t row = RowBytes(U16(h, 10), U16(h, 4));
        const uint64_t table = TableEnd(h, size);
        if (row == 0 || totalSize < table) return false;
        Put16(h, 6, uint16_t(std::min<uint64_t>(0xFFFF, (totalSize - table) / row)));
        return true;
    }
    if (I32(h, 8) != 0) return true;
    uint32_t image = U32(h, 20);
    if (image == 0) {
        uint64_t used = TableEnd(h, size);
        if (size == 124) used += U32(h, 116);
        if (totalSize < used) return false;
        image = uint32_t(totalSize - used);
        Put32(h, 20, image);
    }
    const uint64_t row = ((uint64_t(U16(h, 14)) * uint32_t(std::abs(I32(h, 4))) + 31) / 8) & ~uint64_t(3);
    if (row == 0) return false;
    const uint64_t lines = image / row;
    if (lines > 0x7FFFFFFF) return false;
    // Stored negative, as top-down rows: 160 image bytes at 16 per row give -10.
    Put32(h, 8, uint32_t(-int32_t(lines)));
    return true;
}

bool FillDibFileHeader(const void* h, size_t available, void* fileHeader) {
    const uint32_t size = GetDibSize(h, available);
    const uint32_t offset = GetDibBitsOffset(h, available);
    if (size == 0 || offset == 0 || !fileHeader) return false;
    Put16(fileHeader, 0, 0x4D42);
    Put32(fileHeader, 2, size + 14);
    Put16(fileHeader, 6, 0);
    Put16(fileHeader, 8, 0);
    // File offsets count from the 14-byte file header: pixels at 1064 in memory are at 1078 in the
    // file.
    Put32(fileHeader, 10, offset + 14);
    return true;
}
