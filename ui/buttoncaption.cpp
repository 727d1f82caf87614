/*
 * Splits a button's window text into flags and the remaining text by cutting prefixes one after
 * another, so each cut sees only what the previous one left.
 */
#include "ui/buttoncaption.h"

#include <cstring>

bool CutPrefix(CString& text, const char* prefix) {
    int n = int(std::strlen(prefix));
    if (text.GetLength() < n || text.Left(n).CompareNoCase(prefix) != 0) return false;
    text = text.Mid(n);
    return true;
}

bool RemoveWord(CString& text, const char* word) {
    return text.Replace(word, "") > 0;
}

ButtonCaption ParseButtonCaption(const CString& caption) {
    ButtonCaption c;
    c.text = caption;
    c.left = CutPrefix(c.text, "<left>");
    c.big = CutPrefix(c.text, "<big>");
    c.bold = CutPrefix(c.text, "<b>");
    return c;
}
