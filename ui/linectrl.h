// CLineCtrl: a separator line made from a marked dialog button. Invariants:
// 1. A control taller than wide draws a vertical line through its middle column, any other a
//    horizontal line through its middle row; the line runs across the whole client length.
// 2. Everything but the line's pixel column (or row) is filled with the background.
// 3. The control never takes the focus nor reports a click: a left-button press is dropped
//    before the button's own handling sees it. WM_ERASEBKGND erases nothing.
// 4. With the self-delete flag the object deletes itself once its window is gone.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdc.h"

class CLineCtrl : public CButton {
public:
    CLineCtrl();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void Paint(CDC* dc, const RECT& client);

    COLORREF m_backColor;
    COLORREF m_lineColor;
    int m_thickness;
    int m_selfDelete = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
};
