// The scroll-bar code shared by the "ScrollBar" control and the window's own scroll bars
// (WS_HSCROLL/WS_VSCROLL in the non-client area).
#pragma once

#include "platform/win/window.h"

namespace platform::win {

void RegisterScrollBarClass();
// DefWindowProc's answer to a button press on a window scroll bar (`bar` SB_HORZ or SB_VERT,
// `screen` the point): sends the scroll messages and follows the mouse until the release.
void TrackWindowScrollBar(HWND hwnd, int bar, POINT screen);

} // namespace platform::win
