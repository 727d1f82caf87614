// dialoghost: runs one of the tests' dialog templates modally through the window layer on a real
// display, for the desktop tests that drive it with the X server's keys. It prints "ready" once
// the dialog is up, "focus <id>" whenever another control takes the focus, "clicked <id>" for a
// push button's command and "checked <id> <state>" for a check box's, and ends with OK, Cancel
// or the window's close.
#include "platform/win/uithread.h"
#include "platform/win/winuser.h"
#include "tests/resources/testresource.h"

#include <cstdio>

namespace {

constexpr UINT_PTR kFocusTimer = 1;
HWND g_lastFocus = nullptr;

void Say(const char* format, int a, int b = 0) {
    std::printf(format, a, b);
    std::fflush(stdout);
}

INT_PTR CALLBACK HostProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetTimer(dialog, kFocusTimer, 50, nullptr);
        return TRUE;
    case WM_TIMER:
        if (HWND focus = GetFocus(); focus != g_lastFocus) {
            if (!g_lastFocus) Say("ready\n", 0);
            g_lastFocus = focus;
            Say("focus %d\n", focus ? GetDlgCtrlID(focus) : 0);
        }
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDOK || id == IDCANCEL) {
            KillTimer(dialog, kFocusTimer);
            EndDialog(dialog, id);
        } else if (HIWORD(wParam) == BN_CLICKED) {
            HWND control = GetDlgItem(dialog, id);
            if ((GetWindowLong(control, GWL_STYLE) & BS_TYPEMASK) == BS_PUSHBUTTON)
                Say("clicked %d\n", id);
            else
                Say("checked %d %d\n", id, int(SendMessage(control, BM_GETCHECK, 0, 0)));
        }
        return TRUE;
    }
    }
    return FALSE;
}

} // namespace

int main(int argc, char** argv) {
    platform::win::StartGuiApplication(argc, argv);
    const INT_PTR result = DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_TEST_MNEMONICS), nullptr, HostProc, 0);
    Say("ended %d\n", int(result));
    return result == IDOK || result == IDCANCEL ? 0 : 1;
}
