// Helpers for the cell texts of the report lists, shared by the lists that draw them and the
// layout that prints them. Invariants:
// 1. A tag matches at the start of a text without regard to case (the 1252 case table); the
//    match allocates nothing, as it runs for every cell while painting, sorting and laying out
//    pages.
// 2. A column format gives DT_RIGHT when it has the right bit, else DT_CENTER when it has the
//    centre bit, else DT_LEFT.
#pragma once

#include "platform/mfc/afx.h"

// True when `text` starts with `tag`.
bool StartsWithMarkupTag(const CString& text, const char* tag);
// Removes `tag` when `text` starts with it; true when it did.
bool TakeMarkupTag(CString& text, const char* tag);
// The DrawText alignment of a column's LVCFMT_* format.
UINT ListTextAlignment(int format);
