// CReportCtrl: a read-only, owner-drawn view of report text: one line of text per row, TAB
// characters split a row into cells that line up in columns, and short tags inside a cell
// ("<h1>", "<b>", "<red>", "<line>", "<prozent>" ...) set its look. It scrolls by rows (and by
// pixels across when asked to), keeps an optional selected row and prints the same text into
// a print document. Invariants:
// 1. The layout (column widths and one height per row) is made lazily: a new text, a resize
//    or a font change drops the row heights, and paint, refresh, the scroll bars or printing
//    make it again when the row count and the height count differ.
// 2. The layout depends on the rows' lengths in characters, never on measured text: it costs
//    one pass over the rows, and painting touches only the rows that reach the client area.
// 3. Tags are found anywhere in a cell and removed before drawing; at most one colour tag
//    counts (red, blue, green, gray, ltgray in that order). A cell that is exactly "<line>",
//    "<dotted>" or "<fill>" counts for no width and no height.
// 4. Columns wider than the room shrink in fixed steps with fixed minimums (short columns,
//    then every column to its text, the fill column, in small print every column but the
//    first, then every column to ten characters); texts are clipped at the cell, not wrapped.
//    Printing first steps the font down by 1 pt while the columns are too wide, not below 7 pt.
// 5. A "<prozent>" bar never leaves its cell: its width is |value| per cent of the cell's
//    inner width, at least 4 pixels (one average character in print), at most the whole inner
//    width.
// 6. The first visible row lies in 0 .. range - 1 (0 without a range); only rows whose
//    selectable flag is set can be selected, by click or by the arrow keys.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/mfc/collections.h"
#include "ui/newimagelist.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CPrintDocument;
class CXFont;

// What the tags of one cell ask for (invariant 3).
struct ReportCellStyle {
    std::string text; // the cell's text without its tags
    bool h1 = false, small = false, bold = false, span2 = false;
    bool line = false, dotted = false, prozent = false, fill = false;
    bool hasColor = false;
    COLORREF color = 0;
};
void ParseReportCell(std::string_view cell, ReportCellStyle& style);
// The cell's length as the layout counts it: without the tags of size, weight, colour, span
// and fill (a "<line>", "<dotted>" or "<prozent>" tag counts with its letters).
int ReportCellLength(std::string_view cell);

class CReportCtrl : public CButton {
public:
    CReportCtrl();
    ~CReportCtrl() override;

    // Replaces the rows by the file's lines; false (and no rows) when it cannot be opened.
    bool LoadFile(const char* path);
    void Refresh();
    // Fills the column widths and row heights for `available` pixels (tenths of a millimetre
    // in print) and returns the rows' total height.
    int Layout(std::vector<int>& columnWidths, std::vector<int>& rowHeights, int available, int print);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void Paint(CDC* dc, const RECT& client);
    void DrawRow(int row, CDC* dc, const RECT& rowRect);
    void UpdateScrollBars();
    void ScrollRows(int delta);
    void ScrollHorizontal(int delta);
    int HitTestRow(int x, int y);
    void SelectPreviousRow();
    void SelectNextRow();
    bool IsRowVisible(int row);
    // Lays the rows out on A4 pages of `doc` (portrait, or landscape with the flag) inside the
    // margins (millimetres); returns 1.
    int Print(CPrintDocument* doc, int landscape, int left, int top, int right, int bottom);
    void PrintRow(int row, CPrintDocument* doc, const std::vector<int>& columnWidths, const RECT& rowRect);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int GetRowCount() const { return int(m_rows.size()); }

    COLORREF m_backColor = RGB(255, 255, 255);
    COLORREF m_textColor = RGB(30, 30, 30);
    COLORREF m_ruleColor = RGB(160, 160, 160);
    std::vector<COLORREF> m_columnColors;
    COLORREF m_selectFrameColor = RGB(180, 210, 225);
    COLORREF m_selectFillColor = RGB(230, 240, 255);
    UINT m_contextMenuId = 0;
    int m_pageMenu = 0;
    UINT m_enterCommand = 0;
    std::vector<int> m_fixedColumnChars;
    int m_horzScroll = 0;
    std::vector<BYTE> m_selectable;
    std::vector<CString> m_rows;
    std::vector<int> m_rowHeights;
    std::vector<int> m_columnWidths;
    std::vector<int> m_rowIcons;
    int m_totalWidth = 0;
    std::vector<int> m_columnAlign; // 0 left, 1 centred, 2 right
    int m_selectedRow = -1;
    int m_fontSize = 100;      // screen, tenths of a point
    int m_printFontSize = 100; // tenths of a point, set by Print
    int m_firstRow = 0;
    int m_vertRange = 0;
    int m_horzOffset = 0;
    int m_horzRange = 0;
    int m_normalRowHeight = 0;
    int m_fillColumn = 0;
    int m_minFill = 75;
    int m_marginX = 20;
    int m_marginY = 15;
    int m_iconSize = 20;
    std::unique_ptr<CNewImageList> m_imageList;
    UINT m_iconStripId = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Metrics;
    struct CellPlace {
        ReportCellStyle style;
        int column = 0;
        int align = 0;
        bool previousEmpty = false;
        RECT rect{0, 0, 0, 0};
    };
    void WalkCells(std::string_view row, const std::vector<int>& widths, const RECT& rowRect,
                   const std::function<void(const CellPlace&)>& f) const;
    void ClearRows();
    void LayoutForClient();
    void MeasureScreen(Metrics& m);
    void MeasurePrint(Metrics& m);
    void OnVScroll(int code, int thumb);
    void OnHScroll(int code, int thumb);
    void OnClick(POINT pt, bool right);
    bool PostEnterCommand();
    CFont* Font(CDC* dc, int size, bool bold);

    CPrintDocument* m_printDoc = nullptr; // the document Layout measures while printing
    std::map<int, std::unique_ptr<CXFont>> m_fonts;
};
