/*
 * Paints one row either directly with GDI or by lending the DC to the owner window; nothing is
 * kept between calls.
 */
#include "platform/win/controls/rowdraw.h"

#include "platform/win/gdi/gdi.h"

namespace platform::win::controls {

void DrawTextRow(HDC dc, const RECT& rc, std::string_view text, bool selected, bool focus, COLORREF colour) {
    if (selected) FillRect(dc, &rc, GetSysColorBrush(COLOR_HIGHLIGHT));
    // Without this the text would fill its own background over the highlight; mode and colour stay
    // set in the DC afterwards.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : colour);
    RECT tr = rc;
    tr.left += 2;
    DrawText(dc, text.data(), int(text.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (focus) DrawFocusRect(dc, &rc);
}

void SendRowDrawItem(HWND owner, HDC dc, UINT ctlType, HWND item, int index, UINT state, const RECT& rc,
                     ULONG_PTR data) {
    // An index of -1 reaches the owner as itemID 0xFFFFFFFF.
    DRAWITEMSTRUCT d{ctlType, UINT(GetDlgCtrlID(item)), UINT(index), ODA_DRAWENTIRE, state, item, dc, rc,
                     data};
    int saved = SaveDC(dc);
    // SendMessage returns only once the owner has handled it, so pointing at the local struct
    // works.
    SendMessage(owner, WM_DRAWITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
    RestoreDC(dc, saved);
}

} // namespace platform::win::controls
