/*
 * Keeps at most one tooltip tool on the list, following the mouse. Relay first updates the tool on
 * a move, then passes the message to the tip, so the tip already knows the new cell.
 */
#include "ui/cuttexttips.h"

#include "ui/newlistctrl2.h"

CCutTextTips::CCutTextTips(CNewListCtrl2* list, int column) : m_list(list), m_column(column) {
    if (m_list && m_list->m_hWnd) m_tip.Create(m_list, TTS_ALWAYSTIP | TTS_NOPREFIX);
}

void CCutTextTips::UpdateTool(POINT point) {
    LVHITTESTINFO hit{};
    hit.pt = point;
    const int row = m_list->SubItemHitTest(&hit) >= 0 && hit.iSubItem == m_column ? hit.iItem : -1;
    const bool cut = row >= 0 && m_list->IsCellTextCut(row, m_column);
    const int wanted = cut ? row : -1;
    // Staying on the same cut cell keeps its tool, so the delay isn't restarted.
    if (wanted == m_toolRow) return;
    if (m_toolRow >= 0) m_tip.DelTool(m_list, UINT_PTR(m_toolRow + 1));
    m_toolRow = wanted;
    m_text.Empty();
    if (wanted < 0) return;
    CRect cell;
    // For column 0, LVIR_BOUNDS would give the whole row.
    m_list->GetSubItemRect(wanted, m_column, LVIR_LABEL, cell);
    m_text = m_list->GetItemText(wanted, m_column);
    m_tip.AddTool(m_list, m_text, &cell, UINT_PTR(wanted + 1));
}

void CCutTextTips::Relay(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_tip.m_hWnd || !m_list->m_hWnd) return;
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (message == WM_MOUSEMOVE) {
        UpdateTool(point);
        // Windows drops this request once WM_MOUSELEAVE is posted, so each move asks again.
        TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, m_list->m_hWnd, 0};
        ::TrackMouseEvent(&leave);
    }
    MSG msg{m_list->m_hWnd, message, wParam, lParam, 0, point};
    m_tip.RelayEvent(&msg);
}
