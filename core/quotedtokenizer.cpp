/*
 * Finds and splits at characters outside double quotes, in one pass that flips a flag at each
 * quote. Split fills the token list of the base class anew at each call.
 */
#include "core/quotedtokenizer.h"

#include <cstring>

int FindCharOutsideQuotes(const char* text, int start, char character) {
    int length = text ? int(std::strlen(text)) : 0;
    if (length == 0) return -1;
    if (start < 0) start = 0;
    if (start >= length) start = length - 1;
    bool inside = false;
    // Runs from 0 even for a later start, because the quotes before it decide whether start lies
    // inside.
    for (int i = 0; i < length; ++i) {
        char c = text[i];
        if (i >= start && !inside && c == character) return i;
        if (c == '"') inside = !inside;
    }
    return -1;
}

int CQuotedTokenizer::Split(const char* text, char separator) {
    m_tokens.RemoveAll();
    std::string_view s = text ? text : "";
    // One pass: the quote state carries over from token to token.
    bool inside = false;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!inside && s[i] == separator) {
            m_tokens.Add(CString(s.substr(start, i - start)));
            start = i + 1;
        } else if (s[i] == '"') {
            inside = !inside;
        }
    }
    // The rest after the last separator is added even when empty: "a;" gives "a" and "", and an
    // empty text gives one empty token.
    m_tokens.Add(CString(s.substr(start)));
    for (CString& token : m_tokens) {
        token.Trim('"');
        token.Trim('\'');
    }
    m_count = int(m_tokens.GetSize());
    return m_count;
}
