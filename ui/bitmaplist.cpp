/*
 * Draws each list row as an image column on the window colour, followed by a text area in the
 * selection or window colour. SetImageList prepares the images and, if the window exists, sets the
 * row height that MeasureItem also reports. DrawItem decides from itemAction whether the row, the
 * focus frame or both are drawn, and DrawEntry paints the row.
 */
#include "ui/bitmaplist.h"

#include "core/filehelpers.h"
#include "ui/newbitmapx.h"
#include "ui/theme.h"

#include "platform/win/resources.h"

#include <algorithm>

namespace {

constexpr COLORREF kDisabledText = 0x808080;

int Scaled(int value) {
    return ScaleSizeForDpi(value, 0).cx;
}

} // namespace

CBitmapList::CBitmapList() : m_itemHeight(ScaleForDpi(20).cx) {}

void CBitmapList::SetImageList(UINT bitmapId) {
    m_images.DeleteImageList();
    CNewBitmapX strip;
    strip.Replace(::LoadBitmap(nullptr, MAKEINTRESOURCE(bitmapId)));
    if (strip.GetSafeHandle()) {
        const int side = ScaleForDpi(16).cx;
        BITMAP info{};
        strip.GetBitmap(&info);
        // The image list has 24-bit colour for strips of 24 bits or more, and 16 colours for the
        // rest.
        const UINT depth = info.bmBitsPixel >= 24 ? ILC_COLOR24 : ILC_COLOR4;
        strip.ScaleTo(-1, side);
        // Add cuts the strip into squares: scaled to 96 x 16 it gives six images. Pixels of
        // kKeyColor become transparent.
        if (m_images.Create(side, side, depth | ILC_MASK, 4, 4)) m_images.Add(&strip, kKeyColor);
    }
    if (m_hWnd) SetItemHeight(0, UINT(m_itemHeight));
}

void CBitmapList::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    mis->itemHeight = UINT(m_itemHeight);
}

void CBitmapList::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    // An empty list box can still ask for its focus frame, with an itemID of -1.
    if (!dc || int(dis->itemID) < 0) return;
    if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) DrawEntry(dc, *dis);
    if (dis->itemAction & ODA_FOCUS) {
        CRect r(dis->rcItem);
        // Unscaled, the image column covers pixels 0 to 17, the frame starts at 19 and the text
        // area at 20.
        r.left += Scaled(19);
        dc->DrawFocusRect(&r);
    }
}

void CBitmapList::DrawEntry(CDC* dc, const DRAWITEMSTRUCT& dis) {
    CRect r(dis.rcItem);
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    dc->FillSolidRect(r.left, r.top, Scaled(18), r.Height(), window);
    if (m_images.GetSafeHandle()) {
        // Row 0 can stand for each row because all have the same height. A height of 20 puts the
        // 16-pixel image 2 pixels down.
        const int height = GetItemHeight(0);
        m_images.Draw(dc, int(dis.itemData & 0xFF), POINT{r.left, r.top + (height - Scaled(16)) / 2},
                      ILD_TRANSPARENT);
    }
    r.left += Scaled(20);

    COLORREF text = IsWindowEnabled() ? ::GetSysColor(COLOR_WINDOWTEXT) : kDisabledText;
    COLORREF back = window;
    if (dis.itemState & ODS_SELECTED) {
        text = GetThemeColor(ThemeColor::SelectionText);
        back = GetThemeColor(ThemeColor::SelectionBack);
    }
    CString caption;
    GetText(int(dis.itemID), caption);
    CFont bold;
    CFont* oldFont = nullptr;
    if (int(dis.itemID) == m_boldEntry) {
        // Without a font set for the list, the zeroed structure leaves face and size to GDI.
        LOGFONT lf{};
        if (HFONT font = GetFontHandle()) ::GetObject(font, sizeof lf, &lf);
        lf.lfWeight = FW_BOLD;
        bold.CreateFontIndirect(&lf);
        oldFont = dc->SelectObject(&bold);
        caption += "*";
    }
    const COLORREF oldText = dc->SetTextColor(text);
    const COLORREF oldBack = dc->SetBkColor(back);
    dc->FillSolidRect(&r, back);
    dc->DrawText(caption, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
    // The bold font must leave the context before its destructor deletes it at the end of this
    // method.
    if (oldFont) dc->SelectObject(oldFont);
}

LRESULT CBitmapList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) m_images.DeleteImageList();
    return CListBox::WindowProc(message, wParam, lParam);
}

void CBitmapList::PostNcDestroy() {
    if (m_autoDelete) delete this;
}
