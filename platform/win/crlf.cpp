/*
 * Copies text bytewise, putting CR before each LF.
 */
#include "platform/win/crlf.h"

std::string WithCrLf(std::string_view text) {
    std::string out;
    // A minimum: each LF adds one byte.
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}
