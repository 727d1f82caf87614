#include "ui/printpreviewhandover.h"

#include "platform/mfc/cwinapp.h"
#include "resources/resource.h"
#include "store/stammdaten.h"
#include "ui/newlistctrl2.h"
#include "ui/printdocument.h"

bool PrintListToPreview(CNewListCtrl2& list, const char* heading) {
    int left = 10, top = 10, right = 10, bottom = 10;
    CStammdaten().GetDruckenRand(left, top, right, bottom);
    PortraitPrintDoc.Clear();
    LandscapePrintDoc.Clear();
    LandscapePrintAvailable = 1;
    LandscapePrintDoc.m_pageRect = RECT{0, 0, kA4Height, kA4Width};
    const bool printed = list.PrintList(&PortraitPrintDoc, heading, -1, 0, left, top, right, bottom) > 0;
    list.PrintList(&LandscapePrintDoc, heading, -1, 1, left, top, right, bottom);
    if (!printed) return false;
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, ID_PAGE_PRINTPREVIEW, 0);
    return true;
}
