/*
 * Lays out and paints a dialog bar holding two CMetroBarCtrl rows, and passes the page's item
 * calls on to m_items. WM_INITDIALOG, which arrives while Create is still running, sizes the bar,
 * attaches both rows and fills the window buttons; later WM_SIZE drives PlaceRows and
 * WM_ERASEBKGND drives PaintBackground. Sizing, placing and painting share the margins and
 * m_showWindowButtons, so these have to be set before Create.
 */
#include "frame/metrobar.h"

#include "core/themeswitches.h"
#include "ui/gradient.h"
#include "ui/theme.h"

#include <algorithm>

namespace {

constexpr UINT kWindowButtonCommands[] = {53327, 53325, 53329};

} // namespace

CMetroBar::CMetroBar() = default;

BOOL CMetroBar::Create(CWnd* frame, DWORD style) {
    return CDialogBar::Create(frame, kMetroBarTemplate, style, kMetroBarId);
}

void CMetroBar::HandleInitDialog() {
    if (GetThemeSwitch(ThemeSwitch::MetroBarTopLine)) m_topMargin = 1;
    // GetBarSize can answer before Attach because the row took its font metrics in its
    // constructor. With a 32-pixel row, no extra height and the top line on, height is 33 and the
    // bar becomes 33 + 1 + 1 = 35 pixels high.
    const int height = int(m_items.GetBarSize().cy) + m_extraHeight + m_topMargin;
    CRect frameClient;
    if (CWnd* parent = GetParent()) parent->GetClientRect(&frameClient);
    SetWindowPos(nullptr, 0, 0, frameClient.Width(), height + m_topMargin + 1,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // CDialogBar reports m_sizeDefault to the frame's layout, so it has to agree with the size
    // just set.
    m_sizeDefault = CSize(frameClient.Width(), height + m_topMargin + 1);

    // The window buttons: small unscaled icons without text, centred in the bar's height.
    m_windowButtons.m_imageWidth = m_windowButtons.m_imageHeight = 16;
    m_windowButtons.m_showText = 0;
    m_windowButtons.m_boxInsetX = 2;
    // 18 is the 16-pixel icon plus m_vMargin above and below. For a height of 40 the inset is 11,
    // and 16 + 2 * (11 + 1) gives 40 again, provided the icon exceeds the minimum text height. The
    // insets must precede SetItems, whose layout fixes the row's height.
    m_windowButtons.m_boxInsetY = (height - 18) / 2;
    m_windowButtons.m_textInset = 1;
    m_windowButtons.m_vMargin = 1;
    if (m_windowButtons.Attach(kMetroWindowButtonsRowId, this)) {
        CUIntArray commands, styles, iconOnly;
        for (UINT command : kWindowButtonCommands) {
            commands.Add(command);
            styles.Add(0);
            iconOnly.Add(1);
        }
        m_windowButtons.SetItems(commands, styles, iconOnly);
        const SIZE size = m_windowButtons.GetBarSize();
        m_windowButtonsWidth = size.cx;
        m_windowButtonsHeight = size.cy;
        if (!m_showWindowButtons) m_windowButtons.ShowWindow(SW_HIDE);
    }
    m_items.Attach(kMetroItemsRowId, this);
    CRect client;
    GetClientRect(&client);
    // The WM_SIZE caused by SetWindowPos above came before the rows had windows and placed
    // nothing, so they are placed here.
    PlaceRows(client.Width(), height + m_topMargin + 1);
}

void CMetroBar::PlaceRows(int cx, int cy) {
    if (m_windowButtons.m_hWnd)
        m_windowButtons.SetWindowPos(nullptr, cx - m_windowButtonsWidth - 10, 0, m_windowButtonsWidth,
                                     m_windowButtonsHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_items.m_hWnd) {
        // With cx = 1000 and buttons 100 wide, the buttons start at 890, the dividing line is at
        // 880 and the items end at m_leftMargin + 869.
        const int width =
            m_showWindowButtons ? cx - m_windowButtonsWidth - 31 : cx - m_rightMargin - m_leftMargin;
        m_items.SetWindowPos(nullptr, m_leftMargin, m_topMargin, std::max(0, width),
                             std::max(0, cy - m_topMargin - 1), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CMetroBar::PaintBackground(CDC* dc) {
    const int saved = dc->SaveDC();
    CRect client;
    GetClientRect(&client);
    // A visible row paints its own area, so cutting it out of the clip region avoids flicker; a
    // hidden row's area still gets the background. RestoreDC brings the old clip region back.
    auto exclude = [&](CWnd& row) {
        if (!row.m_hWnd || !row.IsWindowVisible()) return;
        CRect r;
        row.GetWindowRect(&r);
        ScreenToClient(&r);
        dc->ExcludeClipRect(&r);
    };
    exclude(m_items);
    exclude(m_windowButtons);
    const COLORREF back = m_items.m_backColor;
    if (GetThemeSwitch(ThemeSwitch::MetroBarGradient))
        FillGradientV(dc, back, client, 1);
    else
        dc->FillSolidRect(&client, back);
    CPen pen(PS_SOLID, 1, GetThemeColor(ThemeColor::PageLine));
    CPen* old = dc->SelectObject(&pen);
    if (m_showWindowButtons && m_windowButtons.m_hWnd) {
        CRect r;
        m_windowButtons.GetWindowRect(&r);
        ScreenToClient(&r);
        dc->MoveTo(r.left - 10, client.top);
        dc->LineTo(r.left - 10, client.bottom);
    }
    if (GetThemeSwitch(ThemeSwitch::MetroBarBottomLine)) {
        dc->MoveTo(client.left, client.bottom - 1);
        dc->LineTo(client.right, client.bottom - 1);
    }
    if (GetThemeSwitch(ThemeSwitch::MetroBarTopLine)) {
        dc->MoveTo(client.left, client.top);
        dc->LineTo(client.right, client.top);
    }
    dc->SelectObject(old);
    dc->RestoreDC(saved);
}

void CMetroBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
    m_items.UpdateCmdUI(pTarget);
    m_windowButtons.UpdateCmdUI(pTarget);
}

void CMetroBar::SetItems(const CUIntArray& commands, const CUIntArray& styles, const CUIntArray& iconOnly) {
    m_items.SetItems(commands, styles, iconOnly);
}

void CMetroBar::SetItemData(UINT command, UINT menuId) {
    m_items.SetItemData(command, menuId);
}

// Returns only when the menu has closed, and returns TRUE even if the item has no menu.
BOOL CMetroBar::ShowItemMenu(UINT command, CWnd* target) {
    m_items.ShowItemMenu(command, target);
    return TRUE;
}

LRESULT CMetroBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        LRESULT result = CDialogBar::WindowProc(message, wParam, lParam);
        HandleInitDialog();
        return result;
    }
    case WM_SIZE: {
        LRESULT result = CDialogBar::WindowProc(message, wParam, lParam);
        PlaceRows(LOWORD(lParam), HIWORD(lParam));
        return result;
    }
    case WM_ERASEBKGND:
        PaintBackground(CDC::FromHandle(HDC(wParam)));
        return TRUE;
    case WM_DESTROY:
        // The rows go first, while the bar's own window still exists.
        if (m_windowButtons.m_hWnd) m_windowButtons.DestroyWindow();
        if (m_items.m_hWnd) m_items.DestroyWindow();
        break;
    default:
        break;
    }
    return CDialogBar::WindowProc(message, wParam, lParam);
}
