// BarChartCtrl: grouped vertical bars over a value axis, drawn on an owner-drawn button.
// Invariants:
// 1. The axis maximum is (d + 1) x 10^(L - 1) for the largest bar value with L digits and the
//    leading digit d (at least 1 for an empty or all-negative chart), worked out in 64 bits and
//    clamped at INT32_MAX; negative values never raise it.
// 2. Layout (margin, band height, axis maximum, scroll maximum) is done by Recalc, WM_SIZE and
//    the first drawing after Recalc; a left margin of 0 means a layout is due.
// 3. The scroll position stays within 0 .. scroll maximum (in average character widths); it
//    moves the groups and their titles, never the axis labels or the legend. The maximum
//    brings the last group's title wholly into view. Until the user scrolls, every layout
//    brings the group named by ShowGroupAtEnd into view with a whole group at the left edge
//    (the first step at or past the least scroll that shows it that starts a group), raising
//    the maximum to that step where needed: no title is cut at the left.
// 6. The axis spans at least kAxisSteps whole currency units, so an empty chart and one of a
//    few cents have steps of at least one unit (never labels of 0 and 0,01).
// 4. The hovered pair (group, bar) is the last mouse move's hit on the bar rectangles of the
//    last drawing; (-1, -1) when nothing is hovered. The mouse hook's leave message clears it.
// 5. All drawing goes through one memory bitmap of the client size.
#pragma once

#include "frame/barchartgroup.h"
#include "ui/hookbutton.h"

#include <cstdint>
#include <vector>

constexpr UINT IDC_BARCHART = 1191;

class BarChartCtrl : public HookButton {
public:
    static constexpr int kAxisSteps = 5;
    static constexpr COLORREF kGridColor = 0xD7D7D7;

    BarChartCtrl();
    ~BarChartCtrl() override;

    // Subclasses the parent's item 1191; false (and nothing changed) when that fails.
    bool Attach(CWnd* parent);
    void Clear();
    BarChartTitle* AddTitle(COLORREF color, const char* text);
    BarChartGroup* AddGroup(const char* title);
    void Recalc();
    // Keeps group `group` (and those before it as far as they fit) in view; -1 shows the start.
    void ShowGroupAtEnd(int group);
    void Layout(int clientWidth);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // Paints the whole control into `dc` over `client` (DrawItem hands it the memory bitmap).
    void Paint(CDC* dc, const RECT& client);
    // (group, bar) under the point, (-1, -1) for none.
    std::pair<int, int> HitTest(POINT pt) const;

    // The top value of the axis for the largest bar value (invariant 1).
    static int AxisMaximumFor(int chartMax);

    int m_barWidth = 0;
    int m_scrollPos = 0;
    int m_endGroup = -1; // the group ShowGroupAtEnd keeps in view until the user scrolls
    int m_scrollMax = 0;
    int m_steps = kAxisSteps;
    int m_leftMargin = 0;
    int m_bandHeight = 0;
    int m_axisMax = 1;
    int m_hoverGroup = -1;
    int m_hoverItem = -1;
    ClassVector<BarChartTitle> m_legend;
    BarChartArray m_groups;
    CString m_unit;
    int m_fontSize;
    COLORREF m_backColor = 0xFFFFFF;
    COLORREF m_textColor = 0x5A5A5A;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static int WholeGroupStep(const std::vector<int64_t>& starts, int least, int ave);
    void ApplyScrollBar();
    void OnMouseMove(POINT pt);
    void OnHScroll(UINT code, UINT pos);
    void DrawValueBox(CDC* dc, const RECT& box, const CString& value, const CString& label, int height,
                      CFont* small);
    RECT ValueBox(CDC* dc, const BarChartItem& item, const RECT& plot, int ave, int height, CString& value);
};
