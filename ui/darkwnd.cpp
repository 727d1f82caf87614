/*
 * Covers the main window with a layered popup. Create takes the main window's rectangle once, and
 * each erase repaints the fill and then the cut-outs, so a change to m_cutOuts shows only at the
 * next erase.
 */
#include "ui/darkwnd.h"

#include "platform/mfc/cwinapp.h"

IMPLEMENT_DYNCREATE(CDarkWnd, CWnd)

BEGIN_MESSAGE_MAP(CDarkWnd, CWnd)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

LPCTSTR OverlayClass() {
    static CString name;
    if (name.IsEmpty())
        name = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr,
                                   GetSysColorBrush(COLOR_GRAYTEXT));
    // The string is static, so the returned pointer stays valid after the call.
    return name;
}

} // namespace

CDarkWnd::~CDarkWnd() {
    if (m_hWnd) DestroyWindow();
}

int CDarkWnd::Create(CWnd* owner) {
    LPCTSTR cls = OverlayClass();
    if (m_hWnd) return 1;
    CWnd* main = AfxGetMainWnd();
    if (!owner) owner = main;
    if (!main || !main->GetSafeHwnd()) return 1; // nothing to cover
    CRect r;
    main->GetWindowRect(&r);
    if (!CreateEx(kExStyle, cls, "", WS_POPUP, r.left, r.top, r.Width(), r.Height(), owner->GetSafeHwnd(),
                  nullptr))
        return 1;
    ModifyStyle(WS_BORDER, 0);
    ::SetLayeredWindowAttributes(m_hWnd, 0x000000, kAlpha, LWA_COLORKEY | LWA_ALPHA);
    BringWindowToTop();
    ShowWindow(SW_SHOW);
    return 1;
}

BOOL CDarkWnd::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, kFillColor);
    for (INT_PTR i = 0; i < m_cutOuts.GetSize(); ++i) {
        CRect r = m_cutOuts.GetRect(int(i));
        // Cut-outs are in screen coordinates: with the client origin at (100, 50), the point (300,
        // 90) becomes (200, 40).
        ScreenToClient(&r);
        dc->FillSolidRect(&r, 0x000000);
    }
    return TRUE;
}
