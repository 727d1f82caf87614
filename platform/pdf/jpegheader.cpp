/*
 * Walks the marker segments after SOI up to the first frame header and takes the picture's size
 * and components from it. Each segment's length is checked against the input before its body is
 * read, and wherever the walk cannot go on, it returns with usable still false.
 */
#include "platform/pdf/jpegheader.h"

namespace pdf {
namespace {

// Big-endian: the bytes 01 2C give 300. The caller makes sure that at + 1 lies inside b.
int Word(std::string_view b, size_t at) {
    return (static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]);
}

bool IsUsableFrame(unsigned char marker) {
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2; // DCT, Huffman coded
}

// C4, C8 and CC lie in this range but start no frame, so the walk steps over them.
bool IsOtherFrame(unsigned char marker) {
    return marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

} // namespace

JpegHeader ReadJpegHeader(std::string_view b) {
    JpegHeader h;
    if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF || static_cast<unsigned char>(b[1]) != 0xD8)
        return h;
    size_t at = 2;
    while (at + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xFF) return h;
        const unsigned char marker = static_cast<unsigned char>(b[at + 1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA || (marker >= 0xD0 && marker <= 0xD7))
            return h;
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // has a 14-byte body, and the next marker is at 20.
        const size_t length = size_t(Word(b, at + 2));
        if (length < 2 || at + 2 + length > b.size()) return h;
        const std::string_view body = b.substr(at + 4, length - 2);
        if (marker == 0xEE && body.size() >= 5 && body.substr(0, 5) == "Adobe") h.adobe = true;
        if (IsOtherFrame(marker)) return h;
        if (IsUsableFrame(marker)) {
            if (body.size() < 6) return h;
            const int precision = static_cast<unsigned char>(body[0]);
            h.height = Word(body, 1);
            h.width = Word(body, 3);
            h.components = static_cast<unsigned char>(body[5]);
            // Each component takes three bytes after the first six, so three components need a
            // body of 15.
            h.usable = precision == 8 && h.width > 0 && h.height > 0 &&
                       (h.components == 1 || h.components == 3 || h.components == 4) &&
                       body.size() >= 6 + size_t(h.components) * 3;
            return h;
        }
        at += 2 + length;
    }
    return h;
}

} // namespace pdf
