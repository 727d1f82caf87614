// ResolveBackColor: the colour a self-drawn control fills its area with. A control given a
// colour of its own keeps it; one left at the parent-paints colour 0x010101 takes the solid
// brush its parent answers WM_CTLCOLORBTN with (a plain dialog answers its face colour), so
// that it never sits on a box of another colour.
#pragma once

#include "platform/win/types.h"

COLORREF ResolveBackColor(HWND control, HDC dc, COLORREF own);
