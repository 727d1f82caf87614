/*
 * Draws a separator as two background fills with a pen line between them. The direction is chosen
 * afresh from the rectangle on each paint, so a resize can turn the line.
 */
#include "ui/linectrl.h"

#include "ui/theme.h"

CLineCtrl::CLineCtrl()
    : m_backColor(GetThemeColor(ThemeColor::DialogFrameBack)), m_lineColor(GetThemeColor(ThemeColor::Rule)),
      m_thickness(GetThemeSwitch(ThemeSwitch::LineThickness)) {}

void CLineCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    Paint(CDC::FromHandle(dis->hDC), dis->rcItem);
}

void CLineCtrl::Paint(CDC* dc, const RECT& c) {
    int width = c.right - c.left, height = c.bottom - c.top;
    // A square counts as horizontal.
    bool vertical = height > width;
    int saved = dc->SaveDC();
    CPen pen(PS_SOLID, m_thickness, m_lineColor);
    dc->SelectObject(&pen);
    if (vertical) {
        // With left 0 and width 5, x is 2: the fills cover columns 0-1 and 3-4, the pen column 2.
        int x = c.left + width / 2;
        dc->FillSolidRect(c.left, c.top, x - c.left, height, m_backColor);
        dc->FillSolidRect(x + 1, c.top, c.right - x - 1, height, m_backColor);
        dc->MoveTo(x, c.top);
        dc->LineTo(x, c.bottom);
    } else {
        int y = c.top + height / 2;
        dc->FillSolidRect(c.left, c.top, width, y - c.top, m_backColor);
        dc->FillSolidRect(c.left, y + 1, width, c.bottom - y - 1, m_backColor);
        dc->MoveTo(c.left, y);
        dc->LineTo(c.right, y);
    }
    // Deselects the pen before its destructor deletes it.
    dc->RestoreDC(saved);
}

LRESULT CLineCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    // The second press of a double click arrives as WM_LBUTTONDBLCLK, so both messages must be
    // dropped.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) return 0;
    return CButton::WindowProc(message, wParam, lParam);
}

void CLineCtrl::PostNcDestroy() {
    if (m_selfDelete) delete this;
}
