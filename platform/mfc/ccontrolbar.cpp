/*
 * Keeps a bar and its frame linked both ways: the frame lists the bar, and m_pDockSite points
 * back. JoinFrame and LeaveFrame change both sides together.
 */
#include "platform/mfc/ccontrolbar.h"

#include "platform/mfc/cframewnd.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_WM_DESTROY()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CControlBar::~CControlBar() {
    // Covers a bar that is still listed, which would leave the frame a dangling pointer.
    LeaveFrame();
}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL) {
    CRect rc;
    if (m_hWnd) GetWindowRect(&rc);
    return CSize(rc.Width(), rc.Height());
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

void CControlBar::JoinFrame() {
    // Leaving first keeps a repeated join from listing the bar twice.
    LeaveFrame();
    auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    if (!frame) return;
    m_pDockSite = frame;
    frame->m_listControlBars.push_back(this);
}

void CControlBar::LeaveFrame() {
    if (!m_pDockSite) return;
    std::erase(m_pDockSite->m_listControlBars, this);
    m_pDockSite = nullptr;
}

void CControlBar::OnDestroy() {
    LeaveFrame();
    CWnd::OnDestroy();
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    // Hidden or undocked bars skip the update.
    if (IsVisible() && m_pDockSite) OnUpdateCmdUI(m_pDockSite, BOOL(wParam));
    return 0;
}
