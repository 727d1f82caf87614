// CMetroBar: the command bar at the top of the main window: the row of the current page's
// command items, and a row of window buttons that this program keeps hidden. Invariants:
// 1. The bar is as wide as its frame's client area and as high as the items row plus its
//    margins and one line; both rows are laid out again at every size change.
// 2. The idle update of the frame's bars updates the items row first, then the window buttons.
// 3. The rows' windows are destroyed with the bar; the item texts follow the language at the
//    next SetItems.
#pragma once

#include "frame/metrobarctrl.h"
#include "frame/pagebars.h"
#include "platform/mfc/afxwin.h"

constexpr UINT kMetroBarTemplate = 24670;
constexpr UINT kMetroBarId = 0xE800;

class CMetroBar : public CDialogBar, public IPageCommandBar {
public:
    CMetroBar();

    // Creates the bar from its template in `frame`, by default at the top.
    BOOL Create(CWnd* frame, DWORD style = CBRS_ALIGN_TOP);
    using CDialogBar::Create;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    // The page host's share.
    CWnd* GetBarWindow() override { return m_hWnd ? this : nullptr; }
    void SetItems(const CUIntArray& commands, const CUIntArray& styles, const CUIntArray& iconOnly) override;
    void SetItemData(UINT command, UINT menuId) override;
    BOOL ShowItemMenu(UINT command, CWnd* target) override;

    void HandleInitDialog();
    void PaintBackground(CDC* dc);

    CMetroBarCtrl m_items;
    CMetroBarCtrl m_windowButtons;
    int m_windowButtonsWidth = 0, m_windowButtonsHeight = 0;
    int m_showWindowButtons = 0;
    int m_leftMargin = 0, m_topMargin = 0, m_rightMargin = 0, m_extraHeight = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void PlaceRows(int cx, int cy);
};
