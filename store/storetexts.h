// Program texts of the invoice data model. Every text is an entry of the string table, shown
// in the current language; while the table has no entry for an id (a run without language
// files), the German text stands in, so no stored note or message is ever empty.
#pragma once

#include "core/translationtable.h"

inline CString StoreText(UINT id, const char* german) {
    CString text;
    if (!LoadText(text, id) || text.IsEmpty()) text = german;
    return text;
}
