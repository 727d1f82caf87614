/*
 * Hashes a byte range with one OpenSSL call and spells the digest as hex text, the high half of
 * each byte first.
 */
#include "platform/crypto/sha256.h"

#include <openssl/evp.h>

namespace platform {

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The buffer fits the largest OpenSSL digest; length comes back as 32 for SHA-256.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
    static const char hex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

} // namespace platform
