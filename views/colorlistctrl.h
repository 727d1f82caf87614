// CColorListCtrl: a list whose rows carry a colour key from the statistics palette, printed as
// the legend beside the 3-D pie. Invariants:
// 1. A row's colour index 0..19 draws a palette swatch; any other index (the program uses 255)
//    draws none.
// 2. A cell "<line>" draws a dotted line across instead of text.
// 3. The printed rows are the list's own rows (SetRows), so the legend prints whether or not
//    the list has a window; with a window the same rows are shown in it.
// 4. The device context is left as it was found.
#pragma once

#include "ui/newlistctrl3.h"

#include <vector>

class CColorListCtrl : public CNewListCtrl3 {
public:
    static constexpr int kNoColor = 255;

    struct Row {
        int colorIndex = kNoColor;
        std::vector<CString> cells;
    };

    CColorListCtrl();
    ~CColorListCtrl() override;

    // The rows and the alignment of each column (DT_LEFT, DT_RIGHT or DT_CENTER).
    void SetRows(const std::vector<Row>& rows, const std::vector<UINT>& alignments);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void DrawTo(CDC* dc, int left, int top, int right, int bottom);

    COLORREF m_colors[20];
    COLORREF m_backColor = 0xFFFFFF;
    COLORREF m_listTextColor = 0;
    std::vector<Row> m_rows;
    std::vector<UINT> m_alignments;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static bool HasColor(int index) { return index >= 0 && index < 20; }
};
