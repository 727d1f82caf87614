// PieChartCtrl: a ring chart with a percentage in each slice and a legend with a total row,
// drawn on an owner-drawn button. Invariants:
// 1. Angles are whole degrees clockwise from three o'clock. The ring divides among the items
//    that are not negative (their total worked out in 64 bits, taken as 1 when below 1); a
//    negative item (a credit) gets no slice, cannot be hit and stands in the legend as it is.
// 2. The last item that is not negative closes the ring: when the slices before it leave more
//    than one degree free, it takes the rest up to 360. With no slice at all the ring is grey.
// 3. Hit tests use the last drawing: a slice is hit through its fan of triangles (not in the
//    hole), a legend row through its rectangle; a slice of sweep 0 cannot be hit.
// 4. The selection is set by a press on a slice or legend row and survives a release on the
//    same one; a release anywhere else clears it. The owner empties the chart with Reset.
// 5. All drawing goes through one memory bitmap of the client size.
// 6. Every percentage is the item's share of the total of all items, the "Gesamt" of the
//    legend (PieChartArray::ShareText), so the shares of the rows add up to it even with a
//    negative item. Each legend row shows its item's percentage; a slice shows it inside, clear
//    of its edges and of the hole, when it fits there.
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
