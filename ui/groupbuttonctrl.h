// CGroupButtonCtrl: the owner-drawn group frame of converted group boxes: a rounded frame whose
// top runs through the middle of the caption line, and the caption in the top edge.
// 1. The caption words "<b>" (bold), "<h1>" (heading size) and "<fill>" (filled frame) are
//    removed wherever they occur.
// 2. Font: without a font description a point font of the user-interface face at theme switch 2
//    (heading) or 8.5 points; with one, a point font of its face at theme switch 2 (heading) or
//    the description itself.
// 3. The caption is drawn as "  caption  " 10 pixels in from the left, opaque on the fill colour;
//    an empty caption draws only the frame.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdc.h"

class CGroupButtonCtrl : public CButton {
public:
    CGroupButtonCtrl();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void Paint(CDC* dc, const RECT& client, CString caption);

    int m_autoDelete = 0;
    COLORREF m_fillColor;
    COLORREF m_textColor;
    COLORREF m_frameColor;
    LOGFONT m_font{};

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
};
