// CNewListCtrl5: the check-box list. Every column has its own background and text colour, rows
// carry small images scaled to the list font size, and the check state is either the list
// view's own two-state check or a three-state value kept per item data. Invariants:
// 1. Columns beyond 100 have no colour pair; lists of this kind keep to 100 columns.
// 2. Cell markup, read at the start of the text in this order: "<tab>"; "<strike>" or else
//    "<b>"; one of "<gray>", "<red>", "<green>", "<blue>"; then, after a blank is added at
//    both ends, " <proz>". Row markup and "<icon>" are not drawn here. A list whose cells hold
//    escaped outside texts (HasEscapedCells) draws the rest of the text unescaped. A colour
//    tag colours the text of rows that are not selected; a selected row's texts all take the
//    selection's text colour.
// 3. Three-state values live in two parallel vectors keyed by item data: setting a key that
//    is absent appends it, setting it again replaces the value. Each change flips the list
//    view's own check state so that the list reports a state change and repaints the row.
// 4. A click on the check square moves to the next state (two-state: 0 or none -> 1 -> 0;
//    three-state: 0 -> 1 -> 2 -> 0) and never changes the selection.
// 5. The row images are built at the first drawing and kept; later changes of the list font
//    size or the strip ids do not rebuild them.
#pragma once

#include "ui/newlistctrl3.h"

#include <vector>

class CNewListCtrl5 : public CNewListCtrl3 {
public:
    static constexpr int kMaxColourColumns = 100;

    CNewListCtrl5();

    int GetCheck(int item) const;
    void SetCheck(int item, int state);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // The check square (14 x 14) of a row in client coordinates; false outside the rows.
    bool GetCheckSquare5(int item, RECT* square);
    // Whether the cell's text is wider than the room the drawing gives it (and so ends in an
    // ellipsis).
    bool IsCellTextCut(int item, int column) override;

    CImageList m_rowImages;
    CImageList m_selectedRowImages;
    COLORREF m_columnBack[kMaxColourColumns];
    COLORREF m_columnText[kMaxColourColumns];
    int m_imageSize = 0;
    int m_smallStripId;
    int m_largeStripId;
    int m_threeState = 0;
    std::vector<int> m_threeStateKeys;
    std::vector<int> m_threeStateValues;
    COLORREF m_red = 0x0000A4;
    COLORREF m_blue;
    COLORREF m_green = 0x209000;
    int m_ownStripId = 0;

protected:
    BOOL OnEraseBkgnd(CDC* dc) override;
    bool OnLButtonDown(POINT point) override;
    // Builds the row images once, at the first drawing (invariant 5).
    void BuildRowImages(CDC* dc);

private:
    struct Cell;
    struct RowFonts;
    Cell ReadCell(int item, int column) const;
    CRect CellRect(int item, int column, const RECT& bounds);
    CRect TextRect(int item, int column, const Cell& cell, const RECT& bounds);
    void DrawCell(CDC* dc, int item, int column, bool selected, const RECT& bounds, RowFonts& fonts);
};
