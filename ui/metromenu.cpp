/*
 * Measures and draws the items of owner-drawn popup menus. TranslateItems packs image, kind and
 * top-level flag into each item's data; during tracking the owner window passes the system's
 * measure and draw messages through MetroMenuOwnerDraw to the active menu, which unpacks that data
 * and looks the item's text up again by id and data. Measuring must come before drawing, because
 * it sets the icon size from which DrawItem lays out its columns and BuildImageLists cuts the
 * pictures. Both phases take the shortcut column from ShortcutColumnWidth, using the font selected
 * in the DC they pass.
 */
#include "ui/metromenu.h"

#include "ui/contrast.h"

#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "ui/newbitmapx.h"
#include "ui/xfont.h"
#include "ui/theme.h"

#include <algorithm>

// The owner-draw messages carry a menu handle and item data but no CMetroMenu, so this pointer is
// how MetroMenuOwnerDraw finds the object to call.
CMetroMenu* ActiveMetroMenu = nullptr;

namespace {

constexpr COLORREF kMaskColor = 0x800080;
constexpr COLORREF kDefaultBack = 0xF0F0F0;
constexpr COLORREF kDisabledText = 0xA0A0A0;
constexpr COLORREF kDisabledHotText = 0xD2D2D2;
constexpr COLORREF kAcceleratorText = 0x828282;
constexpr int kMaxItemText = 199;
constexpr int kShortcutGap = 4; // average character widths between an item's text and its shortcut

// The index is stored in 16 bits, so "no image" arrives as 0xFFFF and has to be turned back into
// -1, which DrawItemContent tests as a negative index. For example, kSeparatorData (0xFFFF0100)
// gives image -1 and, through KindOf, kind 1.
int ImageOf(ULONG_PTR data) {
    int image = int((data >> 16) & 0xFFFF);
    return image == 0xFFFF ? -1 : image;
}

int KindOf(ULONG_PTR data) {
    return int((data >> 8) & 0xFF);
}

// The UI font at a size in tenths of a point, regular or bold.
void MakeMenuFont(CXFont& font, CDC* dc, int tenths, bool bold) {
    if (bold)
        font.CreateLangBoldPointFont(tenths, GetUiFontName(), dc);
    else
        font.CreateLangPointFont(tenths, GetUiFontName(), dc);
}

} // namespace

BOOL MetroMenuOwnerDraw(UINT message, LPARAM lParam) {
    if (!ActiveMetroMenu || !lParam) return FALSE;
    if (message == WM_MEASUREITEM) {
        auto* mis = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
        // Owner-drawn controls such as list boxes send the same two messages; FALSE leaves those
        // to the calling window's own handling.
        if (mis->CtlType != ODT_MENU) return FALSE;
        ActiveMetroMenu->MeasureItem(mis);
        return TRUE;
    }
    if (message == WM_DRAWITEM) {
        auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        if (dis->CtlType != ODT_MENU) return FALSE;
        ActiveMetroMenu->DrawItem(dis);
        return TRUE;
    }
    return FALSE;
}

void CMetroMenu::TranslateItems(CMenu* menu, int topLevel) {
    if (!menu || !menu->m_hMenu) return;
    int language = GetCurrentLanguage();
    int count = int(menu->GetMenuItemCount());
    for (int pos = 0; pos < count; ++pos) {
        CMenu* sub = menu->GetSubMenu(pos);
        UINT id = menu->GetMenuItemID(pos);
        // A separator is recognised by its id 0. An item with a popup has no command id of its
        // own, so the popup test comes first, and id 0 stands in for it in the image lookup below.
        int kind = sub ? kSubmenu : id == 0 ? kSeparator : kCommand;
        if (sub) TranslateItems(sub, 0);
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        // The present type is read first because SetMenuItemInfo replaces the whole type; writing
        // MFT_OWNERDRAW alone would drop flags such as MFT_SEPARATOR.
        menu->GetMenuItemInfo(UINT(pos), &info, TRUE);
        UINT image = UINT(GetCommandImage(sub ? 0 : id)) & 0xFFFF;
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        info.fType |= MFT_OWNERDRAW;
        // Image 5 on a command with topLevel 1 gives 0x00050001; a popup without an image gives
        // 0xFFFF0201. The layout must match ImageOf, KindOf and kSeparatorData.
        info.dwItemData = ULONG_PTR(image << 16 | UINT(kind) << 8 | UINT(topLevel & 0xFF));
        // Declared outside the block below because info.dwTypeData points into its buffer until
        // SetMenuItemInfo has run. With language 0 the string flag stays unset and the item keeps
        // its text.
        CString translated;
        if (language != 0 && kind != kSeparator) {
            CString text;
            menu->GetMenuString(UINT(pos), text, MF_BYPOSITION);
            translated = TranslateText(GetTranslationTable(), text, language).Left(kMaxItemText);
            info.fMask |= MIIM_STRING;
            info.dwTypeData = translated.GetBuffer(0);
        }
        menu->SetMenuItemInfo(UINT(pos), &info, TRUE);
    }
}

