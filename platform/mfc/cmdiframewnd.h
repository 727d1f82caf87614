// CMDIFrameWnd: a frame whose client area is an MDI client window holding child frames.
//
// 1. OnCreate makes the MDI client (id AFX_IDW_PANE_FIRST); RecalcLayout gives it the area the
//    bars leave and sizes every maximised child frame to the client's whole area.
// 2. The active child frame is the one created last that still has its window.
// 3. Command routing: the active child frame first, then the frame's own routing.
#pragma once

#include "platform/mfc/cframewnd.h"

class CMDIChildWnd;

#define WM_MDISETMENU 0x0230

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNAMIC(CMDIFrameWnd)
public:
    CMDIFrameWnd() = default;

    CMDIChildWnd* MDIGetActive() const { return m_pActiveChild; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    HWND m_hWndMDIClient = nullptr;

protected:
    friend class CMDIChildWnd;
    void PlaceClientArea(const CRect& rc) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

private:
    CMDIChildWnd* m_pActiveChild = nullptr;
};
