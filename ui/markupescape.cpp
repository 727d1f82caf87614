/*
 * Escapes "<" and "&" for markup text and turns the two entities back; since both characters are
 * escaped, unescaping an escaped text restores it.
 */
#include "ui/markupescape.h"

#include <cstring>

CString EscapeMarkup(const CString& text) {
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        char c = text[i];
        if (c == '<')
            out += "&lt;";
        else if (c == '&')
            out += "&amp;";
        else
            out.AppendChar(c);
    }
    return out;
}

CString UnescapeMarkup(const CString& text) {
    if (text.Find('&') < 0) return text;
    CString out;
    const char* s = text;
    int n = text.GetLength();
    for (int i = 0; i < n; ++i) {
        if (s[i] == '&' && n - i >= 4 && std::strncmp(s + i, "&lt;", 4) == 0) {
            out.AppendChar('<');
            // The loop's ++i takes the entity's last character. Output is not scanned again, so
            // "&amp;lt;" becomes "&lt;", not "<".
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
