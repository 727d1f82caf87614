// Helpers for dialog tests: small push-button and edit classes of the tests' own that speak the
// dialog manager's protocol (WM_GETDLGCODE, BM_SETSTYLE, BM_CLICK, EM_SETSEL), dialog
// procedures made of per-message handlers, and a modal run driven from inside its loop.
#pragma once

#include "wintest.h"

#include "platform/win/resource_data.h"

#include <QTimer>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#ifndef BS_PUSHBUTTON
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_AUTORADIOBUTTON 0x00000009L
#endif
#ifndef ES_MULTILINE
#define ES_MULTILINE 0x0004L
#define ES_WANTRETURN 0x1000L
#endif
#ifndef EM_SETSEL
#define EM_SETSEL 0x00B1
#endif

namespace dialogtest {

using EditCall = std::tuple<HWND, WPARAM, LPARAM>;
// The function-local static gives one log shared by every window that runs TestEditProc, and it
// lasts until ClearEditLog. A set drops order and repeats, so two identical EM_SETSEL calls leave
// one entry: a test can ask whether a selection was sent, not how often.
inline std::set<EditCall>& EditLog() {
    static std::set<EditCall> log;
    return log;
}
inline void ClearEditLog() {
    EditLog().clear();
}

// Keeps its state in the window itself: the button type in the low four style bits, the check
// state in GWLP_USERDATA. The type is read afresh for each message, so a BM_SETSTYLE shows in the
// next WM_GETDLGCODE answer.
inline LRESULT CALLBACK TestButtonProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    LONG style = GetWindowLong(hwnd, GWL_STYLE);
    int type = style & 0xF;
    switch (m) {
    case WM_GETDLGCODE:
        if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        return DLGC_BUTTON;
    case BM_SETSTYLE:
        // Swaps the type bits and keeps the rest of the style: 0x50000001 with w = 0 becomes
        // 0x50000000.
        SetWindowLong(hwnd, GWL_STYLE, (style & ~0xF) | LONG(w & 0xF));
        return 0;
    case BM_SETCHECK:
        SetWindowLongPtr(hwnd, GWLP_USERDATA, LONG_PTR(w));
        return 0;
    case BM_GETCHECK:
        return GetWindowLongPtr(hwnd, GWLP_USERDATA);
    case BM_CLICK:
        if (type == BS_AUTORADIOBUTTON) {
            // Siblings of the auto radio type count as one group; WS_GROUP is not consulted. The
            // loop clears the clicked button too, so its own check has to be set afterwards.
            for (HWND c = GetTopWindow(GetParent(hwnd)); c; c = GetWindow(c, GW_HWNDNEXT))
                if ((GetWindowLong(c, GWL_STYLE) & 0xF) == BS_AUTORADIOBUTTON)
                    SendMessage(c, BM_SETCHECK, 0, 0);
            SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        }
        // Sent after the check states are settled, so a WM_COMMAND handler that asks BM_GETCHECK
        // gets the new state. The handler may destroy the dialog, so nothing below uses hwnd.
        SendMessage(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED), LPARAM(hwnd));
        return 0;
    }
    return DefWindowProc(hwnd, m, w, l);
}

inline LRESULT CALLBACK TestEditProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        auto* msg = reinterpret_cast<MSG*>(l);
        // Enter is claimed only when both styles are set and the query carries the key message.
        // With l = 0, or without ES_WANTRETURN, Enter stays with the dialog manager.
        if ((GetWindowLong(hwnd, GWL_STYLE) & (ES_MULTILINE | ES_WANTRETURN)) ==
                (ES_MULTILINE | ES_WANTRETURN) &&
            msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case EM_SETSEL:
        // The call is recorded but no selection is kept, so tests read EditLog instead of
        // EM_GETSEL.
        EditLog().insert({hwnd, w, l});
        return 0;
    case WM_SETTEXT: {
        // The text is stored before the parent hears EN_CHANGE, so a handler that reads the
        // control finds the new text.
        LRESULT r = DefWindowProc(hwnd, m, w, l);
        SendMessage(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), EN_CHANGE), LPARAM(hwnd));
        return r;
    }
    }
    return DefWindowProc(hwnd, m, w, l);
}

