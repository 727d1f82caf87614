// The zlib stream of the PDF filter FlateDecode.
#pragma once

#include <string>
#include <string_view>

namespace pdf {

// The bytes compressed as one zlib stream (RFC 1950); empty only for an allocation failure.
std::string FlateCompress(std::string_view bytes);

} // namespace pdf
