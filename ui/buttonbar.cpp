/*
 * Paints a row of text buttons from parallel arrays and turns mouse messages into commands or
 * menus. Layout first takes new buttons from the window text, then computes the rectangles shared
 * by HitTest and Paint, so no button can be hit before a layout has run. The mouse handlers update
 * m_hot and m_pressed and repaint at once, and Paint derives each button's look from them and from
 * the checked and disabled flags. Code that changes a text or menu id must set m_layoutNeeded,
 * because the widths depend on both.
 */
#include "ui/buttonbar.h"

#include "platform/mfc/cmenu.h"
#include "ui/metromenu.h"
#include "ui/xfont.h"

namespace {

constexpr COLORREF kMaskColor = 0x800080;
constexpr int kArrowSize = 10;
constexpr int kMenuExtra = 16;

// Layout and Paint both get their fonts here, so texts are measured with the same face and size
// they are drawn in. The bold font differs from the normal one in weight alone.
void MakeFonts(CDC* dc, CFont& normal, CFont& bold) {
    normal.CreatePointFont(90, GetUiFontName(), dc);
    LOGFONT lf{};
    normal.GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    bold.CreateFontIndirect(&lf);
}

// The tag counts in either letter case, but only at the start: "<B>Open" becomes "Open" and gives
// true.
bool TakeBold(CString& text) {
    if (text.GetLength() < 3 || text.Left(3).CompareNoCase("<b>") != 0) return false;
    text = text.Mid(3);
    return true;
}

} // namespace

CButtonBar::CButtonBar() = default;

void CButtonBar::SetButtons() {
    if (!m_hWnd) return;
    CString text;
    GetWindowText(text);
    // An empty window text leaves the buttons as they are. This matters because the text is
    // emptied below and each later layout calls this method again.
    if (text.IsEmpty()) return;
    m_count = 0;
    int start = 0;
    // "a|<b>b|c" gives the texts a, b and c with bold flags 0, 1 and 0. A trailing bar adds a
    // button with an empty text, and parts beyond kMaxButtons are dropped.
    while (m_count < kMaxButtons) {
        int bar = text.Find('|', start);
        CString part = bar < 0 ? text.Mid(start) : text.Mid(start, bar - start);
        m_bold[m_count] = TakeBold(part) ? 1 : 0;
        m_texts[m_count++] = part;
        if (bar < 0) break;
        start = bar + 1;
    }
    SetWindowText("");
    m_layoutNeeded = 1;
}

void CButtonBar::Layout(CDC* dc) {
    m_layoutNeeded = 0;
    SetButtons();
    RECT client{};
    if (m_hWnd) GetClientRect(&client);
    int saved = dc->SaveDC();
    CFont normal, bold;
    MakeFonts(dc, normal, bold);
    dc->SelectObject(&bold);
    int unit = dc->GetTextExtent("A", 1).cx;
    int x = client.left;
    for (int i = 0; i < m_count; ++i) {
        // A text 30 wide, an "A" 7 wide and a menu give 30 + 28 + 16 = 74. The first button then
        // spans 0 to 74 and the next starts at 75.
        int width = dc->GetTextExtent(m_texts[i]).cx + 4 * unit + (m_menuIds[i] ? kMenuExtra : 0);
        m_rects[i] = RECT{x, client.top, x + width, client.bottom};
        x += width + 1;
    }
    // x is already one pixel past the last right edge. With a client width of 300 and a last edge
    // at 200, x is 201 and the shift 98, so the bar ends at 298. A bar too wide for the window
    // gets no positive shift and stays at the left.
    int shift = client.right - x - 1;
    if (m_alignment == 2 && shift > 0)
        for (int i = 0; i < m_count; ++i) ::OffsetRect(&m_rects[i], shift, 0);
    dc->RestoreDC(saved);
}

