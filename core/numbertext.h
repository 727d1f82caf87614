// Reading numbers out of typed and stored texts. Invariants:
// 1. LeadingInt reads as atol does (leading blanks, an optional sign, the digits up to the
//    first other character; 0 when there are none), but saturates at the int32 limits instead
//    of overflowing, so a long run of digits can never wrap into a plausible small value.
// 2. SplitText keeps empty pieces: "a..b." split at "." gives a, "", b, "".
#pragma once

#include "platform/mfc/afx.h"

#include <string_view>
#include <vector>

int LeadingInt(std::string_view text);
std::vector<CString> SplitText(std::string_view text, char separator);