// Accepts two units: 0 to 40 are whole points (9 becomes 90), larger values are already tenths of
// a point, and a negative size means 9 points. The image lists are dropped because their pictures
// have a fixed size; the next DrawItem builds them again.
void CMetroMenu::SetZoom(int size) {
    m_menuFontSize = size < 0 ? 90 : size <= 40 ? size * 10 : size;
    m_iconWidth = m_iconHeight = m_menuFontSize == 90 ? 18 : m_menuFontSize == 100 ? 20 : 16;
    m_images.DeleteImageList();
    m_hotImages.DeleteImageList();
}

int CMetroMenu::AppendSeparator() {
    return ::AppendMenu(m_hMenu, MF_OWNERDRAW | MF_SEPARATOR, 0,
                        reinterpret_cast<LPCSTR>(ULONG_PTR(kSeparatorData)))
               ? 1
               : 0;
}

CString CMetroMenu::GetItemText(UINT commandId) const {
    char buffer[1024] = {};
    if (::GetMenuString(m_hMenu, commandId, buffer, sizeof buffer - 1, MF_BYCOMMAND) <= 0) return CString();
    return CString(buffer);
}

void CMetroMenu::UpdateCommandStates(CWnd* target) {
    CMenu* popup = GetSubMenu(0);
    if (popup && target) AfxUpdateMenuCommands(popup, target, FALSE);
}

bool CMetroMenu::TrackMenuResource(int menuId, CWnd* owner, int x, int y) {
    if (!LoadMenu(UINT(menuId))) return false;
    TranslateItems(this, 1);
    m_menuFontSize = 100;
    // Must be in place before TrackPopupMenu, which sends the measure and draw messages while it
    // runs. The scope ends with the function, so the previous menu is active again on return.
    ActiveMetroMenuScope active(this);
    UpdateCommandStates(owner);
    if (CMenu* popup = GetSubMenu(0))
        popup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_VERTICAL | TPM_NONOTIFY, x, y, owner);
    // True tells that the resource was loaded, not that the user chose a command.
    return true;
}

namespace {

// The widest shortcut (the text after a tab) among the items of `menu` and its popups.
int WidestShortcut(HMENU menu, CDC* dc, int depth) {
    int widest = 0;
    int count = ::GetMenuItemCount(menu);
    // The depth limit ends the recursion after eight levels of popups. An item that opens a popup
    // adds only the shortcuts inside that popup, not its own text.
    for (int pos = 0; pos < count && depth < 8; ++pos) {
        if (HMENU sub = ::GetSubMenu(menu, pos)) {
            widest = std::max(widest, WidestShortcut(sub, dc, depth + 1));
            continue;
        }
        char buffer[1024] = {};
        ::GetMenuString(menu, UINT(pos), buffer, sizeof buffer - 1, MF_BYPOSITION);
        CString text(buffer);
        int tab = text.Find('\t');
        if (tab >= 0) widest = std::max(widest, int(dc->GetTextExtent(text.Mid(tab + 1)).cx));
    }
    return widest;
}

} // namespace

int CMetroMenu::ShortcutColumnWidth(CDC* dc) const {
    return m_hMenu && dc ? WidestShortcut(m_hMenu, dc, 0) : 0;
}

COLORREF CMetroMenu::ShortcutTextColor(bool highlighted) {
    return WithContrast(kAcceleratorText,
                        GetThemeColor(highlighted ? ThemeColor::MenuHotBack : ThemeColor::MenuBack),
                        kNormalTextContrast);
}

