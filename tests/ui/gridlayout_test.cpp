// The grid layout: column and row sizes as pixels and shares, spans, nested grids, and the
// controls moved into their cells minus padding and margins.
#include "dialog_fixture.h"

#include "ui/gridlayout.h"

namespace {

// The first test checks the arithmetic alone and needs no window; the second moves real child
// windows. Both follow the order the layout needs: sizes and cells first, then Calculate for the
// rectangles, then Apply where windows are to be moved.
TEST(GridLayout, CellRectanglesFromSizesAndSpans) {
    struct Cell {
        int column, row, columnSpan, rowSpan;
        RECT expected;
    };
    // Positive sizes are pixels, negative ones shares of what is left: {100, -1, -2} in 400 leaves
    // 300, so a share is 100 and the widths are 100, 100 and 200. With nothing left, a share still
    // gets 2 pixels.
    struct Case {
        const char* name;
        std::vector<int> columns, rows;
        RECT area;
        std::vector<Cell> cells;
        std::vector<int> widths;
    } cases[] = {
        {"pixels and shares",
         {100, -1, -2},
         {30, -1},
         {0, 0, 400, 100},
         {{0, 0, 1, 1, {0, 0, 100, 30}}, {1, 0, 1, 1, {100, 0, 200, 30}}, {2, 1, 1, 1, {200, 30, 400, 100}}},
         {100, 100, 200}},
        {"fixed larger than the area",
         {300, -1},
         {},
         {0, 0, 200, 50},
         {{1, 0, 1, 1, {300, 0, 302, 50}}},
         {300, 2}},
        {"integer rest stays unused",
         {-1, -1, -1},
         {},
         {10, 10, 110, 20},
         {{2, 0, 1, 1, {76, 10, 109, 20}}},
         {33, 33, 33}},
        {"no sizes: the whole area", {}, {}, {5, 6, 95, 46}, {{0, 0, 1, 1, {5, 6, 95, 46}}}, {90}},
        {"span beyond the last column",
         {50, 60},
         {},
         {0, 0, 200, 10},
         {{1, 0, 5, 1, {50, 0, 110, 10}}},
         {50, 60}},
        {"cell beyond the columns", {50}, {}, {0, 0, 200, 10}, {{3, 0, 1, 1, {50, 0, 50, 10}}}, {50}},
    };
    for (Case& c : cases) {
        GridLayout grid;
        grid.m_columns = c.columns;
        grid.m_rows = c.rows;
        for (const Cell& cell : c.cells)
            grid.AddControl(100, cell.column, cell.row, cell.columnSpan, cell.rowSpan);
        grid.Calculate(c.area.left, c.area.top, c.area.right, c.area.bottom);
        EXPECT_EQ(grid.m_columnWidths, c.widths) << c.name;
        // Cells are numbered in the order they were added. A span past the end stops at the last
        // column, and a cell past it is empty, at the right edge.
        for (size_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(CRect(grid.GetCell(int(i)).m_rect), CRect(c.cells[i].expected)) << c.name << " cell " << i;
    }
    GridLayout empty;
    EXPECT_EQ(empty.GetCell(3).m_used, 0); // outside the list: the empty default cell
}

class GridApply : public DialogFixture {};

TEST_F(GridApply, ControlsGoIntoTheirCellsMinusPaddingAndMargins) {
    CWnd host;
    ASSERT_TRUE(
        host.CreateEx(0, AfxRegisterWndClass(0), "Raster", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr));
    // The children start as single pixels at the origin, so the final rectangles can only come
    // from Apply.
    for (int id : {11, 12, 13})
        ::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, host.m_hWnd, HMENU(intptr_t(id)),
                         nullptr, nullptr);
    GridLayout inner;
    inner.m_paddingH = inner.m_paddingV = 0;
    inner.m_columns = {-1};
    inner.m_rows = {-1};
    inner.AddControl(13, 0, 0);
    GridLayout outer;
    outer.m_columns = {100, -1};
    outer.m_rows = {30, -1};
    outer.AddControl(11, 0, 0);
    // The cell is 0,30 to 100,200. Padding of 5 makes it 5,35 to 95,195, and margins of 2, 3, 4
    // and 5 make it 7,38 to 91,190.
    outer.AddControl(12, 0, 1, 1, 1, 2, 3, 4, 5);
    // The outer grid is given a pointer, and its Calculate and Apply also serve the nested grid.
    outer.AddGrid(&inner, 1, 0, 1, 2, 10, 10, 10, 10);
    outer.Calculate(0, 0, 400, 200);
    outer.Apply(&host);
    auto placed = [&](int id) {
        CRect r;
        host.GetDlgItem(id)->GetWindowRect(&r);
        host.ScreenToClient(&r);
        return r;
    };
    EXPECT_EQ(placed(11), CRect(5, 5, 95, 25));      // 100 x 30 cell: 90 x 20
    EXPECT_EQ(placed(12), CRect(7, 38, 91, 190));    // padding, then the margins
    EXPECT_EQ(placed(13), CRect(110, 10, 390, 190)); // nested: the cell minus its margins only
    host.DestroyWindow();
}

} // namespace
