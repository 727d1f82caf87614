// CXFont: the library's font object. Every font the dialogs, controls and lists make goes
// through it so that Polish texts (language 6, Central European code page) are drawn with the
// Central European character set. Invariants:
// 1. The character set follows the current language at the moment the font is created: 238
//    (EASTEUROPE_CHARSET) for language 6, otherwise the one the class library chose.
// 2. Bold fonts have weight 700 whatever the language.
// 3. The user-interface face is decided once per process ("Segoe UI" when a font of that face
//    can be made, else "MS Shell Dlg") and never changes afterwards.
#pragma once

#include "platform/mfc/cdc.h"
#include "platform/mfc/gdiobjects.h"

constexpr int kPolishLanguage = 6;

class CXFont : public CFont {
public:
    // A point font (tenths of a point) of `face` for `dc` (the screen when null).
    bool CreateLangPointFont(int size, LPCTSTR face, CDC* dc = nullptr);
    bool CreateLangBoldPointFont(int size, LPCTSTR face, CDC* dc = nullptr);
    // A font from a copy of `lf` with the language's character set.
    bool CreateLangFontIndirect(const LOGFONT* lf);

private:
    bool CreateFromPointFont(int size, LPCTSTR face, CDC* dc, bool bold);
};

// Sets the character set of `lf` for the current language (rule 1).
void ApplyLangCharSet(LOGFONT& lf);
LPCTSTR GetUiFontName();
// The metrics of `face` (the user-interface face when empty or null) at `size` tenths of a
// point on the screen.
void GetUiFontMetrics(TEXTMETRIC* tm, int size, LPCTSTR face = nullptr);
// The LOGFONT of the user-interface face at `size` tenths of a point on the screen.
void GetUiLogFont(LOGFONT* lf, int size);
// The metrics on `dc` of the font `lf` describes, made with the language's character set
// (rule 1); `dc` keeps the font it had.
TEXTMETRIC GetLangFontMetrics(CDC* dc, const LOGFONT& lf);
