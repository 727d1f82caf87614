// Screens of the desktop as the program's windows see them: a monitor is one screen, its work
// area the part that panels leave free. Invariants:
// 1. A monitor handle stands for one screen while it is attached; GetMonitorInfo fails for a
//    handle whose screen is gone.
// 2. MonitorFrom* with MONITOR_DEFAULTTONEAREST always answers (the screen nearest to the
//    point), MONITOR_DEFAULTTOPRIMARY the primary screen, MONITOR_DEFAULTTONULL null.
#pragma once

#include "platform/win/types.h"

DECLARE_WIN_HANDLE(HMONITOR);

#define MONITOR_DEFAULTTONULL 0
#define MONITOR_DEFAULTTOPRIMARY 1
#define MONITOR_DEFAULTTONEAREST 2
#define MONITORINFOF_PRIMARY 1

struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
typedef MONITORINFO* LPMONITORINFO;

HMONITOR MonitorFromPoint(POINT pt, DWORD flags);
HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
BOOL GetMonitorInfo(HMONITOR monitor, LPMONITORINFO info);

// Moves `rect` (keeping its size) so that it lies inside `area` as far as it fits; a rectangle
// larger than the area keeps its top left corner inside it.
void KeepRectInside(RECT& rect, const RECT& area);
// A rectangle of `size` centred over the owner's window (over the work area when the owner is
// null, hidden or minimised) and kept inside the work area of the owner's screen.
RECT CenterRectOver(HWND owner, SIZE size);
// Moves the top-level `window` (keeping its size) to CenterRectOver(owner) and keeps it centred
// on the owner as the user sees it: it follows the owner's top-level window whenever that moves,
// changes its size or shows (the window manager maximising the main window late), until
// something else moves the window (the program, or the user through the window manager).
void CenterWindowOver(HWND window, HWND owner);