inline LRESULT CALLBACK TestStaticProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    return m == WM_GETDLGCODE ? DLGC_STATIC : DefWindowProc(hwnd, m, w, l);
}

// Call before creating a dialog whose template names these classes. The flag turns repeated calls
// into no-ops, so each test can call it.
inline void RegisterTestControls() {
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASS wc{};
    wc.lpfnWndProc = TestButtonProc;
    wc.lpszClassName = "DlgTestButton";
    RegisterClass(&wc);
    wc.lpfnWndProc = TestEditProc;
    wc.lpszClassName = "DlgTestEdit";
    RegisterClass(&wc);
    wc.lpfnWndProc = TestStaticProc;
    wc.lpszClassName = "DlgTestStatic";
    RegisterClass(&wc);
}

// A dialog procedure made of handlers per message; unhandled messages answer FALSE.
struct Script {
    using Fn = std::function<INT_PTR(HWND, WPARAM, LPARAM)>;
    std::map<UINT, Fn> on;
    // Set by the first message that reaches the procedure and not reset when the window goes, so
    // test it with IsWindow before use.
    HWND hwnd = nullptr;
    LPARAM initParam = 0;

    // Marks this Script as the one the next new dialog will claim. Call it once per dialog, right
    // before creation: a second call before the first dialog has received a message would replace
    // the claim. The Script must outlive the window, because only its address is kept.
    DLGPROC Proc() {
        Pending() = this;
        return &StaticProc;
    }

private:
    static Script*& Pending() {
        static Script* p = nullptr;
        return p;
    }
    static std::map<HWND, Script*>& Live() {
        static std::map<HWND, Script*> m;
        return m;
    }
    static INT_PTR CALLBACK StaticProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
        auto it = Live().find(hwnd);
        if (it == Live().end()) {
            // A window without an entry and with no Script waiting, such as one already past
            // WM_NCDESTROY, gets the unhandled answer.
            if (!Pending()) return FALSE;
            it = Live().emplace(hwnd, Pending()).first;
            Pending()->hwnd = hwnd;
            Pending() = nullptr;
        }
        Script* s = it->second;
        // Dropped before the handler runs, so a later window that reuses the handle value starts
        // fresh. The pointer in s stays usable, as the map does not own the Script.
        if (m == WM_NCDESTROY) Live().erase(it);
        if (m == WM_INITDIALOG) s->initParam = l;
        auto h = s->on.find(m);
        if (h == s->on.end()) return FALSE;
        // The copy keeps the callable alive if the handler replaces or removes its own entry in
        // `on` while it runs.
        Fn fn = h->second;
        return fn(hwnd, w, l);
    }
};

// Runs a modal dialog; `body` runs inside its modal loop with the dialog's handle and may end
// it (the dialog is ended with 0 when it has not).
inline INT_PTR RunBox(const platform::res::DialogTemplate& t, HWND owner, Script& s,
                      const std::function<void(HWND)>& body) {
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        HWND dlg = s.hwnd;
        if (body) body(dlg);
        // When body has already ended the dialog, its window is gone or hidden; skipping the call
        // then keeps the result that body chose.
        if (IsWindow(dlg) && IsWindowVisible(dlg)) EndDialog(dlg, 0);
    });
    // The timeout needs a running event loop to fire, and the modal call below provides it. That
    // call blocks, so the locals captured by reference stay alive.
    timer.start(0);
    return DialogBoxIndirectParam(nullptr, &t, owner, s.Proc(), 0);
}

// Lets a test pass a temporary Script, which lives until the full call expression ends and so
// through the modal run. Inside, s is an lvalue, so the call picks the other overload and does not
// recurse.
inline INT_PTR RunBox(const platform::res::DialogTemplate& t, HWND owner, Script&& s,
                      const std::function<void(HWND)>& body) {
    return RunBox(t, owner, s, body);
}

} // namespace dialogtest
