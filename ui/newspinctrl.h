// CNewSpinCtrl: two 32-pixel arrow buttons side by side that fire while held. State machine
// of the repeat (timer 97 for the first delay, timer 96 for the repetition):
// 1. Idle (0) --press inside--> fire once, capture, timer 97 = keyboard delay x 250 + 250 ms,
//    waiting (1).
// 2. Waiting (1) --timer--> timer 97 killed, timer 96 = 400 - keyboard speed x 12 ms, fire at the
//    pointer, repeating (2). Repeating (2) --timer--> fire at the pointer.
// 3. Any --release with capture--> timer killed, idle; the capture is released when the release
//    point lies outside the client area.
// Firing recomputes the hot arrow at the point; only over an arrow it posts WM_COMMAND(id, 0) to
// the parent, which reads m_hotButton (0 left, 1 right). While no button is down the capture
// follows the pointer over the arrows (hover), with the hand cursor over them.
// The arrows are tinted on the background: the colour given, or left at the parent-paints
// colour, the parent's (ResolveBackColor); a changed background tints them again.
#pragma once

#include "core/rectlist.h"
#include "platform/mfc/afxwin.h"
#include "ui/newimagelist.h"

constexpr UINT kSpinArrowBitmap = 24691;
constexpr UINT_PTR kSpinFirstTimer = 97, kSpinRepeatTimer = 96;

class CNewSpinCtrl : public CButton {
public:
    CNewSpinCtrl();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    int m_autoDelete = 0;
    CNewImageList m_images;
    CNewImageList m_disabledImages;
    COLORREF m_backColor;
    COLORREF m_tint;
    int m_align = 4; // 1 centred, 2 right-aligned, 8 bottom-aligned, otherwise top-left
    int m_captured = 0;
    UINT_PTR m_timer = 0;
    int m_repeatState = 0;
    int m_pressed = 0;
    CRectList m_buttons;
    int m_hotButton = -1;
    COLORREF m_imageBack = 0; // the background the arrows were tinted on

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    void Hover(POINT point);
    void Fire(POINT point);
    void StartTimer(UINT_PTR id, UINT elapse);
    void StopTimer();
    POINT PairOrigin(const RECT& client) const;
};
