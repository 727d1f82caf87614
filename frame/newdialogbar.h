// CNewDialogBar: the library's side-bar base, a dialog bar whose template it lays out and paints
// itself. Invariants:
// 1. Placeholders of the template, found once at WM_INITDIALOG: a "Button" whose caption starts
//    with "<group>" becomes the task group control (its caption cleared, its rectangle kept as
//    the group rectangle); statics 20480 and 49201 become frame rectangles and are hidden; the
//    static -16216 (49320) gives the top-band height and is hidden. Everything else marked is
//    converted by the control converter.
// 2. The task group control is never taller than the room below the group rectangle's top
//    (less the bottom band's share when the band is on); it is compact exactly while it is
//    lower than its full height, and then leaves the logo's room free while the compact groups
//    fit above the logo.
// 3. Background, in this order: the bar colour without frames or the outside colour with them,
//    the rounded frames, the right border line, the bottom band, the top band, the logo. The
//    logo rectangle is the one last painted; it stays empty until a logo was painted.
// 4. A click inside the logo rectangle posts the logo command to the main window; a click
//    anywhere else posts nothing.
// 5. SetTaskMenu always remembers the menu id; it fills the task groups only when they have a
//    window, and answers whether it did.
#pragma once

#include "core/privatemessages.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdialogbar.h"
#include "platform/mfc/crect.h"
#include "ui/groupctrl2.h"
#include "ui/newbitmapx.h"

#include <vector>

constexpr UINT kBarFrameId = 20480;
constexpr UINT kBarFrameId2 = 49201;
constexpr int kBarTopBandId = -16216; // 49320 as a 16-bit id
constexpr UINT kBarLogoBitmap = 24615;
constexpr UINT kBarPartnerLogoBitmap = 24670;
constexpr UINT kMakerWebPageCommand = 53265;

class CNewDialogBar : public CDialogBar {
    DECLARE_DYNAMIC(CNewDialogBar)
public:
    CNewDialogBar();
    ~CNewDialogBar() override;

    // Remembers the task menu; fills the task groups from it when they have a window.
    BOOL SetTaskMenu(UINT menuId, COLORREF color);
    UINT GetTaskMenuId() const { return m_nTaskMenuId; }
    virtual void DrawBackground(CDC* dc, const RECT& clip);
    // The height the logo takes at the bar's bottom with its margins (0 without a logo).
    int GetLogoRoom();
    // Called after a language change; the base has nothing to redo.
    virtual void Refresh() {}
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    COLORREF m_crOutside;
    COLORREF m_crBottomBand;
    COLORREF m_crTopBand;
    COLORREF m_crBar;
    COLORREF m_crFrame;
    std::vector<CRect> m_frames;
    int m_nGroupId = 0;
    UINT m_nTaskMenuId = 0;
    CRect m_rcLogo;
    HCURSOR m_hHandCursor = nullptr;
    int m_bBottomBand = 1;
    int m_bRightBorder = 1;
    int m_nTopBandHeight = 0;
    int m_nLogoBottomMargin = 15;
    int m_nLogoAlign = 1; // 0 left, 1 centred, 2 right
    CRect m_rcGroup;
    CGroupCtrl2 m_taskGroups;
    CNewBitmapX m_logo;

protected:
    // WM_INITDIALOG: finds the placeholders and converts the marked controls.
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    // Fits the task group control into the room the bar leaves it (invariant 2).
    void FitTaskGroups();

    afx_msg LRESULT OnInitDialogMessage(WPARAM wParam, LPARAM lParam) {
        return HandleInitDialog(wParam, lParam);
    }
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnPaintRect(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void TakePlaceholders();
    void ConvertControls();
    void DrawLogo(CDC* dc, const CRect& client);
    UINT LogoBitmapId() const;
};
