/*
 * Gathers menu entries in parallel arrays and turns them into a popup when Track runs. AddItem
 * fills the arrays; Track builds the menu from them, waits for the user and translates the
 * returned command back into the caller's value. The menu object lives only for that call, while
 * the arrays stay filled.
 */
#include "ui/choicemenu.h"

#include "core/translationtable.h"
#include "ui/metromenu.h"

int CChoiceMenu::AddItem(int stringId, int image, int value) {
    CString text;
    LoadText(text, UINT(stringId));
    return AddItem(text, image, value);
}

int CChoiceMenu::AddItem(const char* text, int image, int value) {
    m_texts.Add(CString(text));
    m_values.Add(DWORD(value));
    return int(m_images.Add(UINT(image + 1)));
}

bool CChoiceMenu::Track(int* value, CWnd* owner, UINT flags, int imageStrip, int, int x, int y) {
    CMetroMenu menu;
    if (!menu.CreatePopupMenu()) return false;
    menu.m_menuFontSize = 100;
    if (m_swatchColors.GetSize() > 0) {
        menu.m_swatchMode = 1;
        menu.m_imageStrip = 0;
        menu.m_swatchColors.Copy(m_swatchColors);
    } else if (imageStrip != 0) {
        menu.m_imageStrip = imageStrip == 0xFFFF ? 0 : imageStrip;
    }
    UINT defaultCommand = 0;
    for (INT_PTR i = 0; i < m_values.GetSize(); ++i) {
        DWORD v = m_values[i];
        if (v == kChoiceSeparator) {
            menu.AppendSeparator();
            continue;
        }
        UINT command = UINT(v) + 1;
        UINT image = (i < m_images.GetSize() ? m_images[i] : 0) - 1; // none becomes 0xFFFF below
        // The high word holds the image, the byte below it the item kind: stored image 6 becomes
        // index 5 and 0x0005 in the high word, stored 0 wraps round and is masked to 0xFFFF.
        ULONG_PTR data = ULONG_PTR((image & 0xFFFF) << 16 | UINT(CMetroMenu::kChoice) << 8);
        menu.AppendMenu(MF_STRING, command, i < m_texts.GetSize() ? m_texts[i].GetString() : "");
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        info.fType = MFT_STRING | MFT_OWNERDRAW;
        info.dwItemData = data;
        // Addressed by position, since the item just appended is the last one; a search by command
        // would find an earlier item with the same value.
        menu.SetMenuItemInfo(menu.GetMenuItemCount() - 1, &info, TRUE);
        if (value && int(v) == *value) defaultCommand = command;
    }
    if (defaultCommand) menu.SetDefaultItem(defaultCommand, FALSE);
    UINT chosen;
    {
        ActiveMetroMenuScope active(&menu);
        chosen = UINT(menu.TrackPopupMenu(
            flags | TPM_RETURNCMD | TPM_NONOTIFY | TPM_VERTICAL | TPM_RIGHTBUTTON, x, y, owner));
    }
    if (chosen == 0) return false;
    if (value) *value = int(chosen - 1);
    return true;
}
