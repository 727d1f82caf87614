// What "Liste drucken" does on the list pages: the list is laid out into the application's
// portrait and landscape print documents (margins from "DruckenRand"), the landscape one is
// offered from then on, and the print preview is asked for.
#pragma once

#include "ui/newlistctrl2.h"

constexpr UINT kCmdPrintPreviewPage = 32878;

void PrintListToPreview(CNewListCtrl2& list, const CString& title, int stretchColumn);
