// The one decoder of the line protocol's backslash escapes (see EscapeCString in
// core/texthelpers.h), written so that a caller can decode into its own storage without a
// temporary string. Rules:
// 1. \" \' \\ stand for the character, \n \r \t for the control byte.
// 2. \xhh takes the value of the leading hex digits of the two characters after "x" (as
//    strtol reads them); with fewer than two characters left the escape is dropped.
// 3. \ and a digit take the value of the leading octal digits of three characters from the
//    digit on; with fewer than three left the escape is dropped. Any other escape is dropped
//    together with its character; a lone "\" at the end stays.
// 4. The output is never longer than the input.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

// The value of the leading digits of `s` in `base` (as strtol reads them, without sign).
inline int CEscapeDigitsValue(std::string_view s, int base) {
    int value = 0;
    for (char c : s) {
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : 99;
        if (d >= base) break;
        value = value * base + d;
    }
    return value;
}

// Decodes `s` into `out`, which has room for s.size() bytes; returns the bytes written.
inline size_t DecodeCEscapes(std::string_view s, char* out) {
    char* at = out;
    size_t i = 0;
    while (i < s.size()) {
        // The run up to the next backslash stands as it is.
        const void* found = std::memchr(s.data() + i, '\\', s.size() - i);
        const size_t stop = found ? size_t(static_cast<const char*>(found) - s.data()) : s.size();
        std::memmove(at, s.data() + i, stop - i);
        at += stop - i;
        if (!found) break;
        i = stop;
        if (i + 1 >= s.size()) {
            *at++ = '\\';
            break;
        }
        char c = s[++i];
        switch (c) {
        case '"':
        case '\'':
        case '\\':
            *at++ = c;
            break;
        case 'n':
            *at++ = '\n';
            break;
        case 'r':
            *at++ = '\r';
            break;
        case 't':
            *at++ = '\t';
            break;
        case 'x':
            if (i + 2 < s.size()) {
                *at++ = char(CEscapeDigitsValue(s.substr(i + 1, 2), 16));
                i += 2;
            }
            break;
        default:
            if (c >= '0' && c <= '9' && i + 2 < s.size()) {
                *at++ = char(CEscapeDigitsValue(s.substr(i, 3), 8));
                i += 2;
            }
        }
        ++i;
    }
    return size_t(at - out);
}
