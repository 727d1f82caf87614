/*
 * Creates fonts whose character set suits the current language and measures them. The point-size
 * and LOGFONT routes both end in a LOGFONT that ApplyLangCharSet adjusts just before the font is
 * made. The metric helpers build a short-lived CXFont the same way, so their measurements match
 * the fonts used for drawing.
 */
#include "ui/xfont.h"

#include "core/translationtable.h"

#include <cstring>
#include <string>

void ApplyLangCharSet(LOGFONT& lf) {
    if (GetCurrentLanguage() == kPolishLanguage) lf.lfCharSet = EASTEUROPE_CHARSET;
}

bool CXFont::CreateFromPointFont(int size, LPCTSTR face, CDC* dc, bool bold) {
    // CreatePointFont turns the point size into a pixel height for the DC; reading it back gives a
    // LOGFONT to adjust. At 96 dots per inch, size 90 becomes 90 * 96 / 720 = 12 pixels.
    CFont temporary;
    if (!temporary.CreatePointFont(size, face, dc)) return false;
    LOGFONT lf{};
    temporary.GetLogFont(&lf);
    temporary.DeleteObject();
    ApplyLangCharSet(lf);
    if (bold) lf.lfWeight = FW_BOLD;
    // The former font goes only after the temporary one succeeded, so a failure there leaves this
    // object unchanged.
    DeleteObject();
    return CreateFontIndirect(&lf) != FALSE;
}

bool CXFont::CreateLangPointFont(int size, LPCTSTR face, CDC* dc) {
    return CreateFromPointFont(size, face, dc, false);
}

bool CXFont::CreateLangBoldPointFont(int size, LPCTSTR face, CDC* dc) {
    return CreateFromPointFont(size, face, dc, true);
}

bool CXFont::CreateLangFontIndirect(const LOGFONT* lf) {
    if (!lf) return false;
    LOGFONT copy = *lf;
    ApplyLangCharSet(copy);
    DeleteObject();
    return CreateFontIndirect(&copy) != FALSE;
}

LPCTSTR GetUiFontName() {
    // Filled on the first call (start-up, user-interface thread) and only read afterwards.
    static std::string name;
    if (name.empty()) {
        CFont probe;
        name = probe.CreatePointFont(80, "Segoe UI") ? "Segoe UI" : "MS Shell Dlg";
    }
    return name.c_str();
}

void GetUiFontMetrics(TEXTMETRIC* tm, int size, LPCTSTR face) {
    if (!tm) return;
    // Cleared first, so a font that can't be made gives metrics of 0.
    std::memset(tm, 0, sizeof *tm);
    // A memory context of the screen measures as the screen does (same resolution and faces).
    HDC screen = ::CreateCompatibleDC(nullptr);
    CXFont font;
    if (font.CreateLangPointFont(size, face && *face ? face : GetUiFontName(), CDC::FromHandle(screen))) {
        HGDIOBJ old = ::SelectObject(screen, HFONT(font));
        ::GetTextMetrics(screen, tm);
        ::SelectObject(screen, old);
    }
    ::DeleteDC(screen);
}

void GetUiLogFont(LOGFONT* lf, int size) {
    if (!lf) return;
    std::memset(lf, 0, sizeof *lf);
    CXFont font;
    if (font.CreateLangPointFont(size, GetUiFontName(), nullptr)) font.GetLogFont(lf);
}

TEXTMETRIC GetLangFontMetrics(CDC* dc, const LOGFONT& lf) {
    CXFont font;
    font.CreateLangFontIndirect(&lf);
    CFont* old = dc->SelectObject(&font);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    dc->SelectObject(old);
    return tm;
}
