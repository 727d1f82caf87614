/*
 * Implements the list box operations that take more than a single message, and routes owner-draw
 * notifications to overridable methods. The parent's notifications arrive in OnChildNotify, which
 * offers them to the reflection helper first and to CWnd only when the helper declines.
 */
#include "platform/mfc/clistbox.h"

#include "platform/mfc/ownerdrawreflect.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CListBox, CWnd)

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CListBox::GetText(int nIndex, CString& rString) const {
    int n = GetTextLen(nIndex);
    if (n == LB_ERR) {
        rString.Empty();
        return;
    }
    // A list without strings hands out its item data.
    int size = std::max(n, int(sizeof(ULONG_PTR)));
    // The buffer is at least pointer-sized, so a 3-character text still gets room for 8 on a
    // 64-bit build.
    GetText(nIndex, rString.GetBuffer(size));
    rString.ReleaseBuffer(n);
}

// The reply packs two values: 0x00010004 means nearest item 4 with the point outside the client
// area. The index is thus limited to 16 bits.
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
    DWORD r = DWORD(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
    bOutside = HIWORD(r) != 0;
    return LOWORD(r);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) {
    return 0;
}
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (AfxReflectOwnerDraw(*this, message, lParam, pResult)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
