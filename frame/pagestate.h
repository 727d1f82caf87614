// View state that the main frame hands to the pages it creates. Invariants:
// 1. The list page mode (0 open invoices, 1 all invoices, 2 search result) is set by the page
//    switch after the invoice list page object is made and before its window is created.
// 2. The search text is the text of the last search (empty at program start).
#pragma once

#include "platform/mfc/cstring.h"

int& ListPageMode();
CString& SearchText();
