// The context menu of the report and virtual lists. Invariants:
// 1. With theme switch 6 above 0 the menu is a translated metro menu (font 9 pt, 16-pixel icons,
//    no images); unless it is a frame menu, its command states come from the command target.
// 2. Otherwise (the classic look, which the program never takes) the plain menu is shown.
// 3. A menu that does not load shows nothing. The chosen command goes to `owner`.
#pragma once

#include "platform/mfc/afxwin.h"

struct ListContextMenu {
    UINT menuId = 0;
    CWnd* owner = nullptr;
    CWnd* commandTarget = nullptr;
    bool frameMenu = false;
};

void TrackListContextMenu(const ListContextMenu& m, POINT screen);
