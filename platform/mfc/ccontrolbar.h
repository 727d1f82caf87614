// CControlBar: a bar docked to one edge of its frame (status bar, dialog bar, command bar).
//
// 1. A bar belongs to the frame that is its parent window: creating the window adds it to the
//    frame's bar list (in creation order), destroying it removes it again.
// 2. The frame lays its visible bars out in that order: CBRS_ALIGN_TOP bars from the top,
//    CBRS_ALIGN_BOTTOM bars from the bottom, CBRS_ALIGN_LEFT and CBRS_ALIGN_RIGHT bars along
//    the sides of what is left; the rest of the client area goes to the frame's client.
// 3. The size a bar asks for comes from CalcFixedLayout: the height of a top or bottom bar,
//    the width of a side bar. The base answers the window's current size.
// 4. In idle time (WM_IDLEUPDATECMDUI) a visible bar updates its command states through
//    OnUpdateCmdUI with its frame as the target.
#pragma once

#include "platform/mfc/csize.h"
#include "platform/mfc/cwnd.h"

#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_TOP (CBRS_ALIGN_TOP)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM)
#define CBRS_LEFT (CBRS_ALIGN_LEFT)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT)

class CFrameWnd;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar() = default;
    ~CControlBar() override;

    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
    // The size the bar wants: its height when bHorz (top/bottom), else its width.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // Idle-time update of the bar's command states; the base has none.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);
    BOOL IsVisible() const { return m_hWnd && IsWindowVisible(); }
    BOOL IsHorizontal() const { return (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }

    DWORD m_dwStyle = 0;
    CFrameWnd* m_pDockSite = nullptr;

protected:
    // Joins the bar list of the frame that is the window's parent (after the window exists).
    void JoinFrame();
    void LeaveFrame();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
