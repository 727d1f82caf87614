/*
 * Builds the MDI client window while the frame is being created, resizes it together with its
 * maximised children, and offers each command to the active child before the frame's own routing.
 */
#include "platform/mfc/cmdiframewnd.h"

#include "platform/mfc/cmdichildwnd.h"

IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

int CMDIFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    CRect rc;
    GetClientRect(&rc);
    m_hWndMDIClient = ::CreateWindowEx(
        0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, rc.Width(), rc.Height(),
        m_hWnd, reinterpret_cast<HMENU>(intptr_t(AFX_IDW_PANE_FIRST)), nullptr, nullptr);
    // Answering -1 to WM_CREATE makes the creation of the frame itself fail, so a missing client
    // is not passed over.
    return m_hWndMDIClient ? 0 : -1;
}

void CMDIFrameWnd::PlaceClientArea(const CRect& rc) {
    if (!m_hWndMDIClient) return;
    ::SetWindowPos(m_hWndMDIClient, nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    // Child positions are relative to the MDI client, so maximised ones go to 0,0 whatever rc.left
    // and rc.top are; the others keep their place.
    for (HWND child = ::GetWindow(m_hWndMDIClient, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::GetWindowLong(child, GWL_STYLE) & WS_MAXIMIZE)
            ::SetWindowPos(child, nullptr, 0, 0, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (m_pActiveChild && m_pActiveChild->m_hWnd &&
        m_pActiveChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
