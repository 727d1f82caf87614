/*
 * Loads a menu resource, pops up its first submenu at a screen point and destroys the menu again,
 * as a metro menu or a plain one depending on the theme.
 */
#include "ui/listcontextmenu.h"

#include "ui/metromenu.h"
#include "ui/theme.h"

void TrackListContextMenu(const ListContextMenu& m, POINT screen) {
    const UINT flags = TPM_LEFTALIGN | TPM_LEFTBUTTON;
    if (IsMetroLook()) {
        CMetroMenu menu;
        if (!menu.LoadMenu(m.menuId)) return;
        CMetroMenu::TranslateItems(&menu, 1);
        menu.m_menuFontSize = 90;
        menu.m_iconWidth = menu.m_iconHeight = 16;
        menu.m_images.DeleteImageList();
        menu.m_hotImages.DeleteImageList();
        ActiveMetroMenuScope active(&menu);
        if (!m.frameMenu && m.commandTarget) menu.UpdateCommandStates(m.commandTarget);
        // The loaded menu is only the container: submenu 0 is what pops up, and without one
        // nothing is shown.
        if (CMenu* popup = menu.GetSubMenu(0)) popup->TrackPopupMenu(flags, screen.x, screen.y, m.owner);
        menu.DestroyMenu();
        return;
    }
    CMenu menu;
    if (!menu.LoadMenu(m.menuId)) return;
    if (CMenu* popup = menu.GetSubMenu(0)) popup->TrackPopupMenu(flags, screen.x, screen.y, m.owner);
    menu.DestroyMenu();
}