// Searches depth first, and an empty result from a popup means "not found", so the search goes on
// with the next item. Items that share both id and data all get the text of the first one.
CString CMetroMenu::ItemText(HMENU menu, UINT id, ULONG_PTR data) const {
    // The owner-draw messages name an item by id and data; the first item with both is it.
    int count = ::GetMenuItemCount(menu);
    for (int pos = 0; pos < count; ++pos) {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_DATA | MIIM_SUBMENU;
        if (!::GetMenuItemInfo(menu, UINT(pos), TRUE, &info)) continue;
        if (info.wID == id && info.dwItemData == data) {
            char buffer[1024] = {};
            ::GetMenuString(menu, UINT(pos), buffer, sizeof buffer - 1, MF_BYPOSITION);
            return CString(buffer);
        }
        if (info.hSubMenu) {
            CString inner = ItemText(info.hSubMenu, id, data);
            if (!inner.IsEmpty()) return inner;
        }
    }
    return CString();
}

void CMetroMenu::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    // Measured on a screen-compatible memory DC: the same resolution as the main window's.
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CDC* dc = &memory;
    CXFont font;
    MakeMenuFont(font, dc, m_menuFontSize, false);
    CFont* old = dc->SelectObject(&font);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    int height = int(tm.tmHeight), average = int(tm.tmAveCharWidth);
    // The icon grows with the font but is never under 20 pixels. This replaces the size SetZoom
    // chose.
    m_iconWidth = m_iconHeight = std::max(height, 20);
    if (KindOf(mis->itemData) == kSeparator) {
        mis->itemWidth = UINT(2 * average);
        mis->itemHeight = UINT(height / 2);
    } else {
        CString text = ItemText(m_hMenu, mis->itemID, mis->itemData);
        // The "&" marks the access key and is not drawn as a character, so it must not add to the
        // width.
        text.Replace("&", "");
        int tab = text.Find('\t');
        int width = int(dc->GetTextExtent(tab >= 0 ? text.Left(tab) : text).cx);
        // A shortcut stands in its own column, a gap right of the widest text that has one.
        if (tab >= 0) width += kShortcutGap * average + ShortcutColumnWidth(dc);
        // The three average widths are the margins DrawItem uses: one beside the icon and one at
        // each side of the text. With average 6, icon 20, text 80 and a widest shortcut of 40, the
        // item is 80 + 24 + 40 + 18 + 20 = 182 wide.
        mis->itemWidth = UINT(width + 3 * average + m_iconWidth);
        mis->itemHeight = UINT(height * 5 / 3);
    }
    // The font is destroyed before the memory DC, and GDI does not delete a font that is still
    // selected, so the old one goes back first.
    dc->SelectObject(old);
}

void CMetroMenu::BuildImageLists(CDC*) {
    // The handle of m_images marks the lists as built. Strip 0 means a menu without pictures.
    if (m_imageStrip == 0 || m_images.GetSafeHandle()) return;
    struct Target {
        CImageList* list;
        COLORREF back;
    } targets[] = {{&m_images, GetThemeColor(ThemeColor::MenuBack)},
                   {&m_hotImages, GetThemeColor(ThemeColor::MenuHotBack)}};
    for (const Target& t : targets) {
        // The strip adapted to the background and scaled to the icon height, key kept.
        CNewBitmapX strip;
        // On failure the list stays without a handle, and DrawItemContent then draws the text with
        // no picture.
        if (!strip.LoadColored(UINT(m_imageStrip), t.back, 1) || !strip.Resize(t.back, -1, m_iconHeight))
            return;
        t.list->Create(m_iconWidth, m_iconHeight, ILC_COLOR24 | ILC_MASK, 8, 8);
        t.list->Add(&strip, kMaskColor);
        t.list->SetBkColor(t.back);
    }
}

