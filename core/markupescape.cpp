/*
 * Converts between plain text and markup text. EscapeMarkup is the base of PlainToMarkup and
 * FileListMarkup, which add their own line breaks after escaping, while UnescapeMarkup reverses it
 * in one pass.
 */
#include "core/markupescape.h"

#include "platform/mfc/collections.h"

#include <cstring>
#include <string>
#include <string_view>

CString EscapeMarkup(const CString& text) {
    const std::string_view in(text.GetString(), size_t(text.GetLength()));
    size_t at = in.find_first_of("<&");
    if (at == std::string_view::npos) return text; // most texts: nothing to escape
    std::string out;
    out.reserve(in.size() + 8);
    size_t from = 0;
    // Copies the run before each hit in one piece: "a<b" appends "a", then "&lt;", and the tail
    // "b" follows after the loop.
    for (; at != std::string_view::npos; from = at + 1, at = in.find_first_of("<&", from)) {
        out.append(in.substr(from, at - from));
        out += in[at] == '<' ? "&lt;" : "&amp;";
    }
    out.append(in.substr(from));
    return CString(std::move(out));
}

CString UnescapeMarkup(const CString& text) {
    if (text.Find('&') < 0) return text;
    CString out;
    const char* s = text;
    int n = text.GetLength();
    for (int i = 0; i < n; ++i) {
        // Output is not scanned again, so "&amp;lt;" becomes the text "&lt;" and not "<". The
        // length test keeps the comparison inside the text.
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

CString PlainToMarkup(const CString& text) {
    // Escaping must come first; otherwise the "<" of the inserted "<br>" would be escaped too.
    CString escaped = EscapeMarkup(text);
    escaped.Replace("\n", "<br>");
    return escaped;
}

CString FileListMarkup(const CStringArray& files) {
    CString list;
    for (INT_PTR i = 0; i < files.GetSize(); ++i) list += EscapeMarkup(files[i]) + "<br>";
    return list;
}
