/*
 * Creates combo boxes, copies item texts into CString and passes reflected owner-draw messages to
 * virtual methods, whose base versions do nothing.
 */
#include "platform/mfc/ccombobox.h"

#include "platform/mfc/ownerdrawreflect.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("ComboBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
    int n = GetLBTextLen(nIndex);
    if (n == CB_ERR) {
        rString.Empty();
        return;
    }
    // A list without strings hands out its item data.
    int size = std::max(n, int(sizeof(ULONG_PTR)));
    // A text of 3 characters still gets room for 8 where ULONG_PTR has 8 bytes; ReleaseBuffer then
    // cuts the string back to n.
    GetLBText(nIndex, rString.GetBuffer(size));
    rString.ReleaseBuffer(n);
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) {
    return 0;
}
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (AfxReflectOwnerDraw(*this, message, lParam, pResult)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
