/*
 * Keeps an on/off state in the window text of a button and draws it as a switch. Attach first
 * reads the labels from the caption, then overwrites the caption with the state. Paint reads the
 * state back and stores the track rectangle, which the mouse handling uses to recognise a press
 * and to find the side the pointer is on. Mouse messages go on to the base class after the state
 * has been updated.
 */
#include "ui/xtogglectrl.h"

#include "core/numbertext.h"
#include "ui/bitmapdc.h"
#include "ui/gdipluspainter.h"
#include "ui/theme.h"
#include "ui/xfont.h"

#include <algorithm>

XToggleCtrl::XToggleCtrl() : m_cursor(LoadHandCursor()) {}

bool XToggleCtrl::Attach(UINT id, CWnd* parent) {
    if (!HookButton::Attach(id, parent)) return false;
    CString caption;
    GetWindowText(caption);
    const std::vector<CString> labels = SplitText(caption.view(), '|');
    // Only exactly two parts count as a pair. "a|b|c" gives three, so the whole caption serves as
    // the label for both states.
    if (labels.size() == 2) {
        m_onLabel = labels[0];
        m_offLabel = labels[1];
    } else if (!caption.IsEmpty()) {
        m_onLabel = m_offLabel = caption;
    }
    SetWindowText("false");
    return true;
}

bool XToggleCtrl::GetCheck() const {
    CString text;
    GetWindowText(text);
    return text.CompareNoCase("true") == 0;
}

void XToggleCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (dc) Paint(dc, dis->rcItem);
}

void XToggleCtrl::Paint(CDC* target, const RECT& rect) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0) return;
    const bool on = GetCheck();
    COLORREF accent = m_onColor, frame = m_frameColor;
    if (!IsWindowEnabled()) {
        frame = m_disabledColor;
        // A light disabled colour is darkened by 30 and a dark one lightened, so a disabled switch
        // that is on still stands out.
        accent = AddToColor(m_disabledColor, GetColorLuminance(m_disabledColor) > 160 ? -30 : 30);
    }
    // Everything is drawn into a bitmap and copied to the target in one step at the end. As
    // WM_ERASEBKGND erases nothing, the fill below has to cover the whole area.
    CBitmapDC dc(target, w, h);
    dc.FillSolidRect(0, 0, w, h, m_backColor);
    const CRect work(2, 1, w - 2, h - 1);

    CXFont font;
    font.CreateLangPointFont(m_fontSize, GetUiFontName(), &dc);
    CFont* oldFont = dc.SelectObject(&font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const int fontHeight = tm.tmHeight, charWidth = tm.tmAveCharWidth;

    // With a font height of 15, a character width of 6 and a work height of 30, the track is 4 *
    // 15 / 3 = 20 high and 36 wide, and starts (30 - 20) / 2 = 5 below the work area's top.
    const int trackHeight = std::min(work.Height(), 4 * fontHeight / 3);
    CRect track(work.left, 0, work.left + 6 * charWidth, 0);
    track.top = work.top + std::max(0, (work.Height() - trackHeight) / 2);
    track.bottom = track.top + trackHeight;
    // Empty until the first paint, so a press before that starts no drag. It is measured from the
    // corner of the painted area, which agrees with mouse coordinates when rect starts at (0, 0).
    m_switchRect = track;
    {
        CPen pen(PS_SOLID, 1, on ? accent : frame);
        CBrush brush(on ? accent : m_backColor);
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        dc.RoundRect(track.left, track.top, track.right, track.bottom, fontHeight / 2, fontHeight / 2);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    }
    const int knob = fontHeight / 2;
    const int knobTop = track.top + std::max(0, (trackHeight - knob) / 2);
    // The knob keeps one character width from the end of the track. For a track from 2 to 38, a
    // knob of 7 and a character width of 6, it starts at 25 when on and at 8 when off.
    const int knobLeft = on ? track.right - knob - charWidth : track.left + charWidth;
    {
        CGdiPlusPainter painter(&dc);
        painter.m_fillColor = on ? 0xFFFFFF : frame;
        painter.m_penColor = 0;
        painter.Ellipse(knobLeft, knobTop, knobLeft + knob, knobTop + knob);
    }
    CRect label(track.right + 2 * charWidth, work.top, work.right, work.bottom);
    dc.SetTextColor(m_textColor);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(on ? m_onLabel : m_offLabel, &label,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    // The local font has to leave the DC before it is destroyed.
    dc.SelectObject(oldFont);
    dc.BlitTo(target, rect.left, rect.top);
}

bool XToggleCtrl::InSwitch(POINT point) const {
    return ::PtInRect(&m_switchRect, point);
}

void XToggleCtrl::SetFromPoint(POINT point) {
    // For a track from 2 to 38 the middle is 20: x = 21 means on, x = 20 still off. The height of
    // the pointer plays no part.
    const bool wanted = point.x > m_switchRect.left + (m_switchRect.right - m_switchRect.left) / 2;
    if (wanted != GetCheck()) SetWindowText(wanted ? "true" : "false");
}

LRESULT XToggleCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE;
    case WM_LBUTTONDOWN:
        m_dragging = InSwitch(pt) ? 1 : 0;
        if (m_dragging && m_cursor) ::SetCursor(m_cursor);
        break;
    case WM_MOUSEMOVE:
        // The drag flag is needed as well as the button state, since a press that began outside
        // the track may move across it. During a drag the pointer may leave the track and still
        // set the state.
        if ((wParam & MK_LBUTTON) && m_dragging) SetFromPoint(pt);
        if (InSwitch(pt) && m_cursor) ::SetCursor(m_cursor);
        break;
    case WM_LBUTTONUP:
        // A release outside the track keeps the state the last move set.
        if (m_dragging && InSwitch(pt)) {
            if (m_cursor) ::SetCursor(m_cursor);
            SetFromPoint(pt);
        }
        m_dragging = 0;
        break;
    default:
        break;
    }
    return HookButton::WindowProc(message, wParam, lParam);
}

void XToggleCtrl::PostNcDestroy() {
    if (m_selfDelete) delete this;
}
