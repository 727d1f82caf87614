// CColoredButton: a flat push button whose whole face is one colour, another under the mouse,
// with an optional icon and a bold caption; a click is posted to the parent. State machine:
// 1. Idle -> hover when the pointer moves into the client area: the mouse is captured (once),
//    the face repaints in the hover colours and the hand cursor shows.
// 2. Hover -> idle when the pointer leaves while the button is not pressed: repaint, capture
//    released.
// 3. Press: pressed and hover on, mouse captured. Release: pressed and hover off, capture
//    released; inside the client area the parent gets WM_COMMAND (id, BN_CLICKED) posted, and
//    the release ends there; outside, the button's default handling runs and nothing is posted.
// 4. Disabled: the disabled text colour, and the disabled background when it is not 0.
// 5. "<b>" anywhere in the caption is removed for drawing and makes the caption bold.
// 6. WM_ERASEBKGND erases nothing; with the self-delete flag the object deletes itself after
//    its window is gone.
#pragma once

#include "platform/mfc/afxwin.h"
#include "ui/newbitmapx.h"

class CColoredButton : public CButton {
public:
    CColoredButton();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // Paints the whole face into `dc` at the size of `rect`.
    void Paint(CDC* dc, const RECT& rect);

    COLORREF m_frameColor;
    COLORREF m_backColor = 0xFFFFFF;
    COLORREF m_textColor = 0x1E1E1E;
    COLORREF m_hoverBackColor;
    COLORREF m_hoverTextColor;
    COLORREF m_disabledBackColor = 0; // 0: keep the normal or hover background
    COLORREF m_disabledTextColor = 0xA0A0A0;
    HCURSOR m_cursor;
    int m_selfDelete = 0;
    int m_hover = 0;
    int m_captured = 0;
    int m_pressed = 0;
    int m_topLine = 1;
    int m_bottomLine = 0;
    CNewBitmapX m_icon;
    int m_iconId = 0;
    int m_iconHeight = 24;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    bool InClient(POINT point) const;
    // Captures the mouse unless it is captured already.
    void Capture();
    // Repaints only when the hover state changes.
    void SetHover(int hover);
    void OnMouseMove(POINT point);
    void OnButtonDown();
    bool OnButtonUp(POINT point); // true when the click was posted
};

// Applies the colour tags "<blue>", "<green>", "<red>", "<yellow>" and "<orange>" of the
// button's caption: the palette colour becomes the background, the marker colour the hover
// background; the tags are removed from the caption. The last tag in that order wins.
void ApplyColorTag(CColoredButton* button);