int CButtonBar::HitTest(POINT pt) const {
    for (int i = 0; i < m_count; ++i)
        if (::PtInRect(&m_rects[i], pt)) return i;
    return -1;
}

void CButtonBar::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* screen = CDC::FromHandle(dis->hDC);
    RECT client{};
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(screen, client.right, client.bottom);
    CBitmap* old = memory.SelectObject(&bitmap);
    Paint(&memory, client);
    screen->BitBlt(0, 0, client.right, client.bottom, &memory, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory context, so it must be deselected here.
    memory.SelectObject(old);
}

void CButtonBar::Paint(CDC* dc, const RECT& client) {
    if (m_layoutNeeded) Layout(dc);
    // A strip that fails to load is tried again at the next paint; until then the buttons appear
    // without arrows.
    if (!m_arrows.GetSafeHandle()) {
        CBitmap strip;
        if (strip.LoadBitmap(kBarArrowBitmap) &&
            m_arrows.Create(kArrowSize, kArrowSize, ILC_COLOR24 | ILC_MASK, 3, 0))
            m_arrows.Add(&strip, kMaskColor);
    }
    int saved = dc->SaveDC();
    CFont normal, bold;
    MakeFonts(dc, normal, bold);
    dc->FillSolidRect(&client, m_backColor);
    dc->SetBkMode(TRANSPARENT);
    CPen separator(PS_SOLID, 1, m_separatorColor), frame(PS_SOLID, 1, m_pressedFrameColor);
    for (int i = 0; i < m_count; ++i) {
        RECT r = m_rects[i];
        bool enabled = !m_disabled[i];
        bool down = enabled && (m_pressed == i || m_checked[i]);
        // While one button is held down, the pointer lights no other: with button 1 pressed and
        // the pointer on button 3, button 3 is lit only if it is checked.
        bool hotLook = enabled && ((m_hot == i && m_pressed < 0) || m_pressed == i || m_checked[i]);
        if (hotLook) dc->FillSolidRect(&r, m_hotFill);
        if (down) {
            dc->SelectObject(&frame);
            dc->SelectStockObject(HOLLOW_BRUSH);
            dc->Rectangle(&r);
        }
        dc->SelectObject(&separator);
        // The line falls into the one-pixel gap between neighbours. A button from 0 to 74 does not
        // cover pixel 74, and the next one starts at 75, so both expressions name a gap pixel.
        int lineX = m_alignment == 2 ? r.left - 1 : r.right;
        dc->MoveTo(lineX, r.top + 1);
        dc->LineTo(lineX, r.bottom - 1);
        dc->SelectObject(m_bold[i] ? &bold : &normal);
        dc->SetTextColor(hotLook ? m_hotTextColor : !enabled ? m_disabledTextColor : m_textColor);
        int textWidth = dc->GetTextExtent(m_texts[i]).cx;
        // The text is centred by hand because the arrow's place depends on where it ends. In a
        // button from 0 to 74, a text drawn 30 wide starts at 22 and the arrow at 55; a pressed or
        // checked button moves both by one pixel.
        RECT text{r.left + (r.right - r.left - textWidth) / 2 + (down ? 1 : 0), r.top, r.right, r.bottom};
        dc->DrawText(m_texts[i], &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if ((m_menuIds[i] || m_checked[i]) && m_arrows.GetSafeHandle()) {
            // Image 2 marks a checked button even if it has a menu. Otherwise 0 is for a menu that
            // opens upwards and 1 for one that opens downwards.
            int image = m_checked[i] ? 2 : m_menuAbove ? 0 : 1;
            POINT at{text.left + textWidth + 3, r.top + (r.bottom - r.top - kArrowSize) / 2};
            m_arrows.Draw(dc, image, at, ILD_TRANSPARENT);
        }
    }
    // Takes the local fonts and pens out of the context before their destructors delete them.
    dc->RestoreDC(saved);
}

CWnd* CButtonBar::Target() {
    return m_frameOwner ? GetTopLevelParent() : GetParent();
}

void CButtonBar::Repaint() {
    if (!m_hWnd) return;
    // No erasing is needed, since Paint fills the whole client area. UpdateWindow paints at once,
    // so the pressed look is visible before OpenMenu enters the menu's own message loop.
    Invalidate(FALSE);
    UpdateWindow();
}

void CButtonBar::OnMouseMove(POINT pt) {
    int hit = HitTest(pt);
    if (hit == m_hot) return;
    m_hot = hit;
    Repaint();
}

void CButtonBar::OnLButtonDown(POINT pt) {
    if (!m_captured) {
        // With the capture the release arrives here even when the pointer has left the window, so
        // m_pressed can't stay set after a drag.
        SetCapture();
        m_captured = 1;
    }
    int hit = HitTest(pt);
    if (hit != m_pressed) {
        m_pressed = hit;
        Repaint();
    }
    if (hit >= 0 && m_menuIds[hit]) OpenMenu(hit);
}

void CButtonBar::OpenMenu(int button) {
    CMetroMenu menu;
    if (menu.LoadMenu(UINT(m_menuIds[button]))) {
        CMetroMenu::TranslateItems(&menu, 1);
        menu.m_menuFontSize = 90;
        menu.m_iconWidth = menu.m_iconHeight = 16;
        menu.m_images.DeleteImageList();
        menu.m_hotImages.DeleteImageList();
        CWnd* owner = Target();
        // Windows closes a popup menu on a click elsewhere only if its owner is in the foreground.
        if (m_frameOwner && owner) owner->SetForegroundWindow();
        POINT at{m_rects[button].left, m_menuAbove ? m_rects[button].top : m_rects[button].bottom};
        ClientToScreen(&at);
        ::ReleaseCapture();
        m_captured = 0;
        // This scope spans TrackPopupMenu, which returns once the menu has closed, and ends before
        // the menu is destroyed.
        ActiveMetroMenuScope active(&menu);
        if (CMenu* popup = menu.GetSubMenu(0))
            popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON | (m_menuAbove ? TPM_BOTTOMALIGN : 0), at.x,
                                  at.y, owner);
    }
    menu.DestroyMenu();
    // The press ends here: a release that still arrives finds m_pressed at -1 and does nothing
    // more in OnLButtonUp.
    m_pressed = m_hot = -1;
    Repaint();
}

