/*
 * Creates a child frame window inside a frame's MDI client and keeps the frame's active-child
 * pointer and the child's back pointer in step: Create sets both on success and Forget drops them.
 */
#include "platform/mfc/cmdichildwnd.h"

IMPLEMENT_DYNAMIC(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CMDIChildWnd::~CMDIChildWnd() {
    Forget();
}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd) {
    if (!pParentWnd || !pParentWnd->m_hWndMDIClient) return FALSE;
    CRect place(rect);
    if (dwStyle & WS_MAXIMIZE) ::GetClientRect(pParentWnd->m_hWndMDIClient, &place);
    if (!CreateEx(0, lpszClassName, lpszWindowName, (dwStyle | WS_CHILD) & ~WS_POPUP, place.left, place.top,
                  place.Width(), place.Height(), pParentWnd->m_hWndMDIClient, nullptr))
        return FALSE;
    m_pMDIFrame = pParentWnd;
    pParentWnd->m_pActiveChild = this;
    return TRUE;
}

void CMDIChildWnd::Forget() {
    // A child created later may have taken the active slot, so the slot is cleared only if it
    // still names this one.
    if (m_pMDIFrame && m_pMDIFrame->m_pActiveChild == this) m_pMDIFrame->m_pActiveChild = nullptr;
    m_pMDIFrame = nullptr;
}

void CMDIChildWnd::OnDestroy() {
    Forget();
    CFrameWnd::OnDestroy();
}
