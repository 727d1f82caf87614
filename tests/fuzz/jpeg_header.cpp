// Arbitrary bytes read as a JPEG's headers, as the PDF writer does before it embeds a picture
// unchanged: the walk must stay inside the bytes, and a header it calls usable must describe a
// picture a PDF can show (8-bit samples, 1, 3 or 4 components, a size).
#include "platform/pdf/jpegheader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pdf::JpegHeader h =
        pdf::ReadJpegHeader(std::string_view(reinterpret_cast<const char*>(data), size));
    if (h.usable &&
        (h.width < 1 || h.height < 1 || (h.components != 1 && h.components != 3 && h.components != 4)))
        std::abort();
    return 0;
}
