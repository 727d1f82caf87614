/*
 * Paints in layers: the parent's background where requested, then the markup text, then the frame.
 * DrawItem only unpacks the owner-draw structure, so Paint can also draw into another device
 * context.
 */
#include "ui/newtextctrl.h"

#include "ui/drawmarkuptext.h"

void CNewTextCtrl::Paint(CDC* dc, const RECT& client) {
    if (m_font.lfFaceName[0] == 0) m_font = UiPointLogFont(dc);
    CString text;
    if (m_hWnd) GetWindowText(text);
    if (m_backColor == kParentPaintsColor && m_hWnd && ::GetParent(m_hWnd)) {
        // Both corners are converted on a copy, because the text and the frame below still need
        // the client coordinates.
        RECT inParent = client;
        ::MapWindowPoints(m_hWnd, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&inParent), 2);
        ::SendMessage(::GetParent(m_hWnd), WM_PAINTPARENTRECT, 0, reinterpret_cast<LPARAM>(&inParent));
    }
    DrawMarkupText(dc, text, m_backColor, m_textColor, m_format, &m_font, m_roundedBox, m_leftIndent, client);
    if (!m_roundedBox || m_frameColor == 0) return;
    int saved = dc->SaveDC();
    CPen pen(m_frameWidth > 1 ? PS_INSIDEFRAME : PS_SOLID, m_frameWidth, m_frameColor);
    dc->SelectObject(&pen);
    dc->SelectStockObject(HOLLOW_BRUSH);
    if (m_frameWidth == 1)
        dc->RoundRect(client.left, client.top, client.right, client.bottom, 5, 5);
    else
        dc->Rectangle(&client);
    // Deselects the pen before its destructor runs at the end of the scope; a pen still selected
    // could not be deleted.
    dc->RestoreDC(saved);
}

void CNewTextCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    Paint(CDC::FromHandle(dis->hDC), dis->rcItem);
}

LRESULT CNewTextCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    return CButton::WindowProc(message, wParam, lParam);
}

void CNewTextCtrl::PostNcDestroy() {
    if (m_autoDelete) delete this;
}
