// CMyTabCtrl: an owner-drawn strip of up to 30 tabs on a push button; the window text holds
// the captions separated by "|". Invariants:
// 1. The tab count is the number of "|"-separated parts of the window text, at most 30.
// 2. Layout happens at the first paint and after every size change (needs-layout flag); until
//    then HitTestTab answers -1, so a click before the first paint changes nothing.
// 3. Tabs follow each other without gaps from the left edge + padding (flat style: the edge
//    itself), or from the right edge - padding leftwards with the right-to-left flag (style bit
//    2 sets it at layout). A hidden tab has an empty rectangle, takes no room, is never hit.
// 4. The selection changes only by a click on another tab or SetCurSel, and repaints at once;
//    the parent learns of a click through the button's own BN_CLICKED.
// 5. With hover tracking the hovered index follows the pointer; the control is registered with
//    the shared mouse hook (HookButton::Attach), whose leave message clears it.
#pragma once

#include "platform/mfc/afxwin.h"
#include "ui/hookbutton.h"

class CMyTabCtrl : public HookButton {
public:
    static constexpr int kMaxTabs = 30;
    static constexpr int kStyleRightToLeft = 2;
    static constexpr int kStyleBottomText = 8;

    CMyTabCtrl();
    ~CMyTabCtrl() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // Lays out (when needed) and paints the strip into `dc` over `client`; DrawItem hands it a
    // memory bitmap.
    void Paint(CDC* dc, const RECT& client);
    int HitTestTab(POINT pt) const;
    void SetCurSel(int index);
    int GetCurSel() const { return m_selected; }
    int GetTabCount() const { return m_count; }

    int m_rightToLeft = 0;
    int m_hoverTracking = 0;
    int m_styleFlags = kStyleBottomText;
    int m_flat = 0;
    COLORREF m_secondFill = 0;
    COLORREF m_selectedTextOverride = 0;
    COLORREF m_tabBackColor;
    COLORREF m_tabTextColor;
    COLORREF m_backColor;
    COLORREF m_selectedTextColor;
    COLORREF m_separatorColor;
    COLORREF m_outlineColor;
    int m_autoDelete = 0;
    int m_fontSize = 90;
    HCURSOR m_cursor = nullptr;
    int m_needsLayout = 1;
    int m_selected = 0;
    int m_hover = -1;
    CString m_captions[kMaxTabs];
    RECT m_tabRects[kMaxTabs]{};
    COLORREF m_tabColors[kMaxTabs]{};
    int m_visible[kMaxTabs];
    int m_count = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    void Layout(CDC* dc, const RECT& client);
    void PaintClassic(CDC* dc, const RECT& client, CFont* normal, CFont* bold);
    void PaintFlat(CDC* dc, CFont* normal);
    void FillTab(CDC* dc, const RECT& rect, COLORREF color);
    void OnMouseMove(POINT pt);
    void OnLButtonDown(POINT pt);
};