void CButtonBar::OnLButtonUp(POINT pt) {
    if (m_captured) {
        ::ReleaseCapture();
        m_captured = 0;
    }
    if (m_pressed < 0) return;
    int i = m_pressed;
    // Dragging off the button before the release cancels the command. The message is posted, not
    // sent, so this handler finishes with its members before the command runs.
    if (HitTest(pt) == i && !m_menuIds[i] && m_commands[i] != 0 && !m_disabled[i])
        if (CWnd* target = Target()) target->PostMessage(WM_COMMAND, WPARAM(m_commands[i]), 0);
    m_pressed = m_hot = -1;
    Repaint();
}

LRESULT CButtonBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_ERASEBKGND:
        // Paint covers the whole client area from a bitmap, so erasing first would only cause
        // flicker.
        return 1;
    case WM_MOUSEMOVE:
        OnMouseMove(pt);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        OnLButtonDown(pt);
        // After a menu the press is over: the button must not take the capture again.
        int hit = HitTest(pt);
        if (hit >= 0 && m_menuIds[hit]) return 0;
        break;
    }
    case WM_LBUTTONUP:
        OnLButtonUp(pt);
        break;
    case WM_SIZE:
        m_layoutNeeded = 1;
        break;
    case WM_DESTROY:
        m_arrows.DeleteImageList();
        break;
    default:
        break;
    }
    return HookButton::WindowProc(message, wParam, lParam);
}

void CButtonBar::PostNcDestroy() {
    if (m_selfDelete) delete this;
}
