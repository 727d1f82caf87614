/*
 * Implements the list-view calls that must build a structure, loop, or hand out wrapper objects.
 * The convenience overloads fill a zeroed LVITEM or LVCOLUMN and pass it to the structure overload
 * or the control, with the mask deciding which fields count. Header and image-list wrappers are
 * members that are pointed at the control's current handles on request, so a returned pointer
 * lives only as long as this object and may show another handle after a later call. These members
 * must give up their handles before they are destroyed.
 */
#include "platform/mfc/clistctrl.h"

#include "platform/mfc/ownerdrawreflect.h"

#include <vector>

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

CListCtrl::~CListCtrl() {
    // The wrappers only borrow their handles.
    m_header.m_hWnd = nullptr;
    // ~CImageList destroys the list it holds, so without Detach the control's image lists would be
    // destroyed along with this wrapper.
    for (CImageList& list : m_imageLists) list.Detach();
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_LISTVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn) {
    return int(SendMessage(LVM_INSERTCOLUMN, WPARAM(nCol), reinterpret_cast<LPARAM>(pColumn)));
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = const_cast<LPTSTR>(lpszColumnHeading);
    column.fmt = nFormat;
    // -1 means "not given": the field stays out of the mask and the control applies its own
    // default instead of reading -1 as a width.
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}

// A CHeaderCtrl already attached to the window is preferred, so overrides in a derived class stay
// in effect. Otherwise the shared m_header member is pointed at the handle; callers must not
// delete it.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    HWND header = reinterpret_cast<HWND>(::SendMessage(m_hWnd, LVM_GETHEADER, 0, 0));
    if (!header) return nullptr;
    if (auto* permanent = dynamic_cast<CHeaderCtrl*>(CWnd::FromHandlePermanent(header))) return permanent;
    m_header.m_hWnd = header;
    return &m_header;
}

// The row may land elsewhere than nItem when the list sorts itself, so later calls should use the
// returned index.
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.pszText = const_cast<LPTSTR>(lpszItem);
    return InsertItem(&item);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nItem;
    item.pszText = const_cast<LPTSTR>(lpszItem);
    item.iImage = nImage;
    return InsertItem(&item);
}

