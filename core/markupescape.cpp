#include "core/markupescape.h"

#include <cstring>
#include <string>

CString EscapeMarkup(const CString& text) {
    const char* in = text;
    const char* at = std::strpbrk(in, "<&");
    if (!at) return text; // most texts: nothing to escape
    std::string out;
    out.reserve(size_t(text.GetLength()) + 8);
    for (; at; at = std::strpbrk(in, "<&")) {
        out.append(in, size_t(at - in));
        out += *at == '<' ? "&lt;" : "&amp;";
        in = at + 1;
    }
    out.append(in);
    return CString(std::move(out));
}

CString UnescapeMarkup(const CString& text) {
    if (text.Find('&') < 0) return text;
    CString out;
    const char* s = text;
    int n = text.GetLength();
    for (int i = 0; i < n; ++i) {
        if (s[i] == '&' && n - i >= 4 && std::strncmp(s + i, "&lt;", 4) == 0) {
            out.AppendChar('<');
            i += 3;
        } else if (s[i] == '&' && n - i >= 5 && std::strncmp(s + i, "&amp;", 5) == 0) {
            out.AppendChar('&');
            i += 4;
        } else {
            out.AppendChar(s[i]);
        }
    }
    return out;
}
