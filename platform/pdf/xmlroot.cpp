/*
 * Finds the root element's name by stepping over the prolog one construct at a time and reading
 * the first start tag. The position only moves forward, and an unterminated construct turns it
 * into npos, which ends the loop with an empty result.
 */
#include "platform/pdf/xmlroot.h"

namespace pdf {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Works on bytes: everything from 0x80 up passes, so names with multi-byte UTF-8 characters stay
// whole.
bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == ':' || c == '-' || c == '.' || (unsigned char)c >= 0x80;
}

// Skips past `end` starting at pos; npos when it does not occur.
size_t SkipPast(std::string_view text, size_t pos, std::string_view end) {
    size_t at = text.find(end, pos);
    return at == std::string_view::npos ? at : at + end.size();
}

} // namespace

std::string XmlRootName(std::string_view text, size_t limit) {
    if (text.size() > limit) text = text.substr(0, limit);
    size_t pos = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (pos != std::string_view::npos && pos < text.size()) {
        if (IsSpace(text[pos])) {
            ++pos;
        } else if (text.compare(pos, 2, "<?") == 0) {
            pos = SkipPast(text, pos + 2, "?>");
        } else if (text.compare(pos, 4, "<!--") == 0) {
            pos = SkipPast(text, pos + 4, "-->");
        } else if (text.compare(pos, 9, "<!DOCTYPE") == 0) {
            // An internal subset may hold ">" inside brackets.
            size_t bracket = text.find('[', pos), close = text.find('>', pos);
            // A '[' counts only before the first '>'; npos is the largest value, so a missing '['
            // fails the test too.
            if (bracket != std::string_view::npos && bracket < close) pos = SkipPast(text, bracket, "]");
            pos = pos == std::string_view::npos ? pos : SkipPast(text, pos, ">");
        } else if (text[pos] == '<') {
            size_t start = pos + 1, end = start;
            while (end < text.size() && IsNameChar(text[end])) ++end;
            // A name that runs to the end of the text may have been cut off by the limit, so it is
            // not returned.
            if (end == start || end >= text.size()) return std::string();
            char next = text[end];
            if (!IsSpace(next) && next != '>' && next != '/') return std::string();
            return std::string(text.substr(start, end - start));
        } else {
            return std::string();
        }
    }
    return std::string();
}

std::string XmlLocalName(std::string_view name) {
    size_t colon = name.rfind(':');
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

} // namespace pdf
