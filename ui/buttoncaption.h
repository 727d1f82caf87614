// The caption prefixes of the owner-drawn push buttons, read at the start of the window text
// in this order and removed: "<left>" (left-aligned), "<big>" (10 points), "<b>" (bold).
// Prefixes in another order stay partly in the text.
#pragma once

#include "platform/mfc/cstring.h"

struct ButtonCaption {
    CString text;
    bool left = false;
    bool big = false;
    bool bold = false;
};

ButtonCaption ParseButtonCaption(const CString& caption);
// Cuts `prefix` from the start of `text` (compared without regard to case); true when it was there.
bool CutPrefix(CString& text, const char* prefix);
// Removes every occurrence of `word` (exact); true when there was one.
bool RemoveWord(CString& text, const char* word);
