#include "views/pagetabs.h"

#include "core/texthelpers.h"
#include "ui/mytabctrl.h"

void StylePageTabs(CMyTabCtrl* tabs, std::initializer_list<COLORREF> colours) {
    if (!tabs) return;
    tabs->m_flat = 1;
    tabs->m_hoverTracking = 1;
    tabs->m_fontSize = ScalePixels(120, 110);
    tabs->m_secondFill = RGB(60, 60, 60);
    tabs->m_selectedTextOverride = RGB(255, 255, 255);
    int i = 0;
    for (COLORREF colour : colours)
        if (i < CMyTabCtrl::kMaxTabs) tabs->m_tabColors[i++] = colour;
}
