#include "frame/metroui.h"

#include "frame/metrobarctrl.h"
#include "ui/theme.h"

void CMetroUI::Enable(BOOL bOn) {
    m_bEnableChanged = TRUE;
    m_row->EnableItem(m_nID, bOn != FALSE);
}

void CMetroUI::SetCheck(int nCheck) {
    m_row->CheckItem(m_nID, nCheck != 0);
}

// A command whose text changes may change its picture too (the table is read again).
void CMetroUI::SetText(LPCTSTR lpszText) {
    if (CMetroItem* item = m_row->ItemOf(m_nID); item && item->m_image != -1) {
        const int image = GetCommandImage(m_nID);
        if (image != item->m_image) item->m_image = image;
    }
    m_row->SetItemText(m_nID, lpszText ? lpszText : "");
}
