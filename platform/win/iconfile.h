// Icon (.ico) and cursor (.cur) files: a directory of pictures in several sizes, each a PNG or
// a Windows bitmap with an AND mask; a cursor's entries carry the hot spot.
#pragma once

#include <QImage>
#include <QPoint>

#include <cstddef>

namespace platform::win {

struct IconPicture {
    QImage image; // ARGB32
    QPoint hotspot;
};

// Decodes the entry of `data` closest to `width` (0 picks the one closest to 32 and keeps its
// size) and scales it to `width` x `height` when it has another size. False for anything that is not a well-formed icon or cursor
// file; every size and offset is checked against the data.
bool DecodeIconFile(const unsigned char* data, size_t size, int width, int height, IconPicture* out);

} // namespace platform::win
