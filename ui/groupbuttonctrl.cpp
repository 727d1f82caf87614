/*
 * Paints a group frame with its caption set into the top edge. DrawItem fetches the window text
 * and passes it with the item's rectangle to Paint, which takes the style words out of its own
 * copy and lets them choose font and fill.
 */
#include "ui/groupbuttonctrl.h"

#include "ui/buttoncaption.h"
#include "ui/theme.h"
#include "ui/xfont.h"

CGroupButtonCtrl::CGroupButtonCtrl()
    : m_fillColor(GetThemeColor(ThemeColor::PageBack)), m_textColor(GetThemeColor(ThemeColor::GroupBoxText)),
      m_frameColor(GetThemeColor(ThemeColor::PageLine)) {}

void CGroupButtonCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    CString caption;
    if (m_hWnd) GetWindowText(caption);
    if (CDC* dc = CDC::FromHandle(dis->hDC)) Paint(dc, dis->rcItem, caption);
}

void CGroupButtonCtrl::Paint(CDC* dc, const RECT& client, CString caption) {
    bool bold = RemoveWord(caption, "<b>");
    bool heading = RemoveWord(caption, "<h1>");
    bool fill = RemoveWord(caption, "<fill>");
    // RestoreDC at the end takes the local font, pen and brush out of the DC again before their
    // destructors delete them.
    int saved = dc->SaveDC();
    int headingSize = GetThemeSwitch(ThemeSwitch::HeadingSize);
    CFont font;
    if (m_font.lfFaceName[0] == 0 || heading) {
        LOGFONT lf{};
        CFont point;
        point.CreatePointFont(heading ? headingSize : 85,
                              m_font.lfFaceName[0] ? m_font.lfFaceName : GetUiFontName(), dc);
        point.GetLogFont(&lf);
        if (bold) lf.lfWeight = FW_BOLD;
        font.CreateFontIndirect(&lf);
    } else {
        LOGFONT lf = m_font;
        if (bold) lf.lfWeight = FW_BOLD;
        font.CreateFontIndirect(&lf);
    }
    dc->SelectObject(&font);
    // A text height of 16 puts the frame 16 / 2 + 1 = 9 pixels below the client top.
    int top = client.top + dc->GetTextExtent("A", 1).cy / 2 + 1;
    CPen pen(PS_SOLID, 1, m_frameColor);
    CBrush brush(m_fillColor);
    dc->SelectObject(&pen);
    if (fill)
        dc->SelectObject(&brush);
    else
        dc->SelectStockObject(NULL_BRUSH);
    dc->RoundRect(client.left, top, client.right, client.bottom, 5, 5);
    if (!caption.IsEmpty()) {
        CString text;
        text.Format("  %s  ", static_cast<const char*>(caption));
        CRect area(client.left + 10, client.top, client.right, client.bottom);
        dc->SetTextColor(m_textColor);
        dc->SetBkColor(m_fillColor);
        // The opaque text cell paints over the frame line, which gives the gap around the caption.
        dc->SetBkMode(OPAQUE);
        dc->DrawText(text, &area, DT_SINGLELINE | DT_NOPREFIX);
    }
    dc->RestoreDC(saved);
}

LRESULT CGroupButtonCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    return CButton::WindowProc(message, wParam, lParam);
}

void CGroupButtonCtrl::PostNcDestroy() {
    // The object must come from new when the flag is set.
    if (m_autoDelete) delete this;
}
