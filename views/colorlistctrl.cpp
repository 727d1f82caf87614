/*
 * Shows rows of text cells, each with an optional colour swatch, in a list window and paints the
 * same rows onto a given device context. SetRows feeds both paths: it keeps the rows for DrawTo
 * and, when there is a window, copies them into list items, which DrawItem then paints one at a
 * time. Both painters look swatches up in m_colors, filled from the statistics palette at
 * construction. DrawTo works from the kept rows alone, so SetRows must run before it but no window
 * is needed.
 */
#include "views/colorlistctrl.h"

#include "ui/xfont.h"
#include "views/c3dstatctrl.h"

#include <algorithm>

namespace {

constexpr UINT kCellFormat = 0x8824; // single line, vertically centred, no prefix, end ellipsis
constexpr char kLineCell[] = "<line>";

} // namespace

CColorListCtrl::CColorListCtrl() {
    std::copy(std::begin(kStatPalette), std::end(kStatPalette), m_colors);
}

CColorListCtrl::~CColorListCtrl() = default;

// The rows are kept before the window test, so a call without a window still prepares DrawTo. With
// a window the items are rebuilt from scratch; a row without cells still gets an empty item, which
// keeps item numbers equal to row numbers.
void CColorListCtrl::SetRows(const std::vector<Row>& rows, const std::vector<UINT>& alignments) {
    m_rows = rows;
    m_alignments = alignments;
    if (!m_hWnd) return;
    DeleteAllItems();
    for (size_t i = 0; i < rows.size(); ++i) {
        const int item = InsertItem(int(i), rows[i].cells.empty() ? "" : rows[i].cells[0].GetString());
        for (size_t c = 1; c < rows[i].cells.size(); ++c) SetItemText(item, int(c), rows[i].cells[c]);
        SetItemData(item, DWORD_PTR(rows[i].colorIndex));
    }
}

void CColorListCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    const int item = int(dis->itemID);
    RECT row = dis->rcItem;
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    dc->FillSolidRect(&row, selected ? m_selectionBack : m_backColor);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_listTextColor);
    // The low byte is enough for the palette indices and for kNoColor: 255 stays 255, and a stored
    // -1 reads as 255 too, so neither gets a swatch.
    const int colorIndex = int(GetItemData(item) & 0xFF);
    CHeaderCtrl* header = GetHeaderCtrl();
    const int columns = header ? header->GetItemCount() : 1;
    int x = row.left;
    for (int c = 0; c < columns; ++c) {
        RECT cell{x, row.top, x + GetColumnWidth(c), row.bottom};
        x = cell.right;
        const CString text = GetCellText(item, c);
        if (text == kLineCell) {
            CPen dotted(PS_DOT, 1, RGB(128, 128, 128));
            CPen* old = dc->SelectObject(&dotted);
            // The line spans the whole row, not just its cell, while the loop goes on to draw the
            // remaining columns over it.
            dc->MoveTo(row.left, (row.top + row.bottom) / 2);
            dc->LineTo(row.right, (row.top + row.bottom) / 2);
            dc->SelectObject(old);
            continue;
        }
        if (c == 0 && HasColor(colorIndex)) {
            // The swatch column is as wide as the row is high, less 2 pixels on each side; the
            // text of the first cell then starts after this square.
            const int side = cell.bottom - cell.top;
            RECT key{cell.left + 2, cell.top + 2, cell.left + side - 2, cell.bottom - 2};
            CBrush fill(m_colors[colorIndex]);
            CBrush* oldBrush = dc->SelectObject(&fill);
            dc->SelectStockObject(BLACK_PEN);
            dc->Rectangle(&key);
            // The old brush goes back before fill is destroyed, because GDI must not delete an
            // object that is still selected.
            dc->SelectObject(oldBrush);
            cell.left += side;
        }
        const UINT align = size_t(c) < m_alignments.size() ? m_alignments[size_t(c)] : DT_LEFT;
        dc->DrawText(" " + text + " ", &cell, kCellFormat | align);
    }
}

