/*
 * Compresses in one call into a buffer sized for the worst case, so no output loop is needed.
 */
#include "platform/pdf/flate.h"

#include <zlib.h>

namespace pdf {

std::string FlateCompress(std::string_view bytes) {
    uLongf size = compressBound(uLong(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  uLong(bytes.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return std::string();
    // compress2 has set size to the bytes really written.
    out.resize(size);
    return out;
}

} // namespace pdf
