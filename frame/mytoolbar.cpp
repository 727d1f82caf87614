/*
 * Builds and paints a row of equally wide buttons from a command array, working out each button's
 * place from that array whenever it is needed. CreateToolbar first collects the commands and texts
 * and then builds the images, because BuildImages reads the collected commands. Painting, the
 * click test and the menu position all ask GetButtonRect, so they agree on where a button is.
 * Drop-down menus sit in two parallel arrays that must be filled before a menu can be shown.
 */
#include "frame/mytoolbar.h"

#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "platform/mfc/windowdcs.h"
#include "ui/bitmapdc.h"
#include "ui/htmlmessagebox.h"
#include "ui/newbitmapx.h"
#include "ui/theme.h"
#include "ui/xfont.h"

#include <algorithm>

namespace {

constexpr int kSeparatorWidth = 8;
constexpr int kCell = 24;
constexpr COLORREF kStripKey = 0x800080;
constexpr int kTooltipLength = 78;

CString StringOf(UINT id, bool& found) {
    CString text;
    found = LoadText(text, id);
    return text;
}

} // namespace

int CMyToolbar::MaxButtonWidth(int displayWidth, int commands, int separators) {
    if (displayWidth <= 0) return 50;
    // With a display 1024 wide and 2 separators, 10 commands get (1024 - 16 - 8) / 10 = 100 pixels
    // each and 20 get 50; 30 would get 33, which is raised to 50.
    const int w = (displayWidth - kSeparatorWidth * separators - 8) / std::max(1, commands);
    return std::clamp(w, 50, 100);
}

CString CMyToolbar::ButtonText(UINT command) {
    bool found = false;
    const CString text = StringOf(command, found);
    if (!found) return "NO TEXT";
    const int p = text.Find('\n');
    return p > 0 && p < text.GetLength() - 1 ? text.Mid(p + 1) : text;
}

CString CMyToolbar::TooltipText(UINT command) {
    bool found = false;
    CString text = StringOf(command, found);
    const int p = text.Find('\n');
    // A string that starts with a break gives an empty tooltip here, while ButtonText shows such a
    // string whole.
    if (p >= 0) text = text.Left(p);
    return text.Left(kTooltipLength);
}

bool CMyToolbar::CreateToolbar(CWnd* parent, const CUIntArray& commands, UINT bitmapId) {
    int buttons = 0, separators = 0;
    for (INT_PTR i = 0; i < commands.GetSize(); ++i) (commands[i] ? buttons : separators)++;
    if (!CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 40), parent, 0xE800))
        return false;
    SetBarStyle(CBRS_ALIGN_TOP);
    m_buttonWidth = MaxButtonWidth(::GetSystemMetrics(SM_CXSCREEN), std::max(1, buttons), separators);
    for (INT_PTR i = 0; i < commands.GetSize(); ++i) {
        m_commands.Add(commands[i]);
        m_texts.Add(commands[i] ? ButtonText(commands[i]) : CString());
    }
    // At least one image is asked for, so a bar of separators alone does not lead to a cell bitmap
    // of zero width.
    BuildImages(bitmapId, std::max(1, buttons));
    TEXTMETRIC tm{};
    GetUiFontMetrics(&tm, 90);
    // Picture cell, one text line and 8 pixels of gaps: a text height of 15 gives 24 + 15 + 8 =
    // 47. Paint starts the text 4 pixels below the cell.
    m_buttonHeight = kCell + tm.tmHeight + 8;
    return true;
}

// Fills the image list with one image per command and none for separators, the same count Paint
// keeps while drawing. A page bitmap must already hold its pictures in that order; without one
// they are copied from the command strip into square cells.
void CMyToolbar::BuildImages(UINT bitmapId, int count) {
    CNewBitmapX strip;
    if (bitmapId) {
        if (strip.LoadColored(bitmapId, 0xFF00FF, 1) &&
            m_images.Create(22, 20, ILC_COLOR24 | ILC_MASK, count, 1))
            m_images.Add(&strip, COLORREF(0xFF00FF));
        // If the page bitmap did not load, the list has no handle and Paint draws the texts alone;
        // the strip is not tried instead.
        return;
    }
    const bool loaded = strip.LoadColored(UINT(GetThemeValue(ThemeValue::ToolbarImages)), kStripKey, 1) != 0;
    // The strip's height is also the width of one picture in it. A 16 pixel picture gets the
    // offset (24 - 16) / 2 = 4 in its cell, a 20 pixel one gets 2.
    const int q = loaded ? std::clamp(int(strip.GetSize().cy), 16, 32) : 16;
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CBitmapDC cells(&screen, count * kCell, kCell);
    // The cells start in the key colour, so whatever a picture leaves uncovered becomes
    // transparent when the bitmap is added with that key.
    cells.FillSolidRect(0, 0, count * kCell, kCell, kStripKey);
    CDC source;
    source.CreateCompatibleDC(nullptr);
    if (loaded) source.SelectObject(&strip);
    const int offset = std::max(0, (kCell - q) / 2);
    int cell = 0;
    for (INT_PTR i = 0; i < m_commands.GetSize(); ++i) {
        if (!m_commands[i]) continue;
        // A negative image index is raised to 0, so such a command shows the first picture of the
        // strip.
        const int image = std::max(0, GetCommandImage(m_commands[i]));
        if (loaded) cells.BitBlt(cell * kCell + offset, offset, q, q, &source, image * q, 0, SRCCOPY);
        ++cell;
    }
    if (m_images.Create(kCell, kCell, ILC_COLOR24 | ILC_MASK, count, 1))
        if (CBitmap* bitmap = cells.GetCurrentBitmap()) m_images.Add(bitmap, kStripKey);
}