// Only the fields named in nMask take effect, and of nState only the bits set in nStateMask; the
// other arguments can be anything.
BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam) {
    LVITEM item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPTSTR>(lpszItem);
    item.iImage = nImage;
    item.state = nState;
    item.stateMask = nStateMask;
    item.lParam = lParam;
    return SetItem(&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    // Grow the buffer until the text fits (the answer is shorter than the buffer).
    std::vector<char> buffer(256);
    for (;;) {
        LVITEM item{};
        item.iSubItem = nSubItem;
        item.pszText = buffer.data();
        item.cchTextMax = int(buffer.size());
        int n = int(::SendMessage(m_hWnd, LVM_GETITEMTEXT, WPARAM(nItem), reinterpret_cast<LPARAM>(&item)));
        // An answer that fills the buffer may have been cut. With 256 bytes, 254 characters are
        // accepted, while 255 cause a retry with 1024. Growth stops at 1 MiB, where the text is
        // returned as far as it fits.
        if (n < int(buffer.size()) - 1 || buffer.size() >= (1u << 20)) return CString(buffer.data());
        buffer.resize(buffer.size() * 4);
    }
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const {
    LVITEM item{};
    item.iSubItem = nSubItem;
    item.pszText = lpszText;
    item.cchTextMax = nLen;
    return int(::SendMessage(m_hWnd, LVM_GETITEMTEXT, WPARAM(nItem), reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
    // The row index goes in wParam, so iItem stays 0 here.
    LVITEM item{};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPTSTR>(lpszText);
    return BOOL(SendMessage(LVM_SETITEMTEXT, WPARAM(nItem), reinterpret_cast<LPARAM>(&item)));
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    // The structure starts zeroed, so if the control fills nothing in the result is 0, the same as
    // for a row whose data is 0.
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    GetItem(&item);
    return DWORD_PTR(item.lParam);
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
    // With LVIF_PARAM as the only mask bit, the null text and zero image and state are ignored and
    // the row keeps its own.
    return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, LPARAM(dwData));
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    LVITEM item{};
    item.state = nState;
    item.stateMask = nMask;
    return SetItemState(nItem, &item);
}

BOOL CListCtrl::GetCheck(int nItem) const {
    // The check mark is a state image whose number sits in bits 12 to 15: 0x2000 shifts to 2 and
    // gives 1 (checked), 0x1000 shifts to 1 and gives 0 (unchecked).
    return BOOL((GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) - 1);
}

BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck) {
    // The mask limits the change to the state image bits, so selection and focus survive.
    return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    int first = GetNextItem(-1, LVNI_SELECTED);
    return reinterpret_cast<POSITION>(intptr_t(first + 1));
}

// With rows 0 and 3 selected, pos starts as 1; the first call returns 0 and sets pos to 4, the
// second returns 3 and sets it to null. The following row is looked up before returning, so the
// caller may deselect the returned row, but deleting it shifts the index held in pos. Do not call
// with a null pos: it yields -1 and starts again from the top.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    int current = int(reinterpret_cast<intptr_t>(pos)) - 1;
    int next = GetNextItem(current, LVNI_SELECTED);
    pos = reinterpret_cast<POSITION>(intptr_t(next + 1));
    return current;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
    if (!lpRect) return FALSE;
    // The message reads the wanted part of the row (an LVIR_ code) from `left`, then overwrites
    // the whole rectangle with the answer.
    lpRect->left = LONG(nCode);
    return BOOL(::SendMessage(m_hWnd, LVM_GETITEMRECT, WPARAM(nItem), reinterpret_cast<LPARAM>(lpRect)));
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const {
    // On input `left` carries the area code and `top` the sub-item; `ref` is touched only on
    // success.
    RECT r{nArea, iSubItem, 0, 0};
    BOOL ok = BOOL(::SendMessage(m_hWnd, LVM_GETSUBITEMRECT, WPARAM(iItem), reinterpret_cast<LPARAM>(&r)));
    if (ok) ref = r;
    return ok;
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    LVHITTESTINFO info{};
    info.pt = pt;
    int item = HitTest(&info);
    if (pFlags) *pFlags = info.flags;
    return item;
}

CImageList* CListCtrl::GetImageList(int nImageList) const {
    if (nImageList < 0 || nImageList > 2) return nullptr;
    auto list = reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, LVM_GETIMAGELIST, WPARAM(nImageList), 0));
    if (!list) return nullptr;
    // Attach refuses an occupied wrapper, so the handle from an earlier call must be released
    // first.
    m_imageLists[nImageList].Detach();
    m_imageLists[nImageList].Attach(list);
    return &m_imageLists[nImageList];
}

// The answer wraps the list that was replaced, using the same member as GetImageList: a pointer
// obtained earlier for this type now shows the old list until GetImageList is called again. Null
// means there was no previous list or the type is outside 0 to 2; in the latter case the message
// has still been sent.
CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
    auto old = reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, WPARAM(nImageListType),
                    reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr)));
    if (!old || nImageListType < 0 || nImageListType > 2) return nullptr;
    m_imageLists[nImageListType].Detach();
    m_imageLists[nImageListType].Attach(old);
    return &m_imageLists[nImageListType];
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

// lParam is read as a DRAWITEMSTRUCT only after the message is known to be WM_DRAWITEM, because
// other notifications carry something else there.
BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // A drawing request for another kind of control is not this list's to answer.
    bool mine = message != WM_DRAWITEM || reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlType == ODT_LISTVIEW;
    if (mine && AfxReflectOwnerDraw(*this, message, lParam, pResult)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
