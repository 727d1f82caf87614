// CButtonBar: a row of up to 20 flat text buttons, each with an optional drop-down menu.
// Invariants:
// 1. Buttons are laid out again at the first paint after a size change: button i is its bold
//    text width + 4 widths of "A" (+ 16 with a menu) wide over the full client height, one
//    pixel after button i - 1; a right-aligned bar moves them all so the last one ends two
//    pixels before the right edge.
// 2. Hot tracking: the hot button follows the pointer; the mouse hook's move to a point outside
//    brings it back to -1. Only
//    an enabled button is filled, framed or posted; a disabled one is still hit-tested.
// 3. A button with a menu opens it at once on the press (the capture released first) and posts
//    nothing on the release; any other enabled button with a command posts WM_COMMAND
//    (command, 0) when the press and the release hit it.
// 4. Commands and menus go to the parent window, or with the frame-owner flag to the top-level
//    frame. With the self-delete flag the object deletes itself once its window is gone.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/cimagelist.h"
#include "ui/hookbutton.h"

constexpr UINT kBarArrowBitmap = 24579;

class CButtonBar : public HookButton {
public:
    static constexpr int kMaxButtons = 20;

    CButtonBar();

    // Takes the buttons from the window text ("a|<b>b|c") and empties it.
    void SetButtons();
    void Layout(CDC* dc);
    void Paint(CDC* dc, const RECT& client);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    int HitTest(POINT client) const;

    COLORREF m_backColor = 0xD9E9ED;
    COLORREF m_separatorColor = 0xBBCBCF;
    COLORREF m_pressedFrameColor = 0x89999D;
    COLORREF m_textColor = 0x000000;
    COLORREF m_hotFill = 0xE3F3F7;
    COLORREF m_hotTextColor = 0x000000;
    COLORREF m_disabledTextColor = 0x9DADB1;
    int m_selfDelete = 0;
    RECT m_rects[kMaxButtons] = {};
    CString m_texts[kMaxButtons];
    int m_bold[kMaxButtons] = {};
    int m_menuIds[kMaxButtons] = {};
    int m_commands[kMaxButtons] = {};
    int m_disabled[kMaxButtons] = {};
    int m_checked[kMaxButtons] = {};
    int m_count = 0;
    int m_hot = -1;
    int m_pressed = -1;
    int m_layoutNeeded = 1;
    int m_captured = 0;
    int m_frameOwner = 0;
    int m_menuAbove = 0;
    int m_alignment = 0; // 2 = right-aligned
    CImageList m_arrows;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    void OnMouseMove(POINT pt);
    void OnLButtonDown(POINT pt);
    void OnLButtonUp(POINT pt);
    void OpenMenu(int button);
    CWnd* Target();
    void Repaint();
};
