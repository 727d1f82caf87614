// What a PDF needs to know of a JPEG file before it embeds the bytes unchanged. Invariants:
// 1. Only a file that starts with SOI and reaches a baseline, extended or progressive frame
//    header of 8-bit samples with 1, 3 or 4 components is usable; everything else (other
//    precisions, lossless or arithmetic frames, truncated or overlong segments) is not, and
//    the caller decodes the picture instead.
// 2. An Adobe APP14 segment before the frame marks four-component data as stored inverted.
// 3. The walk never reads past the bytes it is given.
#pragma once

#include <string_view>

namespace pdf {

struct JpegHeader {
    bool usable = false;
    int width = 0;
    int height = 0;
    int components = 0; // 1 grey, 3 RGB (YCbCr), 4 CMYK
    bool adobe = false; // an APP14 "Adobe" segment came before the frame
};

JpegHeader ReadJpegHeader(std::string_view bytes);

} // namespace pdf