void CMetroMenu::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    BuildImageLists(dc);
    HMENU menu = reinterpret_cast<HMENU>(dis->hwndItem);
    bool disabled = dis->itemState & ODS_GRAYED;
    bool checked = dis->itemState & ODS_CHECKED;
    // The draw state may lack the default flag, so the menu is asked too; GMDI_USEDISABLED makes a
    // disabled default item count as well.
    bool isDefault = (dis->itemState & ODS_DEFAULT) ||
                     (menu && ::GetMenuDefaultItem(menu, FALSE, GMDI_USEDISABLED) == dis->itemID);
    bool highlighted = dis->itemState & (ODS_SELECTED | ODS_HOTLIGHT);
    COLORREF back = isDefault ? kDefaultBack : GetThemeColor(ThemeColor::MenuBack);
    COLORREF text = disabled ? kDisabledText : GetThemeColor(ThemeColor::MenuText);
    if (highlighted)
        text = disabled ? kDisabledHotText : GetContrastTextColor(GetThemeColor(ThemeColor::MenuHotBack));

    // Paired with RestoreDC at the end, which puts the caller's font, colours and background mode
    // back before the two local fonts are destroyed.
    int saved = dc->SaveDC();
    CXFont regular, bold;
    MakeMenuFont(regular, dc, ScaleFontSize(m_menuFontSize), false);
    MakeMenuFont(bold, dc, ScaleFontSize(m_menuFontSize), true);
    dc->SelectObject(isDefault ? &bold : &regular);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    int m = int(tm.tmAveCharWidth);
    const RECT& item = dis->rcItem;
    RECT imageColumn{item.left, item.top, item.left + m_iconWidth + m, item.bottom};
    // Without a strip or swatches there is no image column, and the text area starts at the item's
    // left edge.
    RECT textArea{(m_imageStrip || m_swatchMode) ? imageColumn.right : item.left, item.top, item.right,
                  item.bottom};
    if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        if (highlighted) {
            CBrush fill(GetThemeColor(ThemeColor::MenuHotBack));
            CPen outline(PS_SOLID, 1, GetThemeColor(ThemeColor::MenuHotFrame));
            dc->SelectObject(&fill);
            dc->SelectObject(&outline);
            dc->Rectangle(&item);
        } else {
            dc->FillSolidRect(&imageColumn, back);
            dc->FillSolidRect(&textArea, back);
        }
    }
    // The margins are taken off only after the fill, so the background reaches the item's edges
    // while text and separator line stay inside.
    textArea.left += m;
    textArea.right -= m;
    if (KindOf(dis->itemData) == kSeparator) {
        CPen line(PS_SOLID, 1, GetThemeColor(ThemeColor::PageLine));
        dc->SelectObject(&line);
        int y = (item.top + item.bottom) / 2;
        dc->MoveTo(textArea.left, y);
        dc->LineTo(textArea.right, y);
    } else {
        dc->SetTextColor(text);
        dc->SetBkMode(TRANSPARENT);
        DrawItemContent(dc, imageColumn, textArea,
                        ItemText(menu ? menu : m_hMenu, dis->itemID, dis->itemData), ImageOf(dis->itemData),
                        highlighted, checked);
    }
    dc->RestoreDC(saved);
}

void CMetroMenu::DrawItemContent(CDC* dc, const RECT& imageColumn, const RECT& textArea, const CString& text,
                                 int image, bool highlighted, bool checked) {
    int tab = text.Find('\t');
    RECT r = textArea;
    dc->DrawText(tab >= 0 ? text.Left(tab) : text, &r, DT_SINGLELINE | DT_VCENTER);
    if (tab >= 0) {
        RECT column = textArea;
        // The column is as wide as the menu's widest shortcut: with a right edge of 200 and a
        // width of 40 it starts at 160. The maximum keeps it from starting left of the text area.
        column.left = std::max(r.left, LONG(textArea.right - ShortcutColumnWidth(dc)));
        COLORREF old = dc->SetTextColor(ShortcutTextColor(highlighted));
        // Right-aligned in its column: shortcuts of different widths end at one edge.
        dc->DrawText(text.Mid(tab + 1), &column, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
        dc->SetTextColor(old);
    }
    // A checked item shows the check mark in place of its own picture.
    int index = checked ? kCheckMarkImage : image;
    if (index < 0) return;
    int cx = (imageColumn.left + imageColumn.right) / 2, cy = (imageColumn.top + imageColumn.bottom) / 2;
    if (m_swatchMode) {
        if (index >= m_swatchColors.GetSize()) return;
        COLORREF colour = m_swatchColors[index];
        // Two pixels are left free on each side. Rounding one half up keeps odd sizes exact: an
        // icon width of 21 gives 17, and 20 gives 16.
        RECT square{cx - m_iconWidth / 2 + 2, cy - m_iconHeight / 2 + 2, cx + (m_iconWidth + 1) / 2 - 2,
                    cy + (m_iconHeight + 1) / 2 - 2};
        CBrush fill(colour);
        CPen outline(PS_SOLID, 1, ShadeByLuminance(colour, 40));
        int saved = dc->SaveDC();
        dc->SelectObject(&fill);
        dc->SelectObject(&outline);
        dc->Rectangle(&square);
        // Takes the brush and pen out of the DC before their destructors delete them.
        dc->RestoreDC(saved);
        return;
    }
    CImageList& list = highlighted ? m_hotImages : m_images;
    if (!list.GetSafeHandle() || index >= list.GetImageCount()) return;
    POINT at{cx - m_iconWidth / 2, cy - m_iconHeight / 2};
    list.Draw(dc, index, at, highlighted ? ILD_BLEND50 : ILD_TRANSPARENT);
}
