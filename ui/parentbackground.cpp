/*
 * Finds a fill colour by asking the parent first, then the default window procedure, and falls
 * back to the system's face colour.
 */
#include "ui/parentbackground.h"

#include "platform/win/gdi/gdi.h"
#include "platform/win/winuser.h"
#include "ui/drawmarkuptext.h"

COLORREF ResolveBackColor(HWND control, HDC dc, COLORREF own) {
    if (own != kParentPaintsColor || !control) return own;
    const HWND parent = ::GetParent(control);
    LRESULT answer = parent ? ::SendMessage(parent, WM_CTLCOLORBTN, WPARAM(dc), LPARAM(control)) : 0;
    if (!answer) answer = ::DefWindowProc(control, WM_CTLCOLORBTN, WPARAM(dc), LPARAM(control));
    LOGBRUSH brush{};
    // A patterned or hatched brush has no single colour to return, so it is passed over.
    if (answer && ::GetObject(reinterpret_cast<HBRUSH>(answer), sizeof brush, &brush) == int(sizeof brush) &&
        brush.lbStyle == BS_SOLID)
        return brush.lbColor;
    return ::GetSysColor(COLOR_3DFACE);
}
