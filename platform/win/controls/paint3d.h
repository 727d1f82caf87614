// Drawing helpers the self-painted standard controls share: system-colour fills, the raised and
// sunken 3-D edges of buttons and scroll-bar parts, arrow glyphs and check marks. The parent's
// colours and notifications are in common.h.
#pragma once

#include "platform/win/controls/common.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/winuser.h"

namespace platform::win::controls {

void FillSys(HDC dc, const RECT& rc, int colourIndex);
void FillColour(HDC dc, const RECT& rc, COLORREF colour);
// Two-pixel 3-D edges: raised (a button at rest) or sunken (pressed, a check box's box).
void RaisedEdge(HDC dc, const RECT& rc);
void SunkenEdge(HDC dc, const RECT& rc);
// One-pixel frame lines: top/left in `topLeft`, bottom/right in `bottomRight` (system colours).
void Edge1(HDC dc, const RECT& rc, int topLeft, int bottomRight);
// A filled triangle pointing left (0), up (1), right (2) or down (3), centred in `rc`.
void Arrow(HDC dc, const RECT& rc, int direction, COLORREF colour);
// A check mark centred in `rc`.
void CheckMark(HDC dc, const RECT& rc, COLORREF colour);
// Draws a bitmap (IMAGE_BITMAP) or an icon (IMAGE_ICON, with its transparency) centred in
// `rc`; the area it took, empty when there is nothing to draw.
RECT DrawImageCentred(HDC dc, const RECT& rc, HANDLE image, UINT type);
// The font a control paints with: the one set with WM_SETFONT, else the default GUI font.
HFONT ControlFont(HFONT font);
// A one-line DRAWITEMSTRUCT for a control's whole client area, sent to its parent.
void SendDrawItem(HWND hwnd, HDC dc, UINT ctlType, UINT action, UINT state);

} // namespace platform::win::controls
