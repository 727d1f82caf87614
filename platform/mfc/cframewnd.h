// CFrameWnd: a top-level frame window with control bars around a client area.
//
// 1. LoadFrame(id) takes the window title from string `id`, the accelerator table `id` (when the
//    resources have one) and creates the window; the bars are made by the derived frame's
//    OnCreate.
// 2. RecalcLayout places the visible bars (see ccontrolbar.h) and gives the rest of the client
//    area to the frame's client (PlaceClientArea): the child with id AFX_IDW_PANE_FIRST here,
//    the MDI client in CMDIFrameWnd. WM_SIZE runs it.
// 3. Command routing: the frame's own message map; the application's main window then offers
//    the command to the application object.
// 4. ID_VIEW_TOOLBAR and ID_VIEW_STATUS_BAR toggle the bar with that id; their check mark is
//    the bar's visibility; without such a bar the update is passed on.
// 5. A frame deletes itself after its window is gone (PostNcDestroy); when it was the
//    application's main window the application forgets it and a running main loop ends.
// 6. Keys for the frame or a window inside it pass the accelerator table while the frame is
//    enabled (PreTranslateMessage); keys of other top-level windows (dialogs the frame owns)
//    never do, so Ctrl+N in a dialog's field does not start a command of the frame behind it.
#pragma once

#include "platform/mfc/ccontrolbar.h"

#include <vector>

#define FWS_ADDTOTITLE 0x00008000L
#define AFX_IDW_PANE_FIRST 0xE900
#define ID_VIEW_TOOLBAR 0xE800
#define ID_VIEW_STATUS_BAR 0xE801
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#define ID_FILE_NEW 0xE100
#define ID_EDIT_COPY 0xE122
#define ID_EDIT_CUT 0xE123
#define ID_EDIT_PASTE 0xE125
#define ID_EDIT_UNDO 0xE12B
#define ID_NEXT_PANE 0xE150
#define ID_PREV_PANE 0xE151

class CFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CFrameWnd)
public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // The status prompt of a command: its string-table text up to the first line break.
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    HACCEL GetDefaultAccelerator() const { return m_hAccelTable; }

    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID) const;

    CString m_strTitle;
    // Bars in creation order (kept by the bars themselves).
    std::vector<CControlBar*> m_listControlBars;
    HACCEL m_hAccelTable = nullptr;

protected:
    // Gives the client area left by the bars to the frame's client.
    virtual void PlaceClientArea(const CRect& rc);
    void PostNcDestroy() override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg BOOL OnBarCheck(UINT nID);
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};
