// CTextWnd: a one-line or wrapped text panel with a background colour, an optional 16 x 16
// icon and an optional context menu. Invariants:
// 1. Painting fills the whole client area with the background, so WM_ERASEBKGND erases nothing;
//    the device context is left as it was found.
// 2. The text starts at the inset left edge, or 19 pixels further right when an icon is drawn.
// 3. Without a context menu id a right click gets the default handling; with one, the first
//    popup of that menu resource opens at the point and its command goes to the parent frame.
// 4. With the self-delete flag the object deletes itself once its window is gone.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/cimagelist.h"

class CTextWnd : public CButton {
public:
    CTextWnd();

    // Rebuilds the icon list from a bitmap strip (0: no icons).
    void SetImageList(UINT bitmapId);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void Paint(CDC* dc, const RECT& client);

    UINT m_textFormat = 0;
    COLORREF m_textColor;
    COLORREF m_backColor;
    int m_bold = 0;
    CImageList m_icons;
    int m_iconIndex = -1;
    int m_contextMenu = 0;
    int m_wordWrap = 0;
    int m_fontSize = 0; // tenths of a point; 0 = the window's own font
    int m_selfDelete = 0;
    int m_marginX = 3;
    int m_marginY = 1;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    void ShowContextMenu(POINT screen);
};
