// A picture file decoded for a PDF image object. Invariants:
// 1. A picture with an 8-bit colour table keeps its indexes and its table; every other one
//    is given as red, green and blue bytes, transparent parts over white (as the screen and
//    the printer show them).
// 2. Rows are handed out one at a time from the top, so a caller never builds a second copy
//    of the whole picture besides its output.
// 3. A file that cannot be decoded, or a picture without pixels, is not loaded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QImage;

namespace pdf {

class RasterImage {
public:
    RasterImage();
    ~RasterImage();
    RasterImage(const RasterImage&) = delete;
    RasterImage& operator=(const RasterImage&) = delete;

    // Decodes the file at the program path (read as CFile reads it: never through a link below
    // the data folder); false when it cannot be read or is no picture this system reads.
    bool Load(const std::string& path);
    int Width() const;
    int Height() const;
    bool IsIndexed() const { return m_indexed; }
    // The colour table as 0xRRGGBB, 256 entries (missing ones black); empty unless indexed.
    const std::vector<uint32_t>& Palette() const { return m_palette; }
    // Appends row y: one index byte per pixel when indexed, else three bytes R, G, B.
    void AppendRow(int y, std::string& out) const;

private:
    std::unique_ptr<QImage> m_image;
    bool m_indexed = false;
    std::vector<uint32_t> m_palette;
};

} // namespace pdf
