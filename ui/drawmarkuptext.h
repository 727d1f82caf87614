// DrawMarkupText: the one-block text renderer of the dialogs' owner-drawn statics. Invariants:
// 1. The prefixes are read in a fixed order, each compared case-sensitively and removed when
//    present: "<big>" (10 points), "<b>" (bold), then "<c>" (centred) or "<r>" (right); "<c>"
//    and "<r>" replace the caller's format; otherwise the left indent moves the text.
// 2. The background 0x010101 means the parent paints: nothing is filled.
// 3. Text with a line feed, or wider than the rectangle, wraps at words; other text is one
//    line. "&" is drawn as it stands (DT_NOPREFIX).
// 4. The device context is left as it was found; every object made here is released.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdc.h"

constexpr COLORREF kParentPaintsColor = 0x010101;

void DrawMarkupText(CDC* dc, const CString& text, COLORREF background, COLORREF textColor, UINT format,
                    const LOGFONT* font, int rounded, int leftIndent, RECT rect);
// The 9-point user-interface font's description for `dc`, in the language's character set.
LOGFONT UiPointLogFont(CDC* dc, int tenths = 90);
