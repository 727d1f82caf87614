// CListCtrl: the class library's wrapper of a "SysListView32" window. Every call is one list-view
// message; DrawItem is the owner-draw slot that WM_DRAWITEM reaches through reflection.
#pragma once

#include "platform/mfc/cheaderctrl.h"
#include "platform/mfc/cimagelist.h"
#include "platform/mfc/cwnd.h"

// An iterator over the selected rows (GetFirstSelectedItemPosition / GetNextSelectedItem):
// the row index + 1, null at the end.
class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl() = default;
    ~CListCtrl() override;
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // ---- Columns --------------------------------------------------------------------------------
    int InsertColumn(int nCol, const LVCOLUMN* pColumn);
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    BOOL DeleteColumn(int nCol) { return BOOL(SendMessage(LVM_DELETECOLUMN, WPARAM(nCol))); }
    // The caller sets the mask first; for LVCF_TEXT it must also supply pszText and cchTextMax.
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const {
        return BOOL(::SendMessage(m_hWnd, LVM_GETCOLUMN, WPARAM(nCol), reinterpret_cast<LPARAM>(pColumn)));
    }
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn) {
        return BOOL(SendMessage(LVM_SETCOLUMN, WPARAM(nCol), reinterpret_cast<LPARAM>(pColumn)));
    }
    int GetColumnWidth(int nCol) const {
        return int(::SendMessage(m_hWnd, LVM_GETCOLUMNWIDTH, WPARAM(nCol), 0));
    }
    // The cast to WORD lets the special negative widths through the 16-bit field: LVSCW_AUTOSIZE
    // (-1) travels as 0xFFFF and LVSCW_AUTOSIZE_USEHEADER (-2) as 0xFFFE.
    BOOL SetColumnWidth(int nCol, int cx) {
        return BOOL(SendMessage(LVM_SETCOLUMNWIDTH, WPARAM(nCol), MAKELPARAM(WORD(cx), 0)));
    }
    // The result is borrowed and can be null when the control has no header.
    CHeaderCtrl* GetHeaderCtrl() const;
    // Measures the bare text in pixels; a column needs some extra width to show it without
    // cutting.
    int GetStringWidth(LPCTSTR lpsz) const {
        return int(::SendMessage(m_hWnd, LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(lpsz)));
    }

    // ---- Rows -----------------------------------------------------------------------------------
    int GetItemCount() const { return int(::SendMessage(m_hWnd, LVM_GETITEMCOUNT, 0, 0)); }
    // In an owner-data list this sets the number of rows; in an ordinary list it only reserves
    // room and adds none.
    BOOL SetItemCount(int nItems) { return BOOL(SendMessage(LVM_SETITEMCOUNT, WPARAM(nItems), 0)); }
    // The default flag avoids repainting the whole list when the count of an owner-data list
    // changes, unlike SetItemCount, which sends no flags.
    BOOL SetItemCountEx(int iCount, DWORD dwFlags = LVSICF_NOINVALIDATEALL) {
        return BOOL(SendMessage(LVM_SETITEMCOUNT, WPARAM(iCount), LPARAM(dwFlags)));
    }
    // Answers the new row's index or -1. iSubItem must be 0, since this creates rows; further
    // columns are filled afterwards with SetItemText or SetRowTexts.
    int InsertItem(const LVITEM* pItem) {
        return int(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pItem)));
    }
    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    // Rows below move up by one, so delete several from the bottom upwards.
    BOOL DeleteItem(int nItem) { return BOOL(SendMessage(LVM_DELETEITEM, WPARAM(nItem))); }
    BOOL DeleteAllItems() { return BOOL(SendMessage(LVM_DELETEALLITEMS)); }
    // mask, iItem and iSubItem are inputs and must be set before the call; asking for LVIF_TEXT
    // also needs a buffer in pszText and its size in cchTextMax.
    BOOL GetItem(LVITEM* pItem) const {
        return BOOL(::SendMessage(m_hWnd, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
    }
    BOOL SetItem(const LVITEM* pItem) {
        return BOOL(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
    }
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                 UINT nStateMask, LPARAM lParam);
    CString GetItemText(int nItem, int nSubItem) const;
    // Copies into the caller's buffer of nLen characters and cuts longer text; the CString
    // overload grows its buffer instead.
    int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    // The texts of sub-items nFirstSubItem .. nFirstSubItem + nCount - 1 of a row in one message.
    BOOL SetRowTexts(int nItem, int nFirstSubItem, const LPCTSTR* texts, int nCount) {
        // The structure holds only the pointer to the caller's array, so `texts` must have nCount
        // entries that stay alive during the call. With nFirstSubItem 1 and nCount 3, entries 0 to
        // 2 go to sub-items 1 to 3.
        LVROWTEXTSA row{nFirstSubItem, nCount, texts};
        return BOOL(SendMessage(LVM_SETROWTEXTSA, WPARAM(nItem), reinterpret_cast<LPARAM>(&row)));
    }
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    // Only the bits in nMask are meaningful in the answer.
    UINT GetItemState(int nItem, UINT nMask) const {
        return UINT(::SendMessage(m_hWnd, LVM_GETITEMSTATE, WPARAM(nItem), LPARAM(nMask)));
    }
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    // Changes only the bits set in pItem->stateMask; an nItem of -1 applies the change to all
    // rows.
    BOOL SetItemState(int nItem, LVITEM* pItem) {
        return BOOL(SendMessage(LVM_SETITEMSTATE, WPARAM(nItem), reinterpret_cast<LPARAM>(pItem)));
    }
    BOOL GetCheck(int nItem) const;
    BOOL SetCheck(int nItem, BOOL fCheck = TRUE);
    // The search starts after nItem, which is itself excluded; -1 begins at the first row, and -1
    // is also the answer when nothing matches.
    int GetNextItem(int nItem, int nFlags) const {
        return int(::SendMessage(m_hWnd, LVM_GETNEXTITEM, WPARAM(nItem), MAKELPARAM(WORD(nFlags), 0)));
    }
    UINT GetSelectedCount() const { return UINT(::SendMessage(m_hWnd, LVM_GETSELECTEDCOUNT, 0, 0)); }
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& pos) const;
    int GetSelectionMark() const { return int(::SendMessage(m_hWnd, LVM_GETSELECTIONMARK, 0, 0)); }
    int SetSelectionMark(int iIndex) { return int(SendMessage(LVM_SETSELECTIONMARK, 0, LPARAM(iIndex))); }
    // Like GetNextItem, the search excludes nStart, and -1 covers the list from its first row.
    int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const {
        return int(::SendMessage(m_hWnd, LVM_FINDITEM, WPARAM(nStart), reinterpret_cast<LPARAM>(pFindInfo)));
    }
    // The callback receives the item data (lParam) of the two rows, not their indexes, so the rows
    // need data it can order them by. dwData reaches it as the third argument.
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
        return BOOL(SendMessage(LVM_SORTITEMS, WPARAM(dwData), reinterpret_cast<LPARAM>(pfnCompare)));
    }
    // Here the callback receives row indexes instead of item data, so it can compare texts read
    // from the list; it must not change the list while sorting.
    BOOL SortItemsEx(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
        return BOOL(SendMessage(LVM_SORTITEMSEX, WPARAM(dwData), reinterpret_cast<LPARAM>(pfnCompare)));
    }

    // ---- Geometry and scrolling -----------------------------------------------------------------
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
    // Takes client coordinates in pt and fills in flags and iItem; -1 means no row was hit.
    int HitTest(LVHITTESTINFO* pHitTestInfo) const {
        return int(::SendMessage(m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
    }
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    // Also fills in iSubItem, which tells the column hit in report view.
    int SubItemHitTest(LPLVHITTESTINFO pInfo) {
        return int(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(pInfo)));
    }
    int GetTopIndex() const { return int(::SendMessage(m_hWnd, LVM_GETTOPINDEX, 0, 0)); }
    // Counts rows that fit completely, so a last row that is partly visible is not included when
    // walking on from GetTopIndex.
    int GetCountPerPage() const { return int(::SendMessage(m_hWnd, LVM_GETCOUNTPERPAGE, 0, 0)); }
    // With bPartialOK TRUE a row that is already partly visible causes no scrolling.
    BOOL EnsureVisible(int nItem, BOOL bPartialOK) {
        return BOOL(SendMessage(LVM_ENSUREVISIBLE, WPARAM(nItem), LPARAM(bPartialOK)));
    }
    // The amounts are relative to the current position, not a target.
    BOOL Scroll(CSize size) { return BOOL(SendMessage(LVM_SCROLL, WPARAM(size.cx), LPARAM(size.cy))); }
    BOOL GetOrigin(LPPOINT lpPoint) const {
        return BOOL(::SendMessage(m_hWnd, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(lpPoint)));
    }
    // Both ends are included. The rows are only marked for repainting; call UpdateWindow to see
    // them at once.
    BOOL RedrawItems(int nFirst, int nLast) {
        return BOOL(SendMessage(LVM_REDRAWITEMS, WPARAM(nFirst), LPARAM(nLast)));
    }
    BOOL Update(int nItem) { return BOOL(SendMessage(LVM_UPDATE, WPARAM(nItem))); }

    // ---- Looks ----------------------------------------------------------------------------------
    CImageList* GetImageList(int nImageList) const;
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    DWORD GetExtendedStyle() const {
        return DWORD(::SendMessage(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    }
    // wParam 0 means no mask, so all extended styles are replaced: to add one, combine it with
    // GetExtendedStyle() first. Answers the previous styles.
    DWORD SetExtendedStyle(DWORD dwNewStyle) {
        return DWORD(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(dwNewStyle)));
    }
    COLORREF GetBkColor() const { return COLORREF(::SendMessage(m_hWnd, LVM_GETBKCOLOR, 0, 0)); }
    BOOL SetBkColor(COLORREF cr) { return BOOL(SendMessage(LVM_SETBKCOLOR, 0, LPARAM(cr))); }
    COLORREF GetTextColor() const { return COLORREF(::SendMessage(m_hWnd, LVM_GETTEXTCOLOR, 0, 0)); }
    BOOL SetTextColor(COLORREF cr) { return BOOL(SendMessage(LVM_SETTEXTCOLOR, 0, LPARAM(cr))); }
    COLORREF GetTextBkColor() const { return COLORREF(::SendMessage(m_hWnd, LVM_GETTEXTBKCOLOR, 0, 0)); }
    // CLR_NONE leaves the text background transparent.
    BOOL SetTextBkColor(COLORREF cr) { return BOOL(SendMessage(LVM_SETTEXTBKCOLOR, 0, LPARAM(cr))); }

    // The owner-draw slot: WM_DRAWITEM for this list (ODT_LISTVIEW) reaches it by reflection.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // Wrappers handed out for image lists and the header; they never own what they wrap.
    mutable CImageList m_imageLists[3];
    // Mutable because the const getter points it at the current header window on each call that
    // finds no permanent wrapper.
    mutable CHeaderCtrl m_header;
};
