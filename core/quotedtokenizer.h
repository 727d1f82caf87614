// CQuotedTokenizer: splits a text at a separator character that stands outside double
// quotes (CSV-like lines, command lines). Invariants:
// 1. A double quote toggles the "inside" state; single quotes do not quote.
// 2. Empty tokens are kept as in CStringTokenizer.
// 3. Each token is stripped of leading and trailing double quotes, then of leading and
//    trailing single quotes.
#pragma once

#include "core/stringtokenizer.h"

class CQuotedTokenizer : public CStringTokenizer {
public:
    CQuotedTokenizer() = default;
    CQuotedTokenizer(const char* text, char separator) { Split(text, separator); }

    // Returns the token count.
    int Split(const char* text, char separator);
};

// Index of the first `character` at or after `start` that stands outside double quotes
// (quotes counted from the start of the text); -1 when there is none or the text is empty.
// A start below 0 reads as 0, a start beyond the text as its last character.
int FindCharOutsideQuotes(const char* text, int start, char character);
