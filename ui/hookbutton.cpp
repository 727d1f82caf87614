/*
 * Keeps one registry of windows and one mouse hook that serves it, so that a control learns when
 * the pointer leaves it. The first registration installs the hook; the hook procedure compares
 * pointer positions with the registered windows' rectangles and posts messages to those concerned.
 * HookButton ties registration to its subclassing and removal to its destruction. The state is a
 * single static object without a lock, and the hook belongs to the thread that installed it, so
 * the calls belong on that thread.
 */
#include "ui/hookbutton.h"

#include "ui/theme.h"

namespace {

struct HookState {
    std::vector<MouseHookWnd> entries;
    HHOOK hook = nullptr;
    POINT last{0, 0};
};

HookState& State() {
    static HookState state;
    return state;
}

void OnMove(POINT pt) {
    HookState& s = State();
    // The kept position is also what OnButtonDown tests, since a button press brings no point to
    // it.
    if (pt.x == s.last.x && pt.y == s.last.y) return;
    s.last = pt;
    size_t count = s.entries.size();
    // Bounded by both the starting count and the present size: entries added meanwhile wait for
    // the next pass, and a shrunken vector is not overrun.
    for (size_t i = 0; i < count && i < s.entries.size(); ++i) {
        MouseHookWnd& e = s.entries[i];
        RECT r{};
        if (!::GetWindowRect(e.hwnd, &r)) continue;
        if (::PtInRect(&r, pt)) {
            e.pointerInside = 1;
            continue;
        }
        if (!e.pointerInside && !e.alwaysNotify) continue;
        e.pointerInside = 0;
        // For a window whose left edge is at 100, a pointer at 95 gives x = -5; WORD keeps its low
        // 16 bits, from which GET_X_LPARAM restores the sign.
        POINT client = pt;
        ::ScreenToClient(e.hwnd, &client);
        ::PostMessage(e.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(WORD(client.x), WORD(client.y)));
    }
}

void OnButtonDown() {
    HookState& s = State();
    size_t count = s.entries.size();
    for (size_t i = 0; i < count && i < s.entries.size(); ++i) {
        const MouseHookWnd& e = s.entries[i];
        RECT r{};
        if (!e.clickOutside || !::GetWindowRect(e.hwnd, &r) || ::PtInRect(&r, s.last)) continue;
        ::PostMessage(e.hwnd, WM_HOOK_CLICKOUTSIDE, 0, MAKELPARAM(WORD(s.last.x), WORD(s.last.y)));
    }
}

} // namespace

LRESULT CALLBACK MouseHookProc(int code, WPARAM message, LPARAM lParam) {
    const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    if (code >= 0 && info) {
        if (message == WM_MOUSEMOVE)
            OnMove(info->pt);
        else if (message == WM_LBUTTONDOWN)
            OnButtonDown();
    }
    return ::CallNextHookEx(State().hook, code, message, lParam);
}

bool AddMouseHookWnd(HWND hwnd) {
    HookState& s = State();
    if (!s.hook) {
        s.hook = ::SetWindowsHookEx(WH_MOUSE, MouseHookProc, nullptr, ::GetCurrentThreadId());
        if (!s.hook) return false;
    }
    if (!hwnd) return true;
    // With all flags 0 a new entry hears nothing until the pointer has been seen inside it.
    s.entries.push_back(MouseHookWnd{hwnd, 0, 0, 0});
    return true;
}

bool AddMouseHookWnd(CWnd* wnd) {
    return AddMouseHookWnd(wnd ? wnd->m_hWnd : nullptr);
}

bool RemoveMouseHookWnd(HWND hwnd) {
    HookState& s = State();
    if (!hwnd) {
        s.entries.clear();
    } else {
        for (auto it = s.entries.begin(); it != s.entries.end(); ++it)
            if (it->hwnd == hwnd) {
                s.entries.erase(it);
                break;
            }
    }
    if (s.entries.empty() && s.hook) {
        ::UnhookWindowsHookEx(s.hook);
        s.hook = nullptr;
    }
    return true;
}

bool RemoveMouseHookWnd(CWnd* wnd) {
    return RemoveMouseHookWnd(wnd ? wnd->m_hWnd : nullptr);
}

const std::vector<MouseHookWnd>& GetMouseHookWnds() {
    return State().entries;
}

bool IsMouseHookInstalled() {
    return State().hook != nullptr;
}

BOOL HookButton::Attach(UINT id, CWnd* parent) {
    if (!SubclassDlgItem(id, parent)) return FALSE;
    AddMouseHookWnd(this);
    return TRUE;
}

LRESULT HookButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Unregister before anything of the destruction runs, so no stale handle stays.
    if (message == WM_DESTROY) RemoveMouseHookWnd(m_hWnd);
    return CButton::WindowProc(message, wParam, lParam);
}

HCURSOR LoadHandCursor() {
    // Loaded once for all controls; the program's own hand (theme value 0) stands in when the
    // system has none.
    static HCURSOR hand = [] {
        HCURSOR system = ::LoadCursor(nullptr, IDC_HAND);
        return system ? system
                      : ::LoadCursor(nullptr, MAKEINTRESOURCE(GetThemeValue(ThemeValue::HandCursor)));
    }();
    return hand;
}
