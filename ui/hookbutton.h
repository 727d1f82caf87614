// HookButton and the shared mouse hook: hover tracking for owner-drawn controls.
// A control only gets mouse moves while the pointer is inside it; to see the pointer leave,
// it registers its window here, and one thread mouse hook posts it a WM_MOUSEMOVE with a point
// outside its client area when the pointer has left. Invariants:
// 1. The hook is installed exactly while the registry is not empty: the first registration
//    installs it, removing the last entry (or all of them) removes it.
// 2. Entries are kept in registration order; registering a window twice gives two entries and
//    one removal takes only the first.
// 3. The hook works only when the pointer position changed since its last call; it then tests
//    every entry's window rectangle once, counting the entries at the start of the pass, and
//    posts (never sends) its messages.
// 4. Leaving: an entry whose pointer-inside flag (or always-notify flag) is set and whose window
//    no longer holds the pointer gets WM_MOUSEMOVE (wParam 0, lParam the point in its client
//    coordinates, 16 bits each) and its inside flag cleared.
// 5. Every registering control unregisters in its WM_DESTROY, so no destroyed window stays.
// 6. The hook always passes the event on unchanged.
#pragma once

#include "core/privatemessages.h"
#include "platform/mfc/afxwin.h"

#include <vector>

struct MouseHookWnd {
    HWND hwnd = nullptr;
    int alwaysNotify = 0;
    int pointerInside = 0;
    int clickOutside = 0;
};

// Installs the hook when needed and appends an entry for `wnd` (none for a null window);
// false when the hook cannot be installed.
bool AddMouseHookWnd(CWnd* wnd);
bool AddMouseHookWnd(HWND hwnd);
// Removes the first entry of `wnd`, every entry for a null window; removes the hook when the
// registry is then empty.
bool RemoveMouseHookWnd(CWnd* wnd);
bool RemoveMouseHookWnd(HWND hwnd);
LRESULT CALLBACK MouseHookProc(int code, WPARAM message, LPARAM lParam);

// The hand cursor of the hover controls: the system's IDC_HAND, else the program's cursor
// resource named by theme value 0; loaded once.
HCURSOR LoadHandCursor();

// For tests and diagnostics: the registry and whether a hook is installed.
const std::vector<MouseHookWnd>& GetMouseHookWnds();
bool IsMouseHookInstalled();

class HookButton : public CButton {
public:
    // Subclasses the parent's dialog item and registers it with the hook; FALSE (nothing
    // registered) when the subclass fails.
    BOOL Attach(UINT id, CWnd* parent);
    using CWnd::Attach;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
