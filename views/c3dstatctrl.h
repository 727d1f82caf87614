// C3DStatCtrl: a pie of up to 20 values drawn as a flat 3-D disc with percentage labels and a
// caption; the statistics page prints it beside the legend list. Invariants:
// 1. At most kMaxValues values; negative values count as 0. The shares are recomputed from the
//    values by SetValues (and by an on-screen paint while the dirty flag is set); DrawTo never
//    recomputes them.
// 2. Shares add up to 1; with a zero total each of the count values gets 1 / count.
// 3. Value k is drawn in palette colour k, the colour of legend row k (CColorListCtrl).
// 4. The device context is left as it was found.
#pragma once

#include "platform/mfc/afxwin.h"

constexpr int kStatPaletteSize = 20;
// The palette shared by the 3-D pie and the legend list.
extern const COLORREF kStatPalette[kStatPaletteSize];

class C3DStatCtrl : public CButton {
public:
    static constexpr int kMaxValues = kStatPaletteSize;

    C3DStatCtrl();
    ~C3DStatCtrl() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void DrawTo(CDC* dc, int left, int top, int right, int bottom);
    void SetCaption(const char* text) { m_caption = text; }
    // Takes up to kMaxValues values and computes their shares; a longer list is cut.
    void SetValues(const double* values, int count);
    void ComputeShares();

    double m_values[kMaxValues]{};
    int m_count = 0;
    CString m_caption;
    POINT m_startPoints[kMaxValues]{};
    POINT m_endPoints[kMaxValues]{};
    POINT m_labelPoints[kMaxValues]{};
    double m_shares[kMaxValues]{};
    COLORREF m_colors[kMaxValues];
    COLORREF m_sideColors[kMaxValues]{};
    int m_dirty = 1;
    COLORREF m_backColor;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void DrawEllipse(CDC* dc, int left, int top, int right, int bottom);
    void ComputePoints(int cx, int cy, int rx, int ry);
};
