// CStatusBar: the frame's status line along its bottom edge, a row of text panes.
//
// 1. SetIndicators gives one pane per id: ID_SEPARATOR (0) is the stretching message pane,
//    every other id shows its string-table text (up to the first line break) and may be
//    disabled through its command update.
// 2. The bar is as tall as its font's line plus a margin; panes are painted left to right,
//    the first one taking the room the fixed panes leave.
#pragma once

#include "platform/mfc/ccontrolbar.h"

#include <vector>

#define ID_SEPARATOR 0
#define ID_INDICATOR_CAPS 0xE701
#define ID_INDICATOR_NUM 0xE702
#define ID_INDICATOR_SCRL 0xE703

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar() = default;

    using CWnd::Create;
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                        UINT nID = 0xE801);
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    int GetCount() const { return int(m_panes.size()); }
    UINT GetItemID(int nIndex) const;
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    CString GetPaneText(int nIndex) const;
    BOOL IsPaneEnabled(int nIndex) const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    struct Pane {
        UINT id;
        CString text;
        BOOL enabled;
    };
    std::vector<Pane> m_panes;
};
