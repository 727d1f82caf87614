// CListPrintLayout: lays a report list out as the elements of a print document (texts, lines,
// filled rectangles, page breaks), in tenths of a millimetre. It works on plain column and
// row data, so the list control only hands over what it shows. Invariants:
// 1. The font size is the largest whole size from 12 down to 6 points at which the columns
//    fit the content width; at 6 points a shrink column gives up width first, then every
//    column is scaled to the width.
// 2. Every page starts with a header: the title (14 points bold), "Seite n von m" and the
//    caption band. m is the number of pages the layout really made: the page texts are
//    filled in after the last row.
// 3. The row height is 3/2 of a line; when fewer pages come out with rows down to 5/4 of a
//    line, the rows are spread over those pages instead (never above 3/2 of a line).
// 4. Row markup is read from column 0's raw text ("<group>", "<subgroup>", "<line>"), cell
//    markup from each raw cell ("<b>", "<strike>", "<tab>", one colour, "<proz>"); widths are
//    measured on the markup-free texts.
// 5. A list without rows leaves the document untouched.
#pragma once

#include "ui/printdocument.h"

#include "platform/mfc/afx.h"

#include <vector>

class CTextMeasurer;

class CListPrintLayout {
public:
    struct Cell {
        CString raw;  // with markup
        CString text; // markup removed: what is measured
    };

    CListPrintLayout();

    void SetColumns(int count);
    int GetColumnCount() const { return int(m_captions.size()); }
    void SetRowCount(int rows);
    Cell& At(int row, int column) { return m_cells[size_t(row) * m_captions.size() + size_t(column)]; }
    const Cell& At(int row, int column) const {
        return m_cells[size_t(row) * m_captions.size() + size_t(column)];
    }

    // Returns 1 after laying the list out, 0 when it has no rows. Margins are in millimetres.
    int Print(CPrintDocument* doc, const char* title, int shrinkColumn, int landscape, int leftMm, int topMm,
              int rightMm, int bottomMm);

    std::vector<CString> m_captions;
    std::vector<int> m_formats; // LVCFMT_LEFT, LVCFMT_RIGHT or LVCFMT_CENTER
    int m_rowCount = 0;
    std::vector<Cell> m_cells; // row after row
    bool m_hasBand = false;
    // The cells hold escaped outside text: it prints unescaped once the tags are taken.
    bool m_unescape = false;
    std::vector<CString> m_band; // the totals band's cell texts, one per column
    COLORREF m_groupBack;
    COLORREF m_groupText;
    // Measures the texts; null: a measurer on the screen made for one layout.
    CTextMeasurer* m_measurer = nullptr;

private:
    struct Metrics;
    struct State;
    void FitColumns(Metrics& m, const RECT& content, int shrinkColumn);
    void ComputeRows(Metrics& m, int contentHeight, const char* title) const;
    void PrintHeader(State& s, const char* title);
    void PrintRow(State& s, const CString* raw, int columns);
    void PrintCell(State& s, const CString& raw, int column);
    int RowHeight(const Metrics& m, const CString& col0) const;
    CSize Measure(int size, int bold, const char* text);

    CTextMeasurer* m_active = nullptr;
    CString m_title;
};
