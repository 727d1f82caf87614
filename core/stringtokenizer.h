// CStringTokenizer: splits a text at a separator string. Invariants:
// 1. Every occurrence of the separator ends a token; empty tokens are kept (between two
//    separators, before a leading and after a trailing separator): "a;;b;" gives a, "", b, "".
// 2. An empty separator leaves the whole text as the one token; the empty text is one empty
//    token.
// 3. GetAt with an index outside 0..count-1 gives the empty string, never a fault.
#pragma once

#include "platform/mfc/afx.h"

class CStringTokenizer {
public:
    CStringTokenizer() = default;
    CStringTokenizer(const char* text, const char* separator);
    virtual ~CStringTokenizer() = default;

    // Returns the token count.
    int Split(const char* text, const char* separator);
    int GetCount() const { return m_count; }
    CString GetAt(int index) const;
    void GetToken(CString& out, int index) const { out = GetAt(index); }

protected:
    int m_count = 0;
    CString m_text; // stays empty; kept for the record layout of older callers
    CStringArray m_tokens;
};
