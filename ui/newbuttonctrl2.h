// CNewButtonCtrl2: the framework's owner-drawn push button, with a classic painter (theme switch
// 6 at most 0) and a metro painter. State machine:
// 1. Normal -> hot when the pointer enters the client area: the button captures the mouse and
//    repaints at once; while hot it only takes the capture back when another window took it.
// 2. Hot -> normal when the pointer leaves or the left button is released: capture released
//    (on leaving), repaint at once.
// 3. Pressed and disabled come from the item state of WM_DRAWITEM (ODS_SELECTED, ODS_DISABLED).
// 4. With the drop-down flag the rightmost 30 pixels are the drop zone: the drop-zone flag is
//    set by a press there and kept only when the release is there too; without the flag it never
//    changes. The owner reads it after BN_CLICKED.
// 6. Both painters keep the caption readable: at least kNormalTextContrast against the fill,
//    kDisabledTextContrast when disabled. The button with the focus shows the platform's focus
//    rectangle; the dialog's default button (DM_GETDEFID) has a second, darker frame.
// 5. Both painters remove the caption prefixes "<left>", "<big>", "<b>" (in this order) before
//    drawing; WM_ERASEBKGND erases nothing; with the auto-delete flag the object deletes itself
//    after its window is gone.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/cimagelist.h"

constexpr int kDropZoneWidth = 30;
constexpr UINT kDropArrowBitmap = 24675;

class CNewButtonCtrl2 : public CButton {
public:
    CNewButtonCtrl2();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // Hover tracking for a point in client coordinates (state machine rules 1 and 2).
    void TrackHover(POINT point);
    // The caption colour of the metro painter on a fill whose top colour is `top`.
    static COLORREF MetroTextColor(COLORREF top, bool disabled);
    // The caption colour of the classic painter for a fill.
    static COLORREF ClassicTextColor(COLORREF text, COLORREF fill, bool disabled);

    COLORREF m_frameColor, m_fillColor, m_textColor;
    COLORREF m_disabledFrameColor, m_disabledFillColor, m_disabledTextColor;
    COLORREF m_hoverColor, m_hoverTextColor;
    int m_hot = 0;
    int m_autoDelete = 0;
    int m_imageIndex = -1;
    CImageList m_images;
    int m_dropDown = 0;
    int m_arrow = 0;
    int m_dropZone = 0;
    int m_arrowDirection = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    void PaintClassic(CDC* dc, const DRAWITEMSTRUCT& dis);
    void PaintMetro(CDC* dc, const DRAWITEMSTRUCT& dis);
    bool InDropZone(POINT point) const;
    bool IsDialogDefault() const;
    // The focus rectangle and the default frame over the painted button.
    void DrawMarks(CDC* dc, const DRAWITEMSTRUCT& dis, int corner);
};
