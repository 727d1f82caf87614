// CListBox: the class library's wrapper of a "ListBox" control. Owner-drawn list boxes get
// their reflected WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM and WM_DELETEITEM through the
// virtual DrawItem, MeasureItem, CompareItem and DeleteItem.
#pragma once

#include "platform/mfc/cpoint.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/cwnd.h"

// Indexes count from 0. Calls that can fail answer LB_ERR (-1), so test for it before using a
// result as an index or a size.
class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    CListBox() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const { return int(SendMessage(LB_GETCOUNT, 0, 0)); }
    int GetCurSel() const { return int(SendMessage(LB_GETCURSEL, 0, 0)); }
    // Passing -1 clears the selection, and the control then answers LB_ERR although nothing
    // failed. For single-selection lists; use SetSel for multiple selection.
    int SetCurSel(int nSelect) { return int(SendMessage(LB_SETCURSEL, WPARAM(nSelect), 0)); }
    int GetSel(int nIndex) const { return int(SendMessage(LB_GETSEL, WPARAM(nIndex), 0)); }
    // The message takes the state in wParam and the index in lParam, the reverse of this method's
    // argument order. An index of -1 applies the state to every item of a multiple-selection list.
    int SetSel(int nIndex, BOOL bSelect = TRUE) {
        return int(SendMessage(LB_SETSEL, WPARAM(bSelect), LPARAM(nIndex)));
    }
    int GetSelCount() const { return int(SendMessage(LB_GETSELCOUNT, 0, 0)); }
    // Writes at most nMaxItems indexes, so rgIndex needs room for that many ints; GetSelCount
    // gives the number to allocate. Both answer LB_ERR on a single-selection list.
    int GetSelItems(int nMaxItems, LPINT rgIndex) const {
        return int(SendMessage(LB_GETSELITEMS, WPARAM(nMaxItems), LPARAM(rgIndex)));
    }
    int GetCaretIndex() const { return int(SendMessage(LB_GETCARETINDEX, 0, 0)); }
    int SetCaretIndex(int nIndex, BOOL bScroll = TRUE) {
        return int(SendMessage(LB_SETCARETINDEX, WPARAM(nIndex), LPARAM(bScroll)));
    }
    int GetTopIndex() const { return int(SendMessage(LB_GETTOPINDEX, 0, 0)); }
    int SetTopIndex(int nIndex) { return int(SendMessage(LB_SETTOPINDEX, WPARAM(nIndex), 0)); }
    // A failed call answers LB_ERR, which cannot be told from a stored value of -1.
    DWORD_PTR GetItemData(int nIndex) const {
        return DWORD_PTR(SendMessage(LB_GETITEMDATA, WPARAM(nIndex), 0));
    }
    int SetItemData(int nIndex, DWORD_PTR dwItemData) {
        return int(SendMessage(LB_SETITEMDATA, WPARAM(nIndex), LPARAM(dwItemData)));
    }
    // Uses the same slot per item as GetItemData, so an item holds either a number or a pointer.
    // The control does not free what the pointer refers to.
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, DWORD_PTR(pData)); }
    int GetItemRect(int nIndex, LPRECT lpRect) const {
        return int(SendMessage(LB_GETITEMRECT, WPARAM(nIndex), LPARAM(lpRect)));
    }
    // No buffer size is passed to the control, so the caller must provide GetTextLen(nIndex) + 1
    // characters. The CString overload does this sizing itself.
    int GetText(int nIndex, LPTSTR lpszBuffer) const {
        return int(SendMessage(LB_GETTEXT, WPARAM(nIndex), LPARAM(lpszBuffer)));
    }
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const { return int(SendMessage(LB_GETTEXTLEN, WPARAM(nIndex), 0)); }
    // The height travels in the low word of lParam. The index matters only for lists with variable
    // item heights; otherwise pass 0.
    int SetItemHeight(int nIndex, UINT cyItemHeight) {
        return int(SendMessage(LB_SETITEMHEIGHT, WPARAM(nIndex), MAKELPARAM(cyItemHeight, 0)));
    }
    int GetItemHeight(int nIndex) const { return int(SendMessage(LB_GETITEMHEIGHT, WPARAM(nIndex), 0)); }
    UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;

    // In a sorted list the item lands at its sorted place, so use the returned index rather than
    // assuming the end.
    int AddString(LPCTSTR lpszItem) { return int(SendMessage(LB_ADDSTRING, 0, LPARAM(lpszItem))); }
    // Does not sort, even in a sorted list; an index of -1 appends.
    int InsertString(int nIndex, LPCTSTR lpszItem) {
        return int(SendMessage(LB_INSERTSTRING, WPARAM(nIndex), LPARAM(lpszItem)));
    }
    // Answers how many items are left. Later items move down by one, so loops that delete several
    // should run from the highest index.
    int DeleteString(UINT nIndex) { return int(SendMessage(LB_DELETESTRING, WPARAM(nIndex), 0)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT, 0, 0); }
    // Matches the start of an item's text without regard to case. The search begins after
    // nStartAfter and wraps round to the top; -1 searches the whole list.
    int FindString(int nStartAfter, LPCTSTR lpszItem) const {
        return int(SendMessage(LB_FINDSTRING, WPARAM(nStartAfter), LPARAM(lpszItem)));
    }
    // Searches in the same order as FindString, but the whole text must match.
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
        return int(SendMessage(LB_FINDSTRINGEXACT, WPARAM(nIndexStart), LPARAM(lpszFind)));
    }
    int SelectString(int nStartAfter, LPCTSTR lpszItem) {
        return int(SendMessage(LB_SELECTSTRING, WPARAM(nStartAfter), LPARAM(lpszItem)));
    }

    // Owner drawing; the defaults do nothing (CompareItem sorts nothing).
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    // Overrides answer negative, zero or positive for the first item sorting before, equal to or
    // after the second.
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
