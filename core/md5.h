// Md5: the MD5 digest (RFC 1321) of a byte string as lower-case hex, used to derive
// identifiers, never for protection. Invariants:
// 1. The bytes are hashed as they are (1252 bytes, no conversion).
// 2. After Final the object is finalised: Update and Final do nothing more until Init.
// 3. ToHex is empty for an object that is not finalised.
#pragma once

#include "platform/mfc/cstring.h"

#include <cstdint>

class Md5 {
public:
    Md5() { Reset(); }
    // Hashes the whole string; the digest is ready afterwards.
    void Init(const CString& text);
    void Update(const unsigned char* bytes, size_t count);
    void Final();
    CString ToHex() const;

private:
    void Reset();
    void Transform(const unsigned char block[64]);

    bool m_finalized = false;
    unsigned char m_buffer[64] = {};
    uint32_t m_count[2] = {}; // bits processed, low word first
    uint32_t m_state[4] = {};
    unsigned char m_digest[16] = {};
};

CString GetMd5Hex(const CString& text);
