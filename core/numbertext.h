// Reading numbers out of typed and stored texts. Invariants:
// 1. LeadingInt reads as atol does (leading blanks, an optional sign, the digits up to the
//    first other character; 0 when there are none), but saturates at the int32 limits instead
//    of overflowing, so a long run of digits can never wrap into a plausible small value.
// 2. SplitText keeps empty pieces: "a..b." split at "." gives a, "", b, "".
// 3. AppendDigits writes a value as printf's "%0*u" would (zero-padded to at least `width`
//    digits, never cut); list texts use it instead of printf because lists format millions
//    of numbers.
#pragma once

#include "platform/mfc/afx.h"

#include <cstdint>
#include <string_view>
#include <vector>

int LeadingInt(std::string_view text);
// Appends `value` in decimal, zero-padded to at least `width` digits, at `out`; returns the
// end. `out` must have room for max(width, 20) bytes.
char* AppendDigits(char* out, uint64_t value, int width = 1);
std::vector<CString> SplitText(std::string_view text, char separator);
