// XDesignButton: the flat push button of the design style: a rounded face in one of nine
// colours, darker (or grey for the white face) while the pointer is over it. Invariants:
// 1. Colour index i reads the table clamped to 0..8.
// 2. The hovered state changes only by WM_MOUSEMOVE (inside and enabled = hovered); the mouse
//    hook, with which the converter registers the button, posts the move that ends it. A change
//    redraws at once; a move that changes nothing redraws nothing.
// 3. Disabled: a white face with 0xC0C0C0 text whatever the colour index.
// 4. The object deletes itself after its window is gone (set by the constructor; an owner that
//    keeps it as a member clears m_autoDelete).
#pragma once

#include "platform/mfc/cdc.h"
#include "ui/hookbutton.h"

class XDesignButton : public HookButton {
public:
    XDesignButton();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void Paint(CDC* dc, const RECT& client, UINT itemState);
    static COLORREF TableColor(int index);

    int m_pressX = 0, m_pressY = 0;
    BYTE m_autoDelete = 1;
    BYTE m_hovered = 0;
    COLORREF m_backColor = 0xFFFFFF;
    int m_fontSize;
    int m_colorIndex = 6;
    int m_style = 0; // 1: outlined, a coloured frame and text on the background

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
};
