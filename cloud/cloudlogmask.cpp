/*
 * Masks secrets by plain text search, without parsing the JSON: a pass looks for one quoted member
 * name, steps over blanks and the colon, and replaces what stands between the quotes of a string
 * value. The three passes run one after another on a single copy, so the caller's text stays as it
 * is.
 */
#include "cloud/cloudlogmask.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

size_t SkipBlanks(const std::string& text, size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
        ++at;
    return at;
}

void MaskMember(std::string& text, const std::string& key, bool asLength) {
    const std::string quoted = "\"" + key + "\"";
    size_t from = 0;
    while ((from = text.find(quoted, from)) != std::string::npos) {
        size_t at = SkipBlanks(text, from + quoted.size());
        if (at >= text.size() || text[at] != ':') {
            from = at;
            continue;
        }
        at = SkipBlanks(text, at + 1);
        if (at >= text.size() || text[at] != '"') {
            from = at;
            continue;
        }
        const size_t start = at + 1;
        size_t end = start;
        while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
        end = std::min(end, text.size());
        if (end == start) {
            from = start;
            continue;
        }
        std::string replacement = "****";
        if (asLength) {
            char buffer[48];
            std::snprintf(buffer, sizeof buffer, "...(%zu Bytes)...", end - start);
            replacement = buffer;
        }
        text.replace(start, end - start, replacement);
        from = start + replacement.size();
    }
}

} // namespace

CString MaskSecretMembers(const CString& text) {
    std::string masked = text.str();
    MaskMember(masked, "password", false);
    MaskMember(masked, "token", false);
    MaskMember(masked, "data64", true);
    return CString(masked.c_str());
}
