/*
 * Draws one text block with optional markup prefixes. The background comes first, then the
 * prefixes adjust font and alignment, and only then is the text measured and drawn.
 */
#include "ui/drawmarkuptext.h"

#include "ui/xfont.h"

#include <cstring>

namespace {

bool TakePrefix(CString& text, const char* prefix) {
    int n = int(std::strlen(prefix));
    if (text.GetLength() < n || std::strncmp(text, prefix, size_t(n)) != 0) return false;
    text = text.Mid(n);
    return true;
}

} // namespace

LOGFONT UiPointLogFont(CDC* dc, int tenths) {
    // If the font cannot be created, the description stays zeroed apart from what ApplyLangCharSet
    // sets.
    LOGFONT lf{};
    CFont font;
    if (font.CreatePointFont(tenths, "Segoe UI", dc)) font.GetLogFont(&lf);
    ApplyLangCharSet(lf);
    return lf;
}

void DrawMarkupText(CDC* dc, const CString& source, COLORREF background, COLORREF textColor, UINT format,
                    const LOGFONT* font, int rounded, int leftIndent, RECT rect) {
    int saved = dc->SaveDC();
    CBrush brush(background);
    CPen pen(PS_SOLID, 1, background);
    dc->SelectObject(&brush);
    dc->SelectObject(&pen);
    if (background != kParentPaintsColor) {
        if (rounded) {
            dc->RoundRect(rect.left, rect.top, rect.right, rect.bottom, 5, 5);
            // Covers everything from 6 pixels below the top with a square-cornered rectangle, so
            // only the upper corners stay rounded.
            dc->Rectangle(rect.left, rect.top + 6, rect.right, rect.bottom);
        } else {
            dc->Rectangle(&rect);
        }
    }
    LOGFONT lf = font && font->lfFaceName[0] ? *font : UiPointLogFont(dc);
    CString text = source;
    // At 96 dpi the height is -13; a negative height means character height without internal
    // leading. "<b><big>" would leave "<big>" visible, as this prefix is tested first.
    if (TakePrefix(text, "<big>")) lf.lfHeight = -MulDiv(10, dc->GetDeviceCaps(LOGPIXELSY), 72);
    if (TakePrefix(text, "<b>")) lf.lfWeight = 700;
    ApplyLangCharSet(lf);
    CFont drawFont;
    drawFont.CreateFontIndirect(&lf);
    dc->SelectObject(&drawFont);
    if (TakePrefix(text, "<c>"))
        format = DT_CENTER;
    else if (TakePrefix(text, "<r>"))
        format = DT_RIGHT;
    else
        rect.left += leftIndent;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(textColor);
    // Measured after the font is selected and the indent applied, since both decide whether the
    // text fits.
    SIZE ext = dc->GetTextExtent(text);
    bool wrap = text.Find('\n') >= 0 || ext.cx > rect.right - rect.left;
    format |= wrap ? (DT_WORDBREAK | DT_NOPREFIX) : (DT_SINGLELINE | DT_NOPREFIX);
    dc->DrawText(text, &rect, format);
    dc->RestoreDC(saved); // deselects the objects before they are deleted below
}
