/*
 * Completes typing in the edit field with a list entry. The CBN_EDITUPDATE notification, reflected
 * back to the box, starts each completion, and the first WM_CTLCOLOREDIT delivers the edit's
 * window handle for its one-time setup. m_lastLength carries the text length from one update to
 * the next.
 */
#include "ui/autocombobox.h"

void CAutoComboBox::OnEditUpdate() {
    // Replacing the text below reports an update of its own; that one is not the user's.
    if (m_completing) return;
    CString text;
    GetWindowText(text);
    const int n = text.GetLength();
    if (m_lastLength != -1 && n <= m_lastLength) {
        m_lastLength = n;
        return;
    }
    // The typed length is kept, not the completed one. After "Be" has become "Berlin" with "rlin"
    // selected, typing "r" gives "Ber": 3 is more than 2, so completion runs again.
    m_lastLength = n;
    int found = FindStringExact(-1, text);
    if (found < 0) found = FindString(-1, text);
    if (found < 0) return;
    CString entry;
    GetLBText(found, entry);
    if (entry.GetLength() < n) return;
    m_completing = true;
    SetWindowText(entry);
    m_completing = false;
    SetEditSel(n, -1);
}

BOOL CAutoComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_EDITUPDATE) OnEditUpdate(); // the parent sees it too
    return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CAutoComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
    if (message == WM_CTLCOLOREDIT && !m_editPrepared) {
        m_editPrepared = 1;
        HWND edit = reinterpret_cast<HWND>(lParam);
        ::SetWindowLong(edit, GWL_STYLE, ::GetWindowLong(edit, GWL_STYLE) | ES_AUTOHSCROLL);
        ::SendMessage(edit, EM_LIMITTEXT, kAutoComboTextLimit, 0);
    }
    return result;
}
