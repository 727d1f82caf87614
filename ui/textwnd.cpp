/*
 * Paints a button-derived panel in layers: background, then icon, then window text. Owner-draw
 * requests arrive in DrawItem and go on to Paint, which reads colours, font size and margins from
 * the public fields at that moment, so a changed field shows at the next paint. The window
 * procedure answers erasing and, when a menu id is set, the context menu, and passes the rest to
 * the button.
 */
#include "ui/textwnd.h"

#include "platform/mfc/cmenu.h"
#include "ui/drawmarkuptext.h"

namespace {
constexpr COLORREF kMaskColor = 0x800080;
constexpr int kIconSize = 16;
constexpr int kIconTextGap = 19;
} // namespace

CTextWnd::CTextWnd()
    : m_textColor(::GetSysColor(COLOR_WINDOWTEXT)), m_backColor(::GetSysColor(COLOR_WINDOW)) {}

void CTextWnd::SetImageList(UINT bitmapId) {
    // The old list goes first, so an id of 0 or a bitmap that fails to load leaves the panel
    // without icons.
    m_icons.DeleteImageList();
    if (bitmapId == 0) return;
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(bitmapId)) return;
    BITMAP info{};
    bitmap.GetBitmap(&info);
    UINT depth = info.bmBitsPixel >= 24 ? ILC_COLOR24 : ILC_COLOR4;
    if (m_icons.Create(kIconSize, kIconSize, ILC_MASK | depth, 4, 4)) m_icons.Add(&bitmap, kMaskColor);
}

void CTextWnd::DrawItem(LPDRAWITEMSTRUCT dis) {
    Paint(CDC::FromHandle(dis->hDC), dis->rcItem);
}

void CTextWnd::Paint(CDC* dc, const RECT& client) {
    // The matching RestoreDC also deselects the local font before its destructor deletes it.
    int saved = dc->SaveDC();
    CFont font;
    if (m_fontSize == 0) {
        HFONT own = m_hWnd ? GetFontHandle() : nullptr;
        LOGFONT lf{};
        if (own && m_bold && ::GetObject(own, sizeof lf, &lf)) {
            lf.lfWeight = FW_BOLD;
            font.CreateFontIndirect(&lf);
            dc->SelectObject(&font);
        } else if (own) {
            dc->SelectObject(HGDIOBJ(own));
        }
    } else {
        LOGFONT lf = UiPointLogFont(dc, m_fontSize);
        if (m_bold) lf.lfWeight = FW_BOLD;
        font.CreateFontIndirect(&lf);
        dc->SelectObject(&font);
    }
    dc->FillSolidRect(&client, m_backColor);
    RECT r{client.left + m_marginX, client.top + m_marginY, client.right - m_marginX,
           client.bottom - m_marginY};
    if (m_iconIndex >= 0 && m_icons.GetSafeHandle()) {
        m_icons.SetBkColor(m_backColor);
        int height = r.bottom - r.top;
        // Centred in the inset height: a client 22 high with margin 1 leaves 20, so the icon
        // starts 2 pixels below the inset top.
        m_icons.Draw(dc, m_iconIndex, POINT{r.left, r.top + (height - kIconSize) / 2}, ILD_TRANSPARENT);
        r.left += kIconTextGap;
    }
    CString text;
    if (m_hWnd) GetWindowText(text);
    if (!text.IsEmpty()) {
        dc->SetTextColor(m_textColor);
        dc->SetBkMode(TRANSPARENT);
        UINT format = m_wordWrap ? (m_textFormat | DT_WORDBREAK | DT_NOPREFIX)
                                 : (m_textFormat | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        dc->DrawText(text, &r, format);
    }
    dc->RestoreDC(saved);
}

LRESULT CTextWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_CONTEXTMENU && m_contextMenu != 0) {
        // The signed macros keep negative coordinates, which occur on monitors left of or above
        // the primary one.
        ShowContextMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CTextWnd::ShowContextMenu(POINT screen) {
    CMenu menu;
    if (!menu.LoadMenu(UINT(m_contextMenu))) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    // The top-level window (the frame that hosts the panel's page) receives the command.
    CWnd* owner = GetTopLevelParent();
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, screen.x, screen.y, owner ? owner : GetParent());
}

void CTextWnd::PostNcDestroy() {
    // With the flag set the object must come from new, and nothing may touch it after this line.
    if (m_selfDelete) delete this;
}
