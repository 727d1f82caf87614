/*
 * Works byte by byte, so a two-byte UTF-8 character becomes two escapes, and a "%" already in the
 * text is encoded again: "50%" turns into "50%25".
 */
#include "cloud/urlencode.h"

CString UrlEncode(const CString& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size_t(text.GetLength()));
    for (unsigned char c : text.str()) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '.' || c == '/' || c == ':' || c == '_';
        if (keep) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return CString(std::move(out));
}