void CColorListCtrl::DrawTo(CDC* dc, int left, int top, int right, int bottom) {
    if (m_rows.empty()) return;
    const int saved = dc->SaveDC();
    CXFont font;
    font.CreateLangPointFont(100, "MS Sans Serif", dc);
    dc->SelectObject(&font);
    SIZE zero = dc->GetTextExtent("0", 1);
    const int n = int(m_rows.size());
    CXFont smaller;
    // Rows stand 4/3 of a text height apart. With a height of 15 and 12 rows, 240 units are
    // needed, so a rectangle of 239 switches to the smaller font. The switch happens once and the
    // cell size is measured again, since all later positions derive from it.
    if (bottom - top < zero.cy * n * 4 / 3) {
        smaller.CreateLangPointFont(80, "MS Sans Serif", dc);
        dc->SelectObject(&smaller);
        zero = dc->GetTextExtent("0", 1);
    }
    const int w = zero.cx, h = zero.cy;
    size_t k = 0;
    for (const Row& row : m_rows) k = std::max(k, row.cells.size());
    std::vector<int> widths(k, 0);
    for (const Row& row : m_rows)
        for (size_t c = 0; c < row.cells.size(); ++c)
            widths[c] = std::max<int>(widths[c], dc->GetTextExtent(row.cells[c]).cx);
    // The needed width is the swatch, a gap of two digits before each column and after the last,
    // and the widest text of each column.
    int need = h + int(k + 1) * 2 * w;
    for (int width : widths) need += width;
    if (k > 0 && right - left < need) {
        int others = 0;
        for (size_t c = 1; c < k; ++c) others += widths[c];
        // Only the first column gives way. With w 8, h 16, widths 200, 60 and 40 and 300 units
        // available, it shrinks to 300 - 64 - 16 - 100 = 120, and its text ends in an ellipsis. It
        // never drops below five digits, even if the row then runs past the right edge.
        widths[0] = std::max((right - left) - int(k + 1) * 2 * w - h - others, 5 * w);
    }
    dc->SetTextColor(0);
    dc->SetBkMode(TRANSPARENT);
    for (int i = 0; i < n; ++i) {
        const Row& row = m_rows[size_t(i)];
        // Multiplying before dividing keeps rounding from adding up: with h 16, row 1 starts at 21
        // and row 3 at 64, not 63.
        const int y = top + (i * 4 * h) / 3;
        if (HasColor(row.colorIndex)) {
            CBrush fill(m_colors[row.colorIndex]);
            CBrush* oldBrush = dc->SelectObject(&fill);
            dc->SelectStockObject(BLACK_PEN);
            dc->Rectangle(left, y, left + h, y + h);
            dc->SelectObject(oldBrush);
        }
        // Text starts behind the swatch column even in rows without a swatch, so the columns line
        // up.
        int x = left + 2 * w + h;
        for (size_t c = 0; c < row.cells.size(); ++c) {
            const CString& text = row.cells[c];
            if (text == kLineCell) {
                CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
                CPen* old = dc->SelectObject(&dotted);
                dc->MoveTo(x, y + h / 2);
                dc->LineTo(right, y + h / 2);
                dc->SelectObject(old);
            } else if (!text.IsEmpty()) {
                RECT cell{x, y, x + widths[c], y + h};
                const UINT align = c < m_alignments.size() ? m_alignments[c] : DT_LEFT;
                dc->DrawText(text, &cell, kCellFormat | align);
            }
            x += widths[c] + 2 * w;
        }
    }
    // This also takes the local fonts out of the context before they are destroyed.
    dc->RestoreDC(saved);
}

LRESULT CColorListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // Divider tracking notices stop here and the base class does not see them; the result 0
        // lets the header go on tracking.
        if (hdr && (hdr->code == HDN_TRACKA || hdr->code == HDN_TRACKW)) return 0;
    }
    return CNewListCtrl3::WindowProc(message, wParam, lParam);
}
