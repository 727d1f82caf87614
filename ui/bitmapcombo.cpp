/*
 * Draws combo box rows with an image and marked-up text, and answers letter keys with a search of
 * its own. SetItemHeight derives the image and row sizes from the UI font at m_pointSize, so a
 * different point size must be set before that call. DrawItem takes its horizontal offsets from
 * the image size, which keeps pictures, text and focus frame in step.
 */
#include "ui/bitmapcombo.h"

#include "core/filehelpers.h"
#include "ui/buttoncaption.h"
#include "ui/theme.h"
#include "ui/xfont.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

int UiTextHeight(int pointSize) {
    TEXTMETRIC tm{};
    GetUiFontMetrics(&tm, pointSize);
    return tm.tmHeight;
}

// Strips one tag from the front only, so the order of the calls in DrawItem fixes the order in
// which tags count: "<b><tab>x" is drawn bold but shows "<tab>x".
bool CutLeading(CString& text, const char* tag) {
    const int n = int(std::strlen(tag));
    if (text.Left(n) != tag) return false;
    text = text.Mid(n);
    return true;
}

} // namespace

// The row height is computed from m_imageSize, which must therefore stay declared before
// m_itemHeight. A text height of 16 gives images of 16 and rows of 20.
CBitmapCombo::CBitmapCombo() : m_imageSize(UiTextHeight(90)), m_itemHeight(m_imageSize * 5 / 4) {}

void CBitmapCombo::SetItemHeight(UINT bitmapId) {
    m_imageSize = UiTextHeight(m_pointSize);
    m_itemHeight = m_imageSize + ScaleSizeForDpi(4, 4).cy;
    m_imageList.LoadBitmapColored(bitmapId, 0xFFFFFF, m_imageSize);
    if (m_hWnd) CComboBox::SetItemHeight(-1, UINT(m_itemHeight));
}

void CBitmapCombo::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    // An itemID of -1 stands for no item, as in an empty box; the cast makes it negative.
    if (!dc || int(dis->itemID) < 0) return;
    const int size = m_imageSize;
    const bool withImages = m_imageList.GetSafeHandle() != nullptr;
    CRect item(dis->rcItem);
    if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        const bool enabled = !(dis->itemState & ODS_DISABLED) && (!m_hWnd || IsWindowEnabled());
        const bool selected = dis->itemState & ODS_SELECTED;
        COLORREF back = 0xFFFFFF, textColor = 0x141414;
        if (!enabled) {
            back = ::GetSysColor(COLOR_BTNFACE);
            textColor = 0x787878;
        } else if (selected) {
            back = GetThemeColor(ThemeColor::SelectionBack);
            textColor = GetContrastTextColor(back);
        }
        int saved = dc->SaveDC();
        dc->FillSolidRect(&item, back);

        CRect text = item;
        const int image = int(dis->itemData & 0xFF);
        if (withImages && image < m_imageList.GetImageCount()) {
            const int rowHeight = m_hWnd ? GetItemHeight(int(dis->itemID)) : item.Height();
            m_imageList.Draw(dc, image,
                             POINT{item.left + size / 4, item.top + std::max(0, (rowHeight - size) / 2)},
                             ILD_TRANSPARENT);
        }
        // With an image size of 16 the picture starts 4 pixels from the left and the text at 24.
        // Without an image list the text starts at 8.
        text.left += withImages ? size * 3 / 2 : size / 2;

        CString caption;
        if (m_hWnd) GetLBText(int(dis->itemID), caption);
        caption.Replace("<n>", "");
        // RemoveWord stands first in the condition so that the tag also disappears from disabled
        // and selected rows, which keep their own text colour.
        if (RemoveWord(caption, "<gray>") && enabled && !selected) textColor = 0x6E6E6E;
        if (CutLeading(caption, "<tab>")) text.left += size / 2;
        const bool bold = CutLeading(caption, "<b>");
        CXFont font;
        // If the bold font can't be created, the normal one takes its place.
        if (!bold || !font.CreateLangBoldPointFont(m_pointSize, GetUiFontName(), dc))
            font.CreateLangPointFont(m_pointSize, GetUiFontName(), dc);
        dc->SelectObject(&font);
        if (CutLeading(caption, "<line>")) {
            CPen pen(PS_SOLID, 1, GetThemeColor(ThemeColor::DialogFrameBorder));
            dc->SelectObject(&pen);
            const int y = item.top + item.Height() / 2;
            dc->MoveTo(text.left, y);
            dc->LineTo(item.right - size / 2, y);
        } else {
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor(textColor);
            dc->DrawText(caption, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
        // Takes the local font out of the context before its destructor deletes it.
        dc->RestoreDC(saved);
    }
    // DrawFocusRect inverts pixels, so drawing the same frame a second time removes it. A change
    // of focus alone therefore needs no repainting of the row.
    if (dis->itemAction & ODA_FOCUS) {
        CRect focus = item;
        focus.left += withImages ? size + 1 : size / 2 - 1;
        dc->DrawFocusRect(&focus);
    }
}

int CBitmapCombo::SelectByLetter(char letter) {
    const int count = GetCount();
    const int selection = std::max(0, GetCurSel());
    const int key = std::toupper(static_cast<unsigned char>(letter));
    auto matches = [&](int i) {
        CString text;
        GetLBText(i, text);
        // A separator keeps its "<line>" here and so begins with "<", which no letter matches.
        text.Replace("<b>", "");
        text.Replace("<tab>", "");
        text.Replace("<n>", "");
        return !text.IsEmpty() && std::toupper(static_cast<unsigned char>(text[0])) == key;
    };
    // With five items and item 2 selected, the order of the search is 3, 4, 0, 1.
    for (int i = selection + 1; i < count; ++i)
        if (matches(i)) return SetCurSel(i);
    for (int i = 0; i < selection; ++i)
        if (matches(i)) return SetCurSel(i);
    return -1;
}

LRESULT CBitmapCombo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The virtual-key codes of the letter keys equal the capital letters, so wParam can serve as
    // the character.
    if (message == WM_KEYDOWN && wParam >= 'A' && wParam <= 'Z') {
        SelectByLetter(char(wParam));
        return 0;
    }
    // The letter already chose; the box's own search on the character would step a second time.
    if (message == WM_CHAR && std::isalpha(int(wParam & 0x7F)) && wParam < 0x80) return 0;
    if (message == WM_DESTROY) m_imageList.DeleteImageList();
    return CComboBox::WindowProc(message, wParam, lParam);
}

void CBitmapCombo::PostNcDestroy() {
    // No member may be touched after this, so it has to stay the last statement.
    if (m_autoDelete) delete this;
}
