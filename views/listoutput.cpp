/*
 * Lays the same list out twice, upright and sideways, so that both documents are filled before the
 * preview command is posted.
 */
#include "views/listoutput.h"

#include "store/stammdaten.h"
#include "ui/printdocument.h"

void PrintListToPreview(CNewListCtrl2& list, const CString& title, int stretchColumn) {
    int left = 10, top = 10, right = 10, bottom = 10;
    CStammdaten().GetDruckenRand(left, top, right, bottom);
    PortraitPrintDoc.Clear();
    LandscapePrintDoc.Clear();
    // The landscape sheet is as wide as A4 is high, hence the swapped constants.
    LandscapePrintDoc.m_pageRect = RECT{0, 0, kA4Height, kA4Width};
    LandscapePrintAvailable = 1;
    list.PrintList(&PortraitPrintDoc, title, stretchColumn, 0, left, top, right, bottom);
    list.PrintList(&LandscapePrintDoc, title, stretchColumn, 1, left, top, right, bottom);
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        main->PostMessage(WM_COMMAND, kCmdPrintPreviewPage, 0);
}
