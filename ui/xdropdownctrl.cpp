/*
 * Turns a dialog button into a selector: a click or key reaches ChooseAndNotify, which runs the
 * menu or the pick list, stores the chosen index in m_selection and tells the parent. DrawItem
 * shows the item at that index and also stores the chevron rectangle that later mouse moves are
 * tested against, so painting has to precede hot tracking. The pick list is modal and the control
 * can be gone when it returns; the code around it therefore keeps the window handle in a local and
 * tests that before it touches a member again.
 */
#include "ui/xdropdownctrl.h"

#include "core/texthelpers.h"
#include "platform/mfc/cdc.h"
#include "ui/choicemenu.h"
#include "ui/gdipluspainter.h"
#include "ui/theme.h"
#include "ui/uniselectdlg.h"

#include <algorithm>

XDropDownCtrl::XDropDownCtrl() : m_pointSize(ScalePixels(100, 90)) {}

BOOL XDropDownCtrl::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!HookButton::Attach(id, parent)) return FALSE;
    // The template may give a plain push button; painting is ours in any case.
    if ((GetStyle() & 0xF) != BS_OWNERDRAW) SetButtonStyle((GetStyle() & 0xFFF0) | BS_OWNERDRAW, FALSE);
    m_font.CreateLangPointFont(m_pointSize, GetUiFontName());
    // WM_SETFONT hands over only the handle, so m_font has to live as long as the window uses it.
    SendMessage(WM_SETFONT, WPARAM(m_font.GetSafeHandle()), FALSE);
    TEXTMETRIC tm{};
    GetUiFontMetrics(&tm, m_pointSize);
    m_innerMargin = tm.tmAveCharWidth;
    return TRUE;
}

int XDropDownCtrl::AddItem(int position, const char* text, int, int) {
    XDropDownItem* item = NewXDropDownItem();
    if (!item) return -1;
    item->m_text = text;
    item->m_value = kDropDownAddValue;
    if (!m_items.InsertAt(position, item)) {
        // A refused item still belongs to this function, so it is freed here.
        delete item;
        return -1;
    }
    return position;
}

void XDropDownCtrl::SetCurSel(int index) {
    m_selection = index;
    Repaint();
}

void XDropDownCtrl::Repaint() {
    // Without a window a new selection is only stored. With one, UpdateWindow paints at once
    // instead of waiting for the message queue to run empty.
    if (!m_hWnd) return;
    Invalidate();
    UpdateWindow();
}

int XDropDownCtrl::OpenSelection() {
    if (m_items.GetCount() == 0) return -1;
    // 20 items still open the menu; 21 go to the pick list.
    if (m_items.GetCount() > kDropDownMenuLimit) return OpenSelectDialog();
    return OpenMenu();
}

int XDropDownCtrl::OpenSelectDialog() {
    UniSelectDlg dlg(GetParent());
    dlg.m_imageStrip = m_imageStrip;
    // The pick list answers entry indexes, so the current entry can be preselected as one.
    dlg.m_result = m_selection >= 0 && m_selection < m_items.GetCount() ? m_selection : -1;
    if (!dlg.m_entries.CopyFrom(m_items)) return -1;
    // Our "add" entry carries 400, the pick list's carries -1.
    for (int i = 0; i < dlg.m_entries.GetCount(); ++i) {
        XDropDownItem* entry = dlg.m_entries.GetAt(i);
        if (entry->m_value == kDropDownAddValue) entry->m_value = -1;
    }
    HWND self = m_hWnd;
    const INT_PTR answer = dlg.DoModal();
    // Closing the parent while the list is open ends this control (and may delete it).
    if (answer != IDOK || !::IsWindow(self)) return -1;
    const int chosen = dlg.m_result;
    // OK without a chosen row is no choice: the selection stays.
    if (chosen < 0 || chosen >= m_items.GetCount()) return -1;
    m_selection = chosen;
    Repaint();
    return m_selection;
}

int XDropDownCtrl::OpenMenu() {
    CChoiceMenu menu;
    bool images = false;
    for (int i = 0; i < m_items.GetCount(); ++i) {
        const XDropDownItem* item = m_items.GetAt(i);
        // Menu values are the index plus 1, and the subtraction after Track undoes this: the third
        // item has the value 3 and becomes selection 2.
        menu.AddItem(item->m_text, item->m_image, i + 1);
        images = images || item->m_image >= 0;
    }
    CRect r;
    GetWindowRect(&r);
    int value = 0;
    // The menu opens at the lower left corner of the control, in the screen coordinates
    // GetWindowRect gives. One item with an image is enough to pass the image strip along.
    bool chosen = menu.Track(&value, this, 0, images ? m_imageStrip : 0xFFFF, 0, r.left, r.bottom);
    if (chosen) m_selection = value - 1;
    Repaint();
    return chosen ? m_selection : -1;
}

