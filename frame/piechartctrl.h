// PieChartCtrl: a ring chart with a percentage in each slice and a legend with a total row,
// drawn on an owner-drawn button. Invariants:
// 1. Angles are whole degrees clockwise from three o'clock. Negative values count as 0 for
//    the angles (they never take room from the others) and are shown as they are in the
//    legend; the total of the angles is worked out in 64 bits and taken as 1 when below 1.
// 2. The last slice closes the ring: when the slices before it leave more than one degree
//    free, it takes the rest up to 360.
// 3. Hit tests use the last drawing: a slice is hit through its fan of triangles (not in the
//    hole), a legend row through its rectangle; a slice of sweep 0 cannot be hit.
// 4. The selection is set by a press on a slice or legend row and survives a release on the
//    same one; a release anywhere else clears it. The owner empties the chart with Reset.
// 5. All drawing goes through one memory bitmap of the client size.
// 6. A slice's percentage stands inside the slice, clear of its edges and of the hole; a slice
//    too small for it shows none (the legend and the value box name it).
#pragma once

#include "frame/piechartarray.h"
#include "ui/hookbutton.h"

constexpr UINT IDC_PIECHART = 1194;
constexpr UINT IDS_PIE_TOTAL = 29277;   // "Gesamt"
constexpr UINT IDS_PIE_NO_DATA = 29278; // "Keine Daten vorhanden"

class PieChartCtrl : public HookButton {
public:
    static constexpr int kPaletteSize = 10;
    static const COLORREF kPalette[kPaletteSize];

    PieChartCtrl();
    ~PieChartCtrl() override;

    // Deletes every item and clears hover and selection.
    void Reset();
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void Paint(CDC* dc, const RECT& client);
    // The item under a client point (legend area first, then the ring); -1 for none.
    int PointToIndex(POINT pt) const;
    bool InHole(POINT pt) const;
    // The palette colour of item `index`.
    static COLORREF PaletteColor(int index);

    PieChartArray m_items;
    int m_fontSize;
    COLORREF m_backColor = 0xFFFFFF;
    COLORREF m_textColor = 0x5A5A5A;
    RECT m_pieArea{0, 0, 0, 0};
    RECT m_legendArea{0, 0, 0, 0};
    RECT m_hole{0, 0, 0, 0};
    int m_hoverSlice = -1;
    int m_hoverLegend = -1;
    int m_selected = -1;
    CString m_unit;
    POINT m_pointer{0, 0};

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct ValueBox {
        bool shown = false;
        RECT rect{0, 0, 0, 0};
        CString text;
        COLORREF color = 0;
    };
    void DrawSlice(CDC* dc, PieChartItem& item, int start, int sweep, bool hovered, bool selected,
                   const RECT& square);
    void DrawLegend(CDC* dc, const RECT& area);
    void Redraw();
    void OnMouseMove(POINT pt);
    void OnButton(POINT pt, bool down);
};
