// The tab strip under the heading of the pages with several views (statistics, company list,
// company account): flat tabs that follow the mouse, white text on the selected tab over a dark
// strip, one colour per tab; the separator line under it three quarters of a character high.
#pragma once

#include "platform/mfc/afxwin.h"

#include <initializer_list>

class CDialog;
class CMyTabCtrl;

void StylePageTabs(CMyTabCtrl* tabs, std::initializer_list<COLORREF> colours);
void StylePageLine(CDialog* page, int lineId);
