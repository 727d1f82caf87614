/*
 * Draws a coloured push button and repaints it when the mouse enters or leaves its area.
 * WindowProc keeps the hover state, and DrawItem has Paint draw into an off-screen bitmap that is
 * then copied to the screen in one step. Paint derives its colours from m_colorIndex, m_style, the
 * hover state and the item state.
 */
#include "ui/xdesignbutton.h"

#include "core/texthelpers.h"
#include "ui/bitmapdc.h"
#include "ui/theme.h"
#include "ui/xfont.h"

namespace {

// A COLORREF is 0x00BBGGRR, so 0xFF8000 is blue 255, green 128, red 0. Entries 6 and 8 are both
// white, but Paint treats only 6 specially.
const COLORREF kColors[9] = {0xFF8000, 0x7D766C, 0x45A728, 0x4535DC, 0x4696F0,
                             0xB8A217, 0xFFFFFF, 0x403A34, 0xFFFFFF};

} // namespace

XDesignButton::XDesignButton() : m_fontSize(ScaleFontSize(90)) {}

COLORREF XDesignButton::TableColor(int index) {
    // Clamps the index: -1 gives entry 0 and 12 gives entry 8.
    return kColors[index < 0 ? 0 : index > 8 ? 8 : index];
}

void XDesignButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc) return;
    CRect client(dis->rcItem);
    CBitmapDC memory(dc, client.Width(), client.Height());
    Paint(&memory, CRect(0, 0, client.Width(), client.Height()), dis->itemState);
    memory.BlitTo(dc, client.left, client.top);
}

void XDesignButton::Paint(CDC* dc, const RECT& client, UINT itemState) {
    dc->FillSolidRect(&client, m_backColor);
    COLORREF face = TableColor(m_colorIndex);
    if (m_hovered) face = m_colorIndex == 6 ? 0x7D766C : AddToColor(face, -30);
    bool outlined = m_style == 1 && !m_hovered;
    // Chosen after the hover colour: entry 6 is white with dark text at rest, but hovered its face
    // is 0x7D766C and the text turns white.
    COLORREF text = outlined ? face : face == 0xFFFFFF ? 0x282828 : 0xFFFFFF;
    if (itemState & ODS_DISABLED) face = 0xFFFFFF, text = 0xC0C0C0;
    CRect r(client);
    if (itemState & ODS_SELECTED) r.OffsetRect(1, 1);
    COLORREF fill = outlined ? m_backColor : face;
    COLORREF frame = outlined ? face : m_colorIndex == 6 ? AddToColor(m_backColor, -60) : m_backColor;
    // RestoreDC at the end selects the old pen, brush and font again, so the local ones are out of
    // the DC when their destructors delete them.
    int saved = dc->SaveDC();
    CPen pen(PS_SOLID, 1, frame);
    CBrush brush(fill);
    dc->SelectObject(&pen);
    dc->SelectObject(&brush);
    dc->RoundRect(r.left, r.top, r.right, r.bottom, 4, 4);
    CString caption;
    if (m_hWnd) GetWindowText(caption);
    CFont font;
    font.CreatePointFont(m_fontSize, GetUiFontName(), dc);
    dc->SelectObject(&font);
    dc->SetTextColor(text);
    dc->SetBkMode(TRANSPARENT);
    dc->DrawText(caption, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    dc->RestoreDC(saved);
}

LRESULT XDesignButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The casts to short keep the sign: an x of 0xFFFF means -1, just left of the button, and not
    // 65535.
    POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (message) {
    case WM_ERASEBKGND:
        // Claims the background as erased, because Paint fills the whole rectangle itself and a
        // separate erase would flicker.
        return 1;
    case WM_MOUSEMOVE: {
        CRect client;
        GetClientRect(&client);
        BYTE hovered = client.PtInRect(pt) && IsWindowEnabled() ? 1 : 0;
        if (hovered != m_hovered) {
            m_hovered = hovered;
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        }
        break;
    }
    case WM_LBUTTONDOWN:
        m_pressX = pt.x, m_pressY = pt.y;
        break;
    }
    return HookButton::WindowProc(message, wParam, lParam);
}

void XDesignButton::PostNcDestroy() {
    // The window is already gone here, and no member may be touched after the delete.
    if (m_autoDelete) delete this;
}
