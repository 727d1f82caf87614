/*
 * Reads the four print margins from the settings and passes them with the list to the shared
 * preview hand-over.
 */
#include "entry/listoutput.h"

#include "store/stammdaten.h"
#include "ui/printpreviewhandover.h"

bool PrintListToPreview(CNewListCtrl2& list, const CString& title, int stretchColumn) {
    PrintMargins margins;
    CStammdaten().GetDruckenRand(margins.left, margins.top, margins.right, margins.bottom);
    return HandListToPreview(list, title, stretchColumn, margins);
}
