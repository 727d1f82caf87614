// CLineStatCtrl: the shared library's line and column chart of up to ten series over a
// scrollable axis. The statistics page owns one for the page's lifetime without giving it a
// window, so only its data and its value axis exist here. Invariants:
// 1. A series holds at most kMaxValues values; the chart at most kMaxSeries series in use.
// 2. The axis runs from the base in ten equal steps of at least 1; the base and the top are
//    the smallest and largest value rounded outwards to their leading digit.
#pragma once

#include "platform/mfc/afxwin.h"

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
};
