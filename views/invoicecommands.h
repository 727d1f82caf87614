// The invoice commands the pages offer alike, each through the invoice dialog. The page says
// what to do with each invoice stored; a cancelled or failed dialog ends a run of several.
#pragma once

#include "store/zulauf.h"

#include <functional>

// Each document file on the clipboard becomes a new invoice (of company `firmaId` when it is
// not 0); `stored` runs for each one stored. The number stored.
int CreateInvoicesFromClipboard(CWnd* parent, uint32_t firmaId, const std::function<void(CZulauf&)>& stored);
// A copy of `source` without its payments; true when the user stored it into `copy`.
bool CreateDuplicateInvoice(CWnd* parent, CZulauf& source, CZulauf& copy);
