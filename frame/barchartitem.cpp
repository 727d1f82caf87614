/*
 * Draws a legend entry backwards from the right edge: the text is measured first, and the swatch
 * is placed in front of it.
 */
#include "frame/barchartitem.h"

#include "ui/xfont.h"

#include <algorithm>

namespace {
constexpr COLORREF kLegendTextColor = 0x5A5A5A;
}

int BarChartTitle::Draw(CDC* dc, const RECT& rect, int fontSize, int aveCharWidth) const {
    const int saved = dc->SaveDC();
    CXFont font;
    font.CreateLangPointFont(fontSize, GetUiFontName(), dc);
    dc->SelectObject(&font);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    const int textWidth = dc->GetTextExtent(m_text).cx;
    const int side = std::min<int>(tm.tmHeight * 4 / 5, rect.bottom - rect.top);
    // With a right edge of 200, text 50 wide, characters of 6 and a swatch of 16, x is 122 and the
    // text starts at 144, leaving one character of slack.
    const int x = rect.right - (textWidth + 2 * aveCharWidth + side);
    const int y = rect.top + (rect.bottom - rect.top - side) / 2;
    dc->FillSolidRect(x, y, side, side, m_color);
    dc->SetTextColor(kLegendTextColor);
    dc->SetBkMode(TRANSPARENT);
    RECT text{x + side + aveCharWidth, rect.top, rect.right, rect.bottom};
    dc->DrawText(m_text, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    // Takes the local font out of the device context before its destructor runs.
    dc->RestoreDC(saved);
    return textWidth + 2 * aveCharWidth + side;
}
