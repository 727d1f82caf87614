/*
 * Gives the tab strip and the separator line of a page their common look; both functions return
 * without a change when the control is missing, and StylePageLine also when it is no CLineCtrl.
 */
#include "views/pagetabs.h"

#include "core/texthelpers.h"
#include "ui/linectrl.h"
#include "ui/mytabctrl.h"

void StylePageTabs(CMyTabCtrl* tabs, std::initializer_list<COLORREF> colours) {
    if (!tabs) return;
    tabs->m_flat = 1;
    tabs->m_hoverTracking = 1;
    tabs->m_fontSize = ScalePixels(120, 110);
    tabs->m_secondFill = RGB(60, 60, 60);
    tabs->m_selectedTextOverride = RGB(255, 255, 255);
    int i = 0;
    // Colours beyond kMaxTabs are dropped.
    for (COLORREF colour : colours)
        if (i < CMyTabCtrl::kMaxTabs) tabs->m_tabColors[i++] = colour;
}

void StylePageLine(CDialog* page, int lineId) {
    auto* line = page ? dynamic_cast<CLineCtrl*>(page->GetDlgItem(lineId)) : nullptr;
    if (!line) return;
    RECT du{0, 0, 0, 6}; // dialog units: three quarters of the character height
    page->MapDialogRect(&du);
    line->m_thickness = du.bottom > 0 ? du.bottom : 3;
}
