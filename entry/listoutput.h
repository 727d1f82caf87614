// What "Liste drucken" does on the program's pages and dialogs: the list goes into the preview
// through the framework's hand-over, with the print margins of the settings ("DruckenRand").
#pragma once

#include "platform/mfc/cstring.h"

class CNewListCtrl2;

// False when the list had no rows (the user was told).
bool PrintListToPreview(CNewListCtrl2& list, const CString& title, int stretchColumn = -1);
