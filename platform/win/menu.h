// The menu records behind HMENU, shared by the menu calls (menu.cpp) and the popup-menu loop
// (menutrack.cpp). Only code inside platform/win and platform/mfc includes this header.
//
// Invariants of a menu record:
//  1. A handle is a serial number that is never reused; a destroyed menu's handle finds no
//     record, so every call on it fails softly.
//  2. An item keeps the type bits (MFT_) and the state bits (MFS_, with MF_GRAYED and
//     MF_DISABLED apart, as EnableMenuItem set them) separately; a popup item holds its submenu's
//     handle, which DeleteMenu and DestroyMenu destroy with it and RemoveMenu leaves alive.
//  3. At most one item of a menu is the default item.
//  4. An owner-drawn item is measured (WM_MEASUREITEM) once; changing its type, text or data
//     measures it again the next time it is shown.
#pragma once

#include "platform/win/winuser.h"

#include <string>
#include <vector>

namespace platform::win {

struct MenuItemRecord {
    UINT type = MFT_STRING;
    UINT state = 0;
    UINT id = 0;
    HMENU sub = nullptr;
    std::string text;
    ULONG_PTR data = 0;
    HBITMAP bitmap = nullptr;
    bool measured = false;
    SIZE measuredSize{};
};

struct MenuRecord {
    bool popup = true;
    std::vector<MenuItemRecord> items;
};

// The record of a live menu, or null.
MenuRecord* LookupMenu(HMENU menu);

// The menu of the innermost TrackPopupMenu and its owner window; null when no menu is tracked.
HMENU TrackedMenu();
HWND TrackedMenuOwner();
// The popup whose owner-drawn items are being measured right now; null otherwise.
HMENU MeasuringMenu();
// The windows of the popups now open, outermost first (tests drive them).
std::vector<HWND> OpenMenuWindows();

} // namespace platform::win
