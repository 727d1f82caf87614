// CColumnWnd: the one-line totals band below a list, its cells aligned with the list's
// columns. Invariants:
// 1. The band knows nothing of lists: the paired list writes the cell count, widths,
//    alignments and the horizontal scroll offset; the owner writes the texts and colours.
// 2. Cell 0 starts at the band's left edge, cell i where cell i - 1 ends, as the list's
//    columns do (a gap per cell would add up to pixels right of the columns); every cell is
//    shifted left by the scroll offset. Cells beyond the cell count are never drawn,
//    nor cells scrolled completely out of the band.
// 3. Leading tags are read in a fixed order, each without regard to case: "<big>", then
//    "<h1>" (removed anywhere) or "<b>", then "<red>", then "<green>". A tag elsewhere stays.
// 4. The drawing fills the whole band, so WM_ERASEBKGND erases nothing; with the auto-delete
//    flag the object deletes itself once its window is gone.
// 5. A text wider than its cell (a long sum in a narrow window) first spreads over the empty
//    cells beside it (to the left when right-aligned, else to the right), never over a cell
//    with text; still too wide, it is drawn smaller, in half-point steps down to 7 points.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdc.h"

class CColumnWnd : public CButton {
public:
    static constexpr int kMaxCells = 100;

    CColumnWnd();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // Paints the band into `dc` over its client rectangle `r`.
    void Paint(CDC* dc, const RECT& r);
    // Cell `cell` becomes "Gesamt:" (translated); with `redraw` the band repaints at once.
    void SetTotalLabel(int cell, int ignored = 0, int redraw = 1);
    CString GetCellText(int cell) const { return m_cellText[cell]; }
    // Moves the band directly below `list`, with the list's left edge and width.
    int PlaceBelow(CWnd* list);

    COLORREF m_backColor;
    COLORREF m_textColor;
    COLORREF m_lineColor;
    int m_scrollOffset = 0;
    int m_cellWidth[kMaxCells] = {};
    int m_cellAlign[kMaxCells] = {}; // 0 left, 1 centre, 2 right
    CString m_cellText[kMaxCells];
    int m_ownColors[kMaxCells] = {};
    COLORREF m_cellTextColor[kMaxCells];
    COLORREF m_cellBackColor[kMaxCells];
    int m_cellCount = 0;
    int m_autoDelete = 0;
    int m_lineAtBottom = 0;
    int m_normalFontSize = 90;
    int m_headingFontSize = 110;
    int m_bigFontSize = 100;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    struct Fonts;
    void DrawCell(CDC* dc, const RECT& r, int i, int x, int right, int margin, Fonts& fonts);
    // Selects smaller fonts into `dc` (made in `smaller`) until `t` fits `room`; its width then.
    int FitText(CDC* dc, const CString& t, int room, int tenths, int weight, CFont& smaller) const;
    // The text rectangle of cell `i` grown over empty neighbours towards `width`.
    RECT SpillOver(int i, RECT text, int width) const;
};
