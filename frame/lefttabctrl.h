// CLeftTabCtrl: a vertical owner-drawn tab strip, one row per tab with an optional 24 x 24
// picture and one line of text; the sheet's left-tab layout uses it. Invariants:
// 1. The font, the row height and the text indent are measured at the first paint; until then
//    the row height is 0 and every hit test answers -1.
// 2. Row i spans top offset + i x row height .. + row height; a point above the first row but
//    less than a row height above it counts as row 0 (the division truncates toward zero).
// 3. The selection changes only on a release over the row that was pressed, when it is another
//    row; every release (also over another row or outside) posts WM_COMMAND with the strip's id
//    to the parent, which reads the selected row.
// 4. The hover row follows the mouse while it is not captured and stays after the mouse leaves
//    the strip, until a button release clears it.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/mfc/cimagelist.h"

class CLeftTabCtrl : public CButton {
public:
    CLeftTabCtrl();
    ~CLeftTabCtrl() override;

    // Builds the normal and hot image lists (24 x 24 cells) from a bitmap strip.
    void SetImages(UINT bitmapId);
    CString GetTabText(int index) const;
    // The row under a client point; -1 when none.
    int HitTest(POINT pt) const;
    void SetSelected(int row);
    // Measures (once) and paints the strip into `dc` over `client`.
    void Paint(CDC* dc, const RECT& client);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    LOGFONT m_font{};
    int m_textIndent = 0;
    int m_rowHeight = 0;
    CStringArray m_texts;
    CUIntArray m_images;
    int m_topOffset = 0;
    int m_pressed = -1;
    int m_selected = -1;
    int m_hover = -1;
    int m_capture = 0;
    COLORREF m_hoverBack, m_hoverText, m_selectedBack, m_selectedText, m_normalBack, m_normalText,
        m_controlBack, m_lineColor;
    CImageList m_normalImages;
    CImageList m_hotImages;
    int m_lineRight = 1;
    int m_extraIndent = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Measure(CDC* dc);
    void PaintRow(CDC* dc, int row, const RECT& client, CFont* normal, CFont* bold);
};