void XDropDownCtrl::ChooseAndNotify() {
    HWND self = m_hWnd;
    // -1 covers both a cancel and an empty list. The handle test has to come before GetParent,
    // which reads the object.
    if (OpenSelection() < 0 || !::IsWindow(self)) return;
    // Posted rather than sent, so the parent acts on the command only after the input handling
    // here has returned.
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, WPARAM(GetDlgCtrlID()), 0);
}

void XDropDownCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc) return;
    HWND focus = ::GetFocus();
    const bool focused = focus && ::GetDlgCtrlID(focus) == ::GetDlgCtrlID(dis->hwndItem);
    // Painting may happen without an attached window; then the item state alone decides.
    const bool enabled = !(dis->itemState & ODS_DISABLED) && (!m_hWnd || IsWindowEnabled());
    TEXTMETRIC tm{};
    GetUiFontMetrics(&tm, m_pointSize);
    const int h = tm.tmHeight / 4;
    const int w = tm.tmAveCharWidth * 4 / 3;

    CRect client(dis->rcItem);
    CRect text = client;
    text.left += m_innerMargin;
    // The chevron zone is the chevron with a margin on either side, and the text ends where it
    // begins. With an average character width of 6 the chevron is 6 * 4 / 3 = 8 wide and the zone
    // 2 * 6 + 8 = 20.
    text.right -= 2 * m_innerMargin + w;
    m_chevronZone = client;
    m_chevronZone.left = client.right - (2 * m_innerMargin + w);

    const COLORREF back = enabled ? m_backColor : m_disabledBackColor;
    const COLORREF textColor = GetColorLuminance(back) < 151 ? 0xFFFFFF : 0x141414;
    const COLORREF frame = m_hot || focused ? m_accentColor : m_frameColor;
    const COLORREF chevron = m_hot ? m_accentColor : 0x282828;
    const XDropDownItem* item =
        m_selection >= 0 && m_selection < m_items.GetCount() ? m_items.GetAt(m_selection) : nullptr;

    int saved = dc->SaveDC();
    CXFont font;
    font.CreateLangPointFont(m_pointSize, GetUiFontName(), dc);
    dc->SelectObject(&font);
    CPen pen(PS_SOLID, 1, frame);
    CBrush brush(back);
    dc->SelectObject(&pen);
    dc->SelectObject(&brush);
    dc->RoundRect(client.left, client.top, client.right, client.bottom, 4, 4);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(textColor);
    if (item) dc->DrawText(item->m_text, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);

    int x0 = m_chevronZone.left;
    // Centres the chevron in its zone: (20 - 8) / 2 moves it 6 pixels to the right. A zone
    // narrower than the chevron keeps it at the left edge.
    if (m_chevronZone.Width() >= w) x0 += (m_chevronZone.Width() - w) / 2;
    int y0 = client.top;
    if (client.Height() >= h) y0 += std::max(0, (client.Height() - h) / 2);
    {
        CGdiPlusPainter painter(dc);
        painter.m_penColor = chevron;
        painter.m_penWidth = 1;
        painter.m_x = x0, painter.m_y = y0;
        // The two lines make a V: from the upper left down to the middle, then up to the right
        // end.
        painter.LineTo(x0 + w / 2, y0 + h);
        painter.LineTo(x0 + w, y0);
    }
    // Takes the local font, pen and brush out of the DC before their destructors run; GDI doesn't
    // delete an object properly while it is selected.
    dc->RestoreDC(saved);
}

BOOL XDropDownCtrl::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd &&
        (msg->wParam == VK_DOWN || msg->wParam == VK_RETURN)) {
        ChooseAndNotify();
        return TRUE;
    }
    return HookButton::PreTranslateMessage(msg);
}

LRESULT XDropDownCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case CB_GETCURSEL:
        return m_selection;
    case CB_SETCURSEL:
        SetCurSel(int(wParam));
        return m_selection;
    case WM_LBUTTONDOWN: {
        // Kept in a local because the object may be deleted during the choice; only the handle can
        // be tested afterwards.
        HWND self = m_hWnd;
        SetFocus();
        ChooseAndNotify();
        if (::IsWindow(self)) SetFocus();
        // The button's own press handling is skipped, since it would send a BN_CLICKED, which is
        // the same WM_COMMAND(id, 0) a second time.
        return 0;
    }
    case WM_MOUSEMOVE: {
        // The casts to short keep the sign: a pointer one pixel left of the control arrives as
        // 65535 and has to read as -1.
        POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
        BYTE hot = m_chevronZone.PtInRect(pt) ? 1 : 0;
        if (hot != m_hot) {
            m_hot = hot;
            Repaint();
        }
        break;
    }
    }
    return HookButton::WindowProc(message, wParam, lParam);
}

void XDropDownCtrl::PostNcDestroy() {
    // The object has to come from new while the flag is set, and nothing may use it after this
    // call.
    if (m_autoDelete) delete this;
}
