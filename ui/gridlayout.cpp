/*
 * Arranges dialog controls in a grid of columns and rows, with nested grids as cells. Calculate
 * turns the sizes into pixels and stores a rectangle per cell, passing nested grids their share;
 * Apply then moves the controls. Calculate must therefore run before Apply and again whenever the
 * area or the sizes change.
 */
#include "ui/gridlayout.h"

#include <algorithm>

namespace {

// Pixel sizes of `sizes` in an extent, by invariant 1.
void Distribute(std::vector<int>& sizes, int extent, std::vector<int>& out) {
    // An empty list permanently becomes a single entry of weight 1, which fills the whole extent.
    if (sizes.empty()) sizes.push_back(-1);
    int fixed = 0, weights = 0;
    for (int s : sizes) {
        if (s >= 0)
            fixed += s;
        else
            weights -= s;
    }
    // Sizes from 0 up are pixels, negative ones are weights sharing the rest: {50, -1, -2} in 350
    // gives 300 / 3 = 100 per unit, so 50, 100 and 200. The lower limit of 1 prevents a division
    // by zero; pixels lost in rounding stay unused.
    const int unit = std::max(2, extent - fixed) / std::max(1, weights);
    out.resize(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) out[i] = sizes[i] >= 0 ? sizes[i] : -sizes[i] * unit;
}

int SizeAt(const std::vector<int>& sizes, int index) {
    // An index outside the list counts as size 0, so a span beyond the last column or row adds
    // nothing.
    return index >= 0 && size_t(index) < sizes.size() ? sizes[size_t(index)] : 0;
}

int Sum(const std::vector<int>& sizes, int from, int count) {
    int sum = 0;
    for (int i = from; i < from + count; ++i) sum += SizeAt(sizes, i);
    return sum;
}

} // namespace

int GridLayout::AddCell(GridLayoutItem* item) {
    // Apply skips cells whose flag is 0, the value both callers put into a new item.
    item->m_used = 1;
    return m_cells.Add(item);
}

int GridLayout::AddControl(int id, int column, int row, int columnSpan, int rowSpan, int marginLeft,
                           int marginTop, int marginRight, int marginBottom) {
    auto* item = new GridLayoutItem{id,     nullptr,    column,    row,         columnSpan,   rowSpan,
                                    RECT{}, marginLeft, marginTop, marginRight, marginBottom, 0};
    return AddCell(item);
}

int GridLayout::AddGrid(GridLayout* grid, int column, int row, int columnSpan, int rowSpan, int marginLeft,
                        int marginTop, int marginRight, int marginBottom) {
    auto* item = new GridLayoutItem{0,      grid,       column,    row,         columnSpan,   rowSpan,
                                    RECT{}, marginLeft, marginTop, marginRight, marginBottom, 0};
    return AddCell(item);
}

const GridLayoutItem& GridLayout::GetCell(int index) const {
    const GridLayoutItem* item = m_cells.GetAt(index);
    return item ? *item : m_empty;
}

void GridLayout::Calculate(int left, int top, int right, int bottom) {
    m_area = RECT{left, top, right, bottom};
    Distribute(m_columns, right - left, m_columnWidths);
    Distribute(m_rows, bottom - top, m_rowHeights);
    for (auto& cell : m_cells.Items()) {
        if (!cell) continue;
        RECT& r = cell->m_rect;
        r.left = left + Sum(m_columnWidths, 0, cell->m_column);
        // With widths 50, 100 and 200, a cell at column 1 spanning 2 runs from left + 50 to left +
        // 350.
        r.right = r.left + Sum(m_columnWidths, cell->m_column, cell->m_columnSpan);
        r.top = top + Sum(m_rowHeights, 0, cell->m_row);
        r.bottom = r.top + Sum(m_rowHeights, cell->m_row, cell->m_rowSpan);
        // A nested grid receives the cell's area less its margins, in the same coordinates, so
        // Apply can use the same window for it.
        if (cell->m_grid)
            cell->m_grid->Calculate(r.left + cell->m_marginLeft, r.top + cell->m_marginTop,
                                    r.right - cell->m_marginRight, r.bottom - cell->m_marginBottom);
    }
}

void GridLayout::Apply(CWnd* window) {
    for (auto& cell : m_cells.Items()) {
        if (!cell || !cell->m_used) continue;
        if (cell->m_grid) {
            cell->m_grid->Apply(window);
            continue;
        }
        RECT r = cell->m_rect;
        // Padding is applied only here, to controls; a nested grid uses its own padding values.
        r.left += m_paddingH + cell->m_marginLeft;
        r.right -= m_paddingH + cell->m_marginRight;
        r.top += m_paddingV + cell->m_marginTop;
        r.bottom -= m_paddingV + cell->m_marginBottom;
        // An id without a control in this window is skipped. The move keeps stacking order and
        // activation unchanged.
        if (HWND control = ::GetDlgItem(window->GetSafeHwnd(), cell->m_id))
            ::SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
    }
}
