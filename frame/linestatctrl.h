// CLineStatCtrl: the shared library's line and column chart of up to ten series over a
// scrollable axis. The statistics page owns one for the page's lifetime without giving it a
// window; the chart draws and scrolls wherever it has one (and into any DC, a printer's too).
// Invariants:
// 1. A series holds at most kMaxValues values; the chart at most kMaxSeries series in use.
// 2. The axis runs from the base in ten equal steps of at least 1; the base and the top are
//    the smallest and largest value rounded outwards to their leading digit.
// 3. Layout (axis, strip width, row height, column width, scroll maximum) is done by the first
//    drawing after WM_SIZE or InvalidateLayout; the scroll position stays within 0 .. scroll
//    maximum, counted in columns.
// 4. The value-axis strip is drawn at every paint and never scrolls; the chart area right of
//    it is drawn once per layout into the cached bitmap and copied shifted by scroll position x
//    column width, or drawn at every paint with the direct-drawing flag.
// 5. A series with flag 1 is drawn as columns, with flag 0 as a line with markers; series 0's
//    mode governs the columns: 0 side by side, 1 stacked, 2 and 3 each at the full width (3
//    adds the reference line). The summary series is a line.
#pragma once

#include "platform/mfc/afxwin.h"
#include "ui/xfont.h"

class CLineStatCtrl : public CButton {
public:
    static constexpr int kMaxSeries = 10;
    static constexpr int kMaxValues = 100;

    struct Series {
        int flag = 1;
        int count = 0;
        double values[kMaxValues]{};
        CString labels[kMaxValues];
        int mode = 0; // series 0's mode governs: 1 stacks, 3 adds a reference line
        int extra = -1;
        CString name;
        double reference = 0;
        COLORREF color = 0x0000C0;
    };

    CLineStatCtrl();
    ~CLineStatCtrl() override;

    // Works out m_axisBase and m_axisStep from the series in use (invariant 2).
    void ComputeAxis();
    // The top and the bottom of the axis for a largest or smallest value.
    static int RoundAxisTop(double largest);
    static int RoundAxisBottom(double smallest);

    // Works out the layout for a drawing of `client` on `dc` (invariant 3).
    void Layout(CDC* dc, const RECT& client);
    // Paints the whole control into `dc` over `client`.
    void Paint(CDC* dc, const RECT& client);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // The next layout is done afresh (new data).
    void InvalidateLayout();
    // The y of a value in the chart area.
    int ValueY(double value) const;

    int m_scrollPos = 0;
    int m_scrollMax = 0;
    int m_layoutDone = 0;
    COLORREF m_backColor = 0xFFFFFF;
    int m_axisStep = 10;
    int m_axisBase = 0;
    int m_directDrawing = 0;
    Series m_series[kMaxSeries];
    Series m_summary;
    int m_seriesCount = 0;
    int m_extraLabelChars = 2;

    // Layout values (invariant 3).
    int m_axisWidth = 0;
    int m_rowHeight = 0;
    int m_columnWidth = 0;
    int m_textHeight = 0;
    int m_gridTop = 0;
    int m_gridBottom = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnHScroll(UINT code, UINT pos);
    void ReleaseDrawing();
    void MakeFont(CDC* dc);
    // Draws the chart area with position 0 at x0 (columns, lines, labels).
    void DrawChartArea(CDC* dc, int x0, int right);
    int PositionCount() const;

    CBitmap m_cache;
    int m_cacheValid = 0;
    int m_cacheWidth = 0;
    CXFont m_font;
    int m_fontMade = 0;
};
