// CComboBox: the class library's wrapper of a "ComboBox" control. Owner-drawn combo boxes get
// their reflected owner-draw messages through the virtual DrawItem, MeasureItem, CompareItem
// and DeleteItem.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/cwnd.h"

// Keeps no state of its own: the calls are messages to the control, so the window must exist
// first. Results are passed on unchecked, and callers have to compare them with CB_ERR (-1)
// themselves.
class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const { return int(SendMessage(CB_GETCOUNT, 0, 0)); }
    int GetCurSel() const { return int(SendMessage(CB_GETCURSEL, 0, 0)); }
    // An index of -1 clears the selection; the control answers CB_ERR to that as well, so the
    // result is then no sign of failure.
    int SetCurSel(int nSelect) { return int(SendMessage(CB_SETCURSEL, WPARAM(nSelect), 0)); }
    // CB_ERR turns into a value with all bits set here, which looks the same as stored data of -1.
    // GetItemDataPtr therefore yields a non-null pointer for a bad index.
    DWORD_PTR GetItemData(int nIndex) const {
        return DWORD_PTR(SendMessage(CB_GETITEMDATA, WPARAM(nIndex), 0));
    }
    int SetItemData(int nIndex, DWORD_PTR dwItemData) {
        return int(SendMessage(CB_SETITEMDATA, WPARAM(nIndex), LPARAM(dwItemData)));
    }
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, DWORD_PTR(pData)); }
    // The caller's buffer must hold GetLBTextLen characters plus the terminator, or a ULONG_PTR
    // when the list has no strings. The CString overload does this sizing itself.
    int GetLBText(int nIndex, LPTSTR lpszText) const {
        return int(SendMessage(CB_GETLBTEXT, WPARAM(nIndex), LPARAM(lpszText)));
    }
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const { return int(SendMessage(CB_GETLBTEXTLEN, WPARAM(nIndex), 0)); }
    // Index -1 addresses the selection field instead of a list item.
    int SetItemHeight(int nIndex, UINT cyItemHeight) {
        return int(SendMessage(CB_SETITEMHEIGHT, WPARAM(nIndex), MAKELPARAM(cyItemHeight, 0)));
    }
    int GetItemHeight(int nIndex) const { return int(SendMessage(CB_GETITEMHEIGHT, WPARAM(nIndex), 0)); }
    int SetDroppedWidth(UINT nWidth) { return int(SendMessage(CB_SETDROPPEDWIDTH, WPARAM(nWidth), 0)); }
    int GetDroppedWidth() const { return int(SendMessage(CB_GETDROPPEDWIDTH, 0, 0)); }
    void GetDroppedControlRect(LPRECT lprect) const {
        SendMessage(CB_GETDROPPEDCONTROLRECT, 0, LPARAM(lprect));
    }
    BOOL GetDroppedState() const { return BOOL(SendMessage(CB_GETDROPPEDSTATE, 0, 0)); }
    void ShowDropDown(BOOL bShowIt = TRUE) { SendMessage(CB_SHOWDROPDOWN, WPARAM(bShowIt), 0); }
    BOOL LimitText(int nMaxChars) { return BOOL(SendMessage(CB_LIMITTEXT, WPARAM(nMaxChars), 0)); }
    // Both positions are cut to 16 bits: 0 and -1 pack to 0xFFFF0000, which selects everything,
    // while 65536 would wrap to 0.
    BOOL SetEditSel(int nStartChar, int nEndChar) {
        return BOOL(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(nStartChar, nEndChar)));
    }
    // Start is in the low word and end in the high word: 0x00050002 means from 2 to 5.
    DWORD GetEditSel() const { return DWORD(SendMessage(CB_GETEDITSEL, 0, 0)); }
    BOOL GetComboBoxInfo(PCOMBOBOXINFO pcbi) const {
        return BOOL(SendMessage(CB_GETCOMBOBOXINFO, 0, LPARAM(pcbi)));
    }

    // In a sorted combo box the new item can land anywhere, so use the returned index for
    // SetItemData. InsertString goes by the given index and does not sort.
    int AddString(LPCTSTR lpszString) { return int(SendMessage(CB_ADDSTRING, 0, LPARAM(lpszString))); }
    int InsertString(int nIndex, LPCTSTR lpszString) {
        return int(SendMessage(CB_INSERTSTRING, WPARAM(nIndex), LPARAM(lpszString)));
    }
    // Later items move down by one, so a loop that deletes several should run from the end.
    int DeleteString(UINT nIndex) { return int(SendMessage(CB_DELETESTRING, WPARAM(nIndex), 0)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT, 0, 0); }
    // Matches by prefix, starting after the given item and wrapping round; -1 searches from the
    // top. FindStringExact needs the whole text to match, and SelectString also selects what it
    // finds by prefix.
    int FindString(int nStartAfter, LPCTSTR lpszString) const {
        return int(SendMessage(CB_FINDSTRING, WPARAM(nStartAfter), LPARAM(lpszString)));
    }
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
        return int(SendMessage(CB_FINDSTRINGEXACT, WPARAM(nIndexStart), LPARAM(lpszFind)));
    }
    int SelectString(int nStartAfter, LPCTSTR lpszString) {
        return int(SendMessage(CB_SELECTSTRING, WPARAM(nStartAfter), LPARAM(lpszString)));
    }
    void Clear() { SendMessage(WM_CLEAR, 0, 0); }
    void Copy() { SendMessage(WM_COPY, 0, 0); }
    void Cut() { SendMessage(WM_CUT, 0, 0); }
    void Paste() { SendMessage(WM_PASTE, 0, 0); }

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
