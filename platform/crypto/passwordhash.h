// Salted password hashes for secrets the program only has to check, never read back.
// Invariants:
// 1. The stored form is "pbkdf2$<iterations>$<salt hex>$<hash hex>": PBKDF2-HMAC-SHA256 with
//    a 16-byte random salt and a 32-byte result, lower-case hex.
// 2. New hashes use kPasswordHashIterations; a stored hash is checked with the iterations it
//    names, as long as they lie in 1..kMaxPasswordHashIterations (a damaged or hostile file
//    cannot make a check run for hours).
// 3. The comparison takes the same time wherever the two hashes differ.
#pragma once

#include <string>

namespace platform {

constexpr int kPasswordHashIterations = 200000;
constexpr int kMaxPasswordHashIterations = 10000000;

// The stored form of the password; empty when no random salt could be had.
std::string HashPassword(const std::string& password, int iterations = kPasswordHashIterations);
// Whether the text has the stored form (it may still fail every check).
bool IsPasswordHash(const std::string& stored);
// Whether the password matches the stored form; false for anything malformed.
bool VerifyPassword(const std::string& password, const std::string& stored);

} // namespace platform
