/*
 * Cuts a text at a separator string and keeps the tokens for reading by index. Split replaces
 * earlier tokens and sets the count that GetAt checks.
 */
#include "core/stringtokenizer.h"

#include <cstring>

// A null text leaves the tokenizer with no tokens, whereas calling Split with null gives one empty
// token.
CStringTokenizer::CStringTokenizer(const char* text, const char* separator) {
    if (text) Split(text, separator);
}

int CStringTokenizer::Split(const char* text, const char* separator) {
    m_tokens.RemoveAll();
    std::string_view s = text ? text : "";
    std::string_view sep = separator ? separator : "";
    if (sep.empty()) {
        m_tokens.Add(CString(s));
    } else {
        size_t start = 0;
        for (;;) {
            size_t hit = s.find(sep, start);
            if (hit == std::string_view::npos) break;
            m_tokens.Add(CString(s.substr(start, hit - start)));
            start = hit + sep.size();
        }
        m_tokens.Add(CString(s.substr(start)));
    }
    m_count = int(m_tokens.GetSize());
    return m_count;
}

CString CStringTokenizer::GetAt(int index) const {
    if (index < 0 || index >= m_count) return CString();
    return m_tokens.GetAt(index);
}
