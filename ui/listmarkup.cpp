/*
 * Matches and strips markup tags at the start of cell texts and maps column formats to text
 * alignments.
 */
#include "ui/listmarkup.h"

#include "platform/sys/codepage.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/listview_types.h"

#include <cstring>

bool StartsWithMarkupTag(const CString& text, const char* tag) {
    const char* p = text.GetString();
    // A text shorter than the tag fails at its terminating null, so nothing behind it is read; an
    // empty tag matches every text.
    for (; *tag; ++p, ++tag)
        if (!*p || cp1252::ToLower(static_cast<unsigned char>(*p)) !=
                       cp1252::ToLower(static_cast<unsigned char>(*tag)))
            return false;
    return true;
}

bool TakeMarkupTag(CString& text, const char* tag) {
    if (!StartsWithMarkupTag(text, tag)) return false;
    text = text.Mid(int(std::strlen(tag)));
    return true;
}

UINT ListTextAlignment(int format) {
    if (format & LVCFMT_RIGHT) return DT_RIGHT;
    if (format & LVCFMT_CENTER) return DT_CENTER;
    return DT_LEFT;
}
