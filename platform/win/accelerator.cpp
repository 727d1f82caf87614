// Accelerator tables: keys that become commands before any window sees them.
//
// 1. A table is the resource compiler's constant data; its handle is the table's address and
//    stays valid for the whole run.
// 2. A VIRTKEY row matches WM_KEYDOWN or WM_SYSKEYDOWN of its key when Shift, Ctrl and Alt are
//    held exactly as the row asks (Ctrl+C does not fire for Ctrl+Shift+C). A character row
//    matches WM_CHAR or WM_SYSCHAR of its character, Alt as the row asks.
// 3. The first matching row wins; the command goes to the window as WM_COMMAND with the
//    notification code 1 (from an accelerator) and lParam 0, sent, not posted, as Windows does.
#include "platform/sys/lasterror.h"
#include "platform/win/resources.h"
#include "platform/win/winuser.h"

#include <cstdint>

HACCEL LoadAccelerators(HINSTANCE, LPCSTR name) {
    const platform::res::AcceleratorTemplate* t =
        name && IS_INTRESOURCE(name)
            ? platform::res::FindAccelerators(int32_t(reinterpret_cast<uintptr_t>(name)))
            : nullptr;
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HACCEL>(const_cast<platform::res::AcceleratorTemplate*>(t));
}

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg) {
    if (!table || !msg || !IsWindow(hwnd)) return 0;
    const UINT m = msg->message;
    const bool keyDown = m == WM_KEYDOWN || m == WM_SYSKEYDOWN, character = m == WM_CHAR || m == WM_SYSCHAR;
    if (!keyDown && !character) return 0;
    const auto* t = reinterpret_cast<const platform::res::AcceleratorTemplate*>(table);
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0,
               alt = GetKeyState(VK_MENU) < 0;
    for (int32_t i = 0; i < t->keyCount; ++i) {
        const platform::res::AcceleratorKey& k = t->keys[i];
        if (k.flags & FVIRTKEY) {
            if (!keyDown || msg->wParam != k.key) continue;
            if (shift != bool(k.flags & FSHIFT) || ctrl != bool(k.flags & FCONTROL) ||
                alt != bool(k.flags & FALT))
                continue;
        } else {
            if (!character || msg->wParam != k.key || alt != bool(k.flags & FALT)) continue;
        }
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(k.command, 1), 0);
        return 1;
    }
    return 0;
}
