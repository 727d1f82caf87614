// SHA-256 digests.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The SHA-256 digest of the bytes as 64 upper-case hex digits; empty when hashing fails.
std::string Sha256Hex(std::string_view bytes);

} // namespace platform
