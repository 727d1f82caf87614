// The text scramblers that keep user secrets (passwords of the program, the mail account and
// the cloud drive, record strings marked for scrambled storage) unreadable at a glance in
// the settings and data files. They are not encryption. Invariants:
// 1. One scramble alphabet of 36 characters (the ten digits and 26 lower-case letters, each
//    once) serves both schemes; it lives in textscrambler.cpp only.
// 2. Offset scrambling: "%02d" offset, then "%02x" per byte of v, where the byte c maps to
//    v = ((n + c - 1) mod 255) + 1 for a running shift n >= 1 (v = c while n + c < 256); every
//    character of that hex text is then shifted through the alphabet by its position.
//    Length: 2 + 2 x bytes (up to the first zero byte).
// 3. The decoders invert that map onto 1..255: a difference h - n that comes out as 0 (or its
//    wrapped equivalent) is the byte 0xFF, so every byte except 0 survives a round trip.
// 4. Random offsets (offset 0) come from a per-thread Mersenne twister seeded from the
//    system's random device; they lie in 0..48. A fixed offset lies in 1..99.
// 5. Decoding never fails: damaged input gives some bytes, never a fault.
// 6. Position scrambling keeps the length and changes only lower-case letters and digits;
//    unscrambling gives back the lower-cased original.
#pragma once

#include "platform/mfc/cstring.h"

// Offset 0 draws a random offset; a fixed one outside 1..99 is brought into that range.
CString EncodeScrambled(const CString& text, int offset);
// The decoded bytes up to the first zero byte.
void DecodeScrambled(const CString& scrambled, CString& out);
// Decodes like DecodeScrambled but keeps characters outside the alphabet (reading a pair
// only up to them) and keeps zero bytes.
CString DecodeScrambledAlt(const CString& scrambled);
// Scrambles (flag nonzero) or unscrambles (flag 0) a password of letters and digits.
CString ScrambleText(const CString& text, int flag);
