/*
 * Runs a frame window: it docks the control bars along the edges, gives the remaining space to the
 * main pane, and routes keys and commands. A size change or a bar being shown or hidden leads to
 * RecalcLayout, which ends in PlaceClientArea. Commands that the frame does not handle go on to
 * the application if this is its main window. Closing destroys the window, and PostNcDestroy then
 * deletes the object, so a frame must be created with new.
 */
#include "platform/mfc/cframewnd.h"

#include "platform/mfc/cwinapp.h"

IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_SIZE()
ON_WM_CLOSE()
// A popup the frame owns (the command bar's menus) shows each command's state before it opens.
ON_WM_INITMENUPOPUP()
ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
END_MESSAGE_MAP()

CFrameWnd::~CFrameWnd() {
    // A bar may outlive its frame, so its pointer back to the frame is cleared.
    for (CControlBar* bar : m_listControlBars) bar->m_pDockSite = nullptr;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext*) {
    m_strTitle.LoadString(nIDResource);
    // A table that is already set is kept, so a second load does not replace it.
    if (!m_hAccelTable) m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(nIDResource));
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    // FWS_ADDTOTITLE is a flag of the class library and not a window style, so it is masked out
    // before the window is created.
    return CreateEx(0, cls, m_strTitle, dwDefaultStyle & ~FWS_ADDTOTITLE, CW_USEDEFAULT, CW_USEDEFAULT, 800,
                    600, pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || !m_hAccelTable || !m_hWnd) return FALSE;
    // Accelerators apply only to keys meant for this frame or its descendants; keys for another
    // top-level window pass through, as do all keys while the frame is disabled, for example
    // behind a modal dialog.
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
    if (!::IsWindowEnabled(m_hWnd)) return FALSE;
    return ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
}

void CFrameWnd::RecalcLayout(BOOL) {
    if (!m_hWnd) return;
    CRect rc;
    GetClientRect(&rc);
    // List order decides who gets the corners, since each bar takes its strip from what the
    // earlier ones left. In an 800 by 600 client area a top bar 30 high takes rows 0 to 30 and a
    // bottom bar 20 high takes 580 to 600; a left bar after them spans only 30 to 580.
    for (CControlBar* bar : m_listControlBars) {
        if (!bar->IsVisible()) continue;
        DWORD align = bar->m_dwStyle & CBRS_ALIGN_ANY;
        bool horz = (align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
        CSize size = bar->CalcFixedLayout(FALSE, horz);
        CRect place = rc;
        if (align & CBRS_ALIGN_TOP) {
            // The clamp keeps a bar inside the space left in a small window, so the rectangle
            // never turns inside out.
            place.bottom = std::min<LONG>(rc.bottom, rc.top + size.cy);
            rc.top = place.bottom;
        } else if (align & CBRS_ALIGN_BOTTOM) {
            place.top = std::max<LONG>(rc.top, rc.bottom - size.cy);
            rc.bottom = place.top;
        } else if (align & CBRS_ALIGN_LEFT) {
            place.right = std::min<LONG>(rc.right, rc.left + size.cx);
            rc.left = place.right;
        } else if (align & CBRS_ALIGN_RIGHT) {
            place.left = std::max<LONG>(rc.left, rc.right - size.cx);
            rc.right = place.left;
        } else {
            // A bar aligned to no edge is not moved and uses up no space.
            continue;
        }
        bar->SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(),
                          SWP_NOZORDER | SWP_NOACTIVATE);
    }
    PlaceClientArea(rc);
}

void CFrameWnd::PlaceClientArea(const CRect& rc) {
    if (HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
        ::SetWindowPos(pane, nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
    CString text;
    rMessage.Empty();
    // The string resource can hold several parts separated by newlines; only the first is the
    // message. An unknown ID leaves rMessage empty.
    if (text.LoadString(nID)) AfxExtractSubString(rMessage, text, 0);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) return app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return FALSE;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
    if (!pBar || !pBar->m_hWnd) return;
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    // With bDelay the layout stays as it is until a later RecalcLayout, so several bars can be
    // switched with one layout pass.
    if (!bDelay) RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) const {
    for (CControlBar* bar : m_listControlBars)
        if (bar->m_hWnd && UINT(bar->GetDlgCtrlID()) == nID) return bar;
    return nullptr;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // A minimised window has no useful client area, so the bars keep their places until it is
    // restored.
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnClose() {
    DestroyWindow();
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
    CControlBar* bar = GetControlBar(nID);
    // A bar's control ID doubles as the ID of its menu command. FALSE tells the routing that the
    // command was not handled here, so another target may take it.
    if (!bar) return FALSE;
    ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
    CControlBar* bar = GetControlBar(pCmdUI->m_nID);
    if (!bar) {
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck(bar->IsWindowVisible() ? 1 : 0);
}

void CFrameWnd::PostNcDestroy() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        // The quit message is posted only while the main loop runs, since otherwise it would stay
        // in the queue and end a loop started later.
        if (platform::win::IsMainLoopRunning()) ::PostQuitMessage(0);
    }
    // This must come last: no member may be touched after it.
    delete this;
}