void CMyToolbar::SetDropDownMenu(UINT command, UINT menu) {
    m_dropCommands.Add(command);
    m_dropMenus.Add(menu);
}

// Adds up widths from the left until the command is met: with 60 pixel buttons the commands {5, 0,
// 7} put 7 at 60 + 8 = 68. A command that occurs twice gives its first button; 0 never matches, so
// separators have no rectangle.
CRect CMyToolbar::GetButtonRect(UINT command) const {
    int x = 0;
    for (INT_PTR i = 0; i < m_commands.GetSize(); ++i) {
        const int width = m_commands[i] ? m_buttonWidth : kSeparatorWidth;
        if (m_commands[i] == command && command) return CRect(x, 0, x + width, m_buttonHeight);
        x += width;
    }
    return CRect(0, 0, 0, 0);
}

bool CMyToolbar::ShowDropDownMenu(UINT command, CWnd* owner) {
    INT_PTR entry = 0;
    while (entry < m_dropCommands.GetSize() && m_dropCommands[entry] != command) ++entry;
    CRect button = GetButtonRect(command);
    // A command with a menu entry but no button on the bar has an empty rectangle and opens
    // nothing.
    if (entry == m_dropCommands.GetSize() || button.IsRectEmpty()) return false;
    if (m_dropMenus[entry] == 0) {
        HtmlMessageBox("no menu id (mytoolbar)", MB_OK, 0);
        return false;
    }
    CMenu menu;
    if (!menu.LoadMenu(m_dropMenus[entry])) return false;
    // TrackPopupMenu takes screen coordinates. It also needs a popup, hence the first submenu of
    // the loaded menu, and returns only after the menu has closed, so the menu can be destroyed
    // right behind it.
    ClientToScreen(&button);
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, button.left, button.bottom, owner);
    menu.DestroyMenu();
    return true;
}

CSize CMyToolbar::CalcFixedLayout(BOOL, BOOL) {
    CRect r;
    GetWindowRect(&r);
    return CSize(r.Width(), m_buttonHeight + 4);
}

BOOL CMyToolbar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
    const bool translated = GetCurrentLanguage() == 0 || GetTranslationTable().GetRowCount() > 0;
    if (!info || info->hdr.code != TTN_GETDISPINFOA || !translated)
        return CControlBar::OnNotify(wParam, lParam, pResult);
    m_lastTooltip = TooltipText(UINT(info->hdr.idFrom));
    std::snprintf(info->szText, sizeof info->szText, "%s", LPCTSTR(m_lastTooltip));
    info->hinst = nullptr;
    // The text lies in the structure's own buffer, so the pointer stays good after this method
    // returns. The null instance marks it as a string and not a resource id, and 78 characters fit
    // the 80 byte buffer with their terminator.
    info->lpszText = info->szText;
    *pResult = 0;
    return TRUE;
}

void CMyToolbar::Paint(CDC* dc, const RECT& client) {
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_3DFACE));
    dc->SetBkMode(TRANSPARENT);
    int image = 0;
    for (INT_PTR i = 0; i < m_commands.GetSize(); ++i) {
        if (!m_commands[i]) continue;
        const CRect r = GetButtonRect(m_commands[i]);
        if (m_images.GetSafeHandle())
            m_images.Draw(dc, image, POINT{r.left + (r.Width() - kCell) / 2, r.top + 2}, ILD_TRANSPARENT);
        ++image;
        CRect text(r.left, r.top + kCell + 4, r.right, r.bottom);
        dc->DrawText(m_texts[i], &text, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
}

LRESULT CMyToolbar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        Paint(&dc, client);
        return 0;
    }
    if (message == WM_LBUTTONUP) {
        const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The release decides which button counts. The command is posted, so the parent handles it
        // after this message is done.
        for (INT_PTR i = 0; i < m_commands.GetSize(); ++i)
            if (m_commands[i] && GetButtonRect(m_commands[i]).PtInRect(pt))
                GetParent()->PostMessage(WM_COMMAND, m_commands[i], 0);
        return 0;
    }
    if (message == WM_DESTROY) m_images.DeleteImageList();
    return CControlBar::WindowProc(message, wParam, lParam);
}
