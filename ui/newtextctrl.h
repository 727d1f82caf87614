// CNewTextCtrl: the owner-drawn static text of converted "<text>"/"<head>" buttons. Invariants:
// 1. The first paint fills an empty font description with the 9-point user-interface font;
//    it is kept for the life of the control.
// 2. With the background 0x010101 the parent paints under the control (message 1128 with the
//    control's rectangle in the parent's coordinates) and the control fills nothing.
// 3. The frame is drawn only when the rounded-box flag is set and the frame colour is not 0;
//    a width of 2 or more gives a square frame inside the client area.
// 4. WM_ERASEBKGND erases nothing; with the auto-delete flag the object deletes itself after
//    its window is gone.
#pragma once

#include "core/privatemessages.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdc.h"

class CNewTextCtrl : public CButton {
public:
    CNewTextCtrl() = default;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // Paints the control's text and frame into `dc` over `client`.
    void Paint(CDC* dc, const RECT& client);

    LOGFONT m_font{};
    COLORREF m_backColor = 0xC0FFFF;
    COLORREF m_textColor = 0x141414;
    COLORREF m_frameColor = 0;
    int m_frameWidth = 1;
    int m_autoDelete = 0;
    int m_roundedBox = 0;
    UINT m_format = DT_VCENTER;
    int m_leftIndent = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
};
