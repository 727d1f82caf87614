// XToggleCtrl: an on/off switch drawn as a rounded track with a round knob and a label.
// Invariants:
// 1. The state is the window text: "true" (any letter case) is on, every other text off;
//    Attach starts it off ("false"). State changes are SetWindowText of "true" or "false".
// 2. A press inside the track starts a drag; while the left button is held, the state follows
//    the pointer's side of the track's middle; a release inside the track sets the state from
//    the release point. A press on the label changes nothing.
// 3. The parent learns of a click from the button's own BN_CLICKED, which the default handling
//    sends after the new state is stored.
// 4. The toggle is registered with the shared mouse hook from Attach until WM_DESTROY, and
//    deletes itself after its window is gone (the self-delete flag is set from the start).
#pragma once

#include "ui/hookbutton.h"

class XToggleCtrl : public HookButton {
public:
    XToggleCtrl();

    // Subclasses the parent's item, registers with the mouse hook, takes the labels from the
    // caption ("on|off", or one text for both; empty keeps "Ein" and "Aus") and starts off.
    bool Attach(UINT id, CWnd* parent);
    using HookButton::Attach;
    bool GetCheck() const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void Paint(CDC* dc, const RECT& rect);

    COLORREF m_backColor = 0xFFFFFF;
    COLORREF m_textColor = 0x282828;
    COLORREF m_onColor = 0x45A728;
    COLORREF m_frameColor = 0x8C8C8C;
    COLORREF m_disabledColor = 0xDCDCDC;
    int m_fontSize = 90;
    CString m_onLabel = "Ein";
    CString m_offLabel = "Aus";
    BYTE m_selfDelete = 1;
    BYTE m_dragging = 0;
    HCURSOR m_cursor;
    RECT m_switchRect{};

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    bool InSwitch(POINT point) const;
    void SetFromPoint(POINT point);
};
