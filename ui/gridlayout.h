// GridLayout: places the controls of a resizable dialog in a grid of columns and rows that are
// either fixed in pixels or shares of the remaining space. Invariants:
// 1. A size of 0 or more is pixels; a negative size -w is a share of weight w. The unit of a
//    share is max(2, extent - fixed sum) / max(1, weight sum) (integer division), so shares never
//    become negative and up to W - 1 pixels may stay unused at the far edge.
// 2. An empty size array counts as one share of weight 1: the whole area.
// 3. A column or row beyond the arrays is 0 pixels wide, so a span reaching beyond the last
//    column gets only the existing columns.
// 4. Calculate only computes rectangles; Apply moves the controls: a control cell's rectangle
//    minus the padding and then its margins. A nested grid is calculated inside its cell minus
//    the cell's margins and applies its own cells; the outer padding does not reach it.
// 5. Cells are owned and kept in the order they were added; nested grids are not owned.
#pragma once

#include "core/uniarray.h"
#include "platform/mfc/afxwin.h"

#include <vector>

class GridLayout;

struct GridLayoutItem {
    int m_id = 0; // 0: the cell holds a nested grid
    GridLayout* m_grid = nullptr;
    int m_column = 0, m_row = 0;
    int m_columnSpan = 1, m_rowSpan = 1;
    RECT m_rect{};
    int m_marginLeft = 0, m_marginTop = 0, m_marginRight = 0, m_marginBottom = 0;
    int m_used = 0;
};

class GridLayout {
public:
    GridLayout() = default;

    int AddControl(int id, int column, int row, int columnSpan = 1, int rowSpan = 1, int marginLeft = 0,
                   int marginTop = 0, int marginRight = 0, int marginBottom = 0);
    int AddGrid(GridLayout* grid, int column, int row, int columnSpan = 1, int rowSpan = 1,
                int marginLeft = 0, int marginTop = 0, int marginRight = 0, int marginBottom = 0);
    void Calculate(int left, int top, int right, int bottom);
    void Apply(CWnd* window);

    // The cell at `index`; the empty default cell outside the list.
    const GridLayoutItem& GetCell(int index) const;
    int GetCellCount() const { return m_cells.GetCount(); }

    int m_paddingH = 5;
    int m_paddingV = 5;
    std::vector<int> m_columns; // sizes as described above, filled by the user
    std::vector<int> m_rows;
    std::vector<int> m_columnWidths; // computed
    std::vector<int> m_rowHeights;
    RECT m_area{};

private:
    GridLayoutItem m_empty;
    Uni::BasicClassArrayT<GridLayoutItem> m_cells;

    int AddCell(GridLayoutItem* item);
};
