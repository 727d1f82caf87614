// Dialog units: the only place where they become pixels.
//
// 1. The base units of a dialog come from its font: the height is the font's tmHeight, the width
//    the average width of the 52 Latin letters, rounded ((extent / 26 + 1) / 2), as the system
//    measures it.
// 2. x and cx convert with the width (x * cx / 4), y and cy with the height (y * cy / 8), each
//    through MulDiv so that rounding is the same everywhere.
#include "platform/win/dialog_p.h"

namespace platform::win {

SIZE DialogBaseUnitsOf(HFONT font) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return SIZE{8, 16};
    HGDIOBJ old = SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    SIZE extent{};
    GetTextMetrics(dc, &tm);
    GetTextExtentPoint32(dc, kLetters, 52, &extent);
    SelectObject(dc, old);
    DeleteDC(dc);
    SIZE units{(extent.cx / 26 + 1) / 2, tm.tmHeight};
    if (units.cx <= 0) units.cx = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8;
    if (units.cy <= 0) units.cy = 16;
    return units;
}

RECT DialogUnitsToPixels(int x, int y, int cx, int cy, SIZE units) {
    int left = MulDiv(x, units.cx, 4), top = MulDiv(y, units.cy, 8);
    return RECT{left, top, left + MulDiv(cx, units.cx, 4), top + MulDiv(cy, units.cy, 8)};
}

} // namespace platform::win

using namespace platform::win;

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    DialogState* state = DialogStateOf(dialog);
    if (!state || !rect) return FALSE;
    *rect = RECT{MulDiv(rect->left, state->units.cx, 4), MulDiv(rect->top, state->units.cy, 8),
                 MulDiv(rect->right, state->units.cx, 4), MulDiv(rect->bottom, state->units.cy, 8)};
    return TRUE;
}

LONG GetDialogBaseUnits() {
    static const SIZE units = DialogBaseUnitsOf(nullptr);
    return MAKELONG(WORD(units.cx), WORD(units.cy));
}
