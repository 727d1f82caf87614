/*
 * Makes and checks salted PBKDF2 password hashes kept as a single text. HashPassword draws a salt,
 * derives the hash and joins the parts; VerifyPassword splits such a text with Parse, derives
 * again with the salt and iterations found in it, and compares. IsPasswordHash uses the same
 * Parse, so the two agree on what is well formed.
 */
#include "platform/crypto/passwordhash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <vector>

namespace platform {

namespace {

constexpr size_t kSaltBytes = 16;
// Also the length Parse demands, so changing it makes existing stored hashes invalid.
constexpr size_t kHashBytes = 32;
// Parse uses the length of this prefix, 7, as a literal; the two must change together.
constexpr const char* kPrefix = "pbkdf2$";

std::string ToHex(const unsigned char* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < size; ++i) {
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 15];
    }
    return hex;
}

// Empty input succeeds with no bytes, which is why Parse tests the salt separately. On failure out
// may hold the bytes read so far.
bool FromHex(const std::string& hex, std::vector<unsigned char>& out) {
    auto value = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (hex.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = value(hex[i]), lo = value(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

bool Derive(const std::string& password, const unsigned char* salt, size_t saltSize, int iterations,
            unsigned char* out) {
    return PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), salt, int(saltSize), iterations,
                             EVP_sha256(), int(kHashBytes), out) == 1;
}

struct Parsed {
    int iterations = 0;
    std::vector<unsigned char> salt, hash;
};

bool Parse(const std::string& stored, Parsed& parsed) {
    if (stored.compare(0, 7, kPrefix) != 0) return false;
    // In "pbkdf2$200000$..." a is 7 and b is 13; c becomes the '$' between salt and hash.
    size_t a = 7, b = stored.find('$', a);
    if (b == std::string::npos) return false;
    size_t c = stored.find('$', b + 1);
    // At most nine digits, so the number fits a 32-bit long before its range is checked.
    if (c == std::string::npos || b == a || b - a > 9) return false;
    for (size_t i = a; i < b; ++i)
        if (stored[i] < '0' || stored[i] > '9') return false;
    long iterations = std::strtol(stored.substr(a, b - a).c_str(), nullptr, 10);
    if (iterations < 1 || iterations > kMaxPasswordHashIterations) return false;
    parsed.iterations = int(iterations);
    // A further '$' lands in the hash part and fails there as a non-hex character.
    return FromHex(stored.substr(b + 1, c - b - 1), parsed.salt) && !parsed.salt.empty() &&
           FromHex(stored.substr(c + 1), parsed.hash) && parsed.hash.size() == kHashBytes;
}

} // namespace

// The iterations must lie in 1..kMaxPasswordHashIterations, or Parse rejects the result. Each call
// draws a new salt, so equal passwords give different texts and can be compared only through
// VerifyPassword.
std::string HashPassword(const std::string& password, int iterations) {
    unsigned char salt[kSaltBytes], hash[kHashBytes];
    if (RAND_bytes(salt, int(sizeof salt)) != 1) return std::string();
    if (!Derive(password, salt, sizeof salt, iterations, hash)) return std::string();
    return kPrefix + std::to_string(iterations) + "$" + ToHex(salt, sizeof salt) + "$" +
           ToHex(hash, sizeof hash);
}

bool IsPasswordHash(const std::string& stored) {
    Parsed parsed;
    return Parse(stored, parsed);
}

bool VerifyPassword(const std::string& password, const std::string& stored) {
    Parsed parsed;
    if (!Parse(stored, parsed)) return false;
    unsigned char hash[kHashBytes];
    if (!Derive(password, parsed.salt.data(), parsed.salt.size(), parsed.iterations, hash)) return false;
    // Parse has made sure that the stored hash has kHashBytes bytes, so the comparison stays
    // within it.
    return CRYPTO_memcmp(hash, parsed.hash.data(), kHashBytes) == 0;
}

} // namespace platform
