// One row of text as the list box draws its rows and the combo box its selection field: the
// plain form, and the owner-drawn form that the owner paints through WM_DRAWITEM.
#pragma once

#include "platform/win/winuser.h"

#include <string_view>

namespace platform::win::controls {

// A plain row: a selected one on the highlight colour in the highlight text colour, else in
// `colour` on what is there; the text one line, two pixels in, centred vertically, "&" shown as
// it is; the focus rectangle around the row when `focus`.
void DrawTextRow(HDC dc, const RECT& rc, std::string_view text, bool selected, bool focus, COLORREF colour);

// An owner-drawn row: WM_DRAWITEM (ODA_DRAWENTIRE) for item `index` of `item` to `owner`, with
// the DC's state saved around the call so the owner's selections do not leak into the next row.
void SendRowDrawItem(HWND owner, HDC dc, UINT ctlType, HWND item, int index, UINT state, const RECT& rc,
                     ULONG_PTR data);

} // namespace platform::win::controls
