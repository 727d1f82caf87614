// Windows centred over their owners: the layer's dialogs (DS_CENTER), its message boxes and the
// class library's CenterWindow place a window with CenterWindowOver, and the window stays
// centred on the owner as the user sees it.
//
// 1. A window centred over its owner is centred again whenever the owner's top-level window
//    moves, changes its size or shows: the window manager maximises the main window only some
//    time after the program asked for it, and a dialog placed in the meantime (the start-up's
//    hints and messages) was centred on the size from before.
// 2. It is centred again at its own size at that time, inside the work area (CenterRectOver),
//    through SetWindowPos: it gets the messages of any move, and the windows centred over it
//    follow in turn.
// 3. A window moved otherwise stays where it was put: a move by the program (SetWindowPos,
//    MoveWindow) or by the user through the window manager ends the following for good. So does
//    centring it over nothing (the screen).
#include "platform/win/monitor.h"
#include "platform/win/window.h"
#include "platform/win/winuser.h"

#include <vector>

namespace platform::win {
namespace {

// The window CenterWindowOver is moving: its own move does not end the following.
HWND g_centring = nullptr;

HWND RootOf(HWND hwnd) {
    HWND root = GetAncestor(hwnd, GA_ROOT);
    return root ? root : hwnd;
}

// Moves `window` to its centred place over `owner` unless it stands there already.
void MoveToCentre(HWND window, HWND owner) {
    RECT now{};
    if (!GetWindowRect(window, &now)) return;
    const RECT place = CenterRectOver(owner, SIZE{now.right - now.left, now.bottom - now.top});
    if (place.left == now.left && place.top == now.top) return;
    const HWND outer = g_centring;
    g_centring = window;
    SetWindowPos(window, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    g_centring = outer;
}

} // namespace

void NoteWindowMoved(WindowRecord* rec) {
    if (rec->hwnd != g_centring) rec->centredOver = nullptr;
}

void RecentreWindowsOver(HWND changed) {
    std::vector<HWND> followers;
    for (HWND top : TopLevelWindows())
        if (const WindowRecord* rec = Lookup(top); rec && rec->centredOver && top != changed &&
                                                   IsWindow(rec->centredOver) &&
                                                   RootOf(rec->centredOver) == changed)
            followers.push_back(top);
    for (HWND window : followers)
        if (const WindowRecord* rec = Lookup(window); rec && rec->centredOver)
            MoveToCentre(window, rec->centredOver);
}

} // namespace platform::win

using namespace platform::win;

void CenterWindowOver(HWND window, HWND owner) {
    if (!Lookup(window)) return;
    if (owner && (!IsWindow(owner) || RootOf(owner) == RootOf(window))) owner = nullptr;
    MoveToCentre(window, owner);
    if (WindowRecord* rec = Lookup(window)) rec->centredOver = owner;
}
