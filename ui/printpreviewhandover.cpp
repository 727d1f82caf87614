#include "ui/printpreviewhandover.h"

#include "platform/mfc/cwinapp.h"
#include "resources/resource.h"
#include "ui/htmlmessagebox.h"
#include "ui/newlistctrl2.h"
#include "ui/printdocument.h"

namespace {
constexpr UINT kMbIconInformation = 0x40;
}

bool HandListToPreview(CNewListCtrl2& list, const char* heading, int stretchColumn,
                       const PrintMargins& margins) {
    if (list.GetItemCount() <= 0) {
        HtmlMessageBoxId(kEmptyListText, kMbIconInformation);
        return false;
    }
    PortraitPrintDoc.Clear();
    LandscapePrintDoc.Clear();
    LandscapePrintAvailable = 1;
    LandscapePrintDoc.m_pageRect = RECT{0, 0, kA4Height, kA4Width};
    list.PrintList(&PortraitPrintDoc, heading, stretchColumn, 0, margins.left, margins.top, margins.right,
                   margins.bottom);
    list.PrintList(&LandscapePrintDoc, heading, stretchColumn, 1, margins.left, margins.top, margins.right,
                   margins.bottom);
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        main->PostMessage(WM_COMMAND, ID_PAGE_PRINTPREVIEW, 0);
    return true;
}
