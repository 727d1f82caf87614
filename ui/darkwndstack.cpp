/*
 * Dims once however many dialogs are nested: Push hides the overlay beneath the new one, and Pop
 * shows it again.
 */
#include "ui/darkwndstack.h"

#include <new>

CDarkWndStack& CDarkWndStack::Get() {
    // The pointer has no destructor, so the stack stays usable during static destruction.
    static CDarkWndStack* stack = new CDarkWndStack; // lives until the process ends
    return *stack;
}

int CDarkWndStack::Push(CWnd* owner) {
    auto& overlays = Get().m_overlays;
    CDarkWnd* wnd = new (std::nothrow) CDarkWnd;
    if (!wnd) return 0;
    if (!wnd->Create(owner)) {
        delete wnd;
        return 0;
    }
    // Hidden only after Create succeeded, so a failed Push leaves the old top showing.
    if (!overlays.empty() && overlays.back()->GetSafeHwnd()) overlays.back()->ShowWindow(SW_HIDE);
    overlays.push_back(wnd);
    return 1;
}

int CDarkWndStack::Pop() {
    auto& overlays = Get().m_overlays;
    if (overlays.empty()) return 0;
    CDarkWnd* top = overlays.back();
    overlays.pop_back();
    HWND owner = nullptr;
    if (top->GetSafeHwnd()) {
        // Read before DestroyWindow, since the handle can't be queried afterwards.
        owner = ::GetWindow(top->m_hWnd, GW_OWNER);
        top->DestroyWindow();
    }
    delete top;
    if (!overlays.empty() && overlays.back()->GetSafeHwnd()) overlays.back()->ShowWindow(SW_SHOW);
    if (owner && ::IsWindow(owner)) ::BringWindowToTop(owner);
    return 1;
}

void CDarkWndStack::RemoveAll() {
    auto& overlays = Get().m_overlays;
    for (CDarkWnd* wnd : overlays) {
        if (wnd->GetSafeHwnd()) wnd->DestroyWindow();
        delete wnd;
    }
    overlays.clear();
}
