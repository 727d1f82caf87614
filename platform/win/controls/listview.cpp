// "SysListView32": the window procedure, the LVM_ messages and the notifications to the parent.
// The state and its invariants are in listview.h.
//
// 1. The header ("SysHeader32", id 0) is a child of the list view. Its notifications reach the
//    list view first, which keeps its column widths in step (HDN_ITEMCHANGED) and passes every
//    one on to its own parent unchanged, as Windows does, answering with the parent's answer
//    (so the parent can refuse a drag with HDN_BEGINTRACK). A header click becomes
//    LVN_COLUMNCLICK; a double click on a divider sizes the column to its contents unless the
//    parent answered it.
// 2. Notifications go to the parent as WM_NOTIFY with the list view's id.
// 3. Owner-drawn rows (LVS_OWNERDRAWFIXED) take their height from WM_MEASUREITEM, asked when the
//    window is made and again on every WM_WINDOWPOSCHANGED.
#include "platform/win/controls/common.h"
#include "platform/win/controls/controls.h"
#include "platform/win/controls/listview.h"

#include <algorithm>

namespace platform::win::lv {

// Null before WM_NCCREATE has stored the state and after WM_NCDESTROY has cleared it. Alive()
// relies on this to tell a caller that the window went away during a notification.
ListView* StateOf(HWND hwnd) {
    return controls::StateOf<ListView>(hwnd);
}

// `nm` may be the header at the start of a larger structure; only its three common fields are
// filled here. The send is synchronous, so the parent's handler can destroy the list before this
// returns: a caller that goes on must not touch `lv` again without Alive().
LRESULT SendNotify(ListView& lv, UINT code, NMHDR* nm) {
    nm->hwndFrom = lv.hwnd;
    nm->idFrom = UINT_PTR(GetDlgCtrlID(lv.hwnd));
    nm->code = code;
    return SendMessage(GetParent(lv.hwnd), WM_NOTIFY, nm->idFrom, reinterpret_cast<LPARAM>(nm));
}

LRESULT NotifyListView(ListView& lv, UINT code, int item, int subItem, UINT newState, UINT oldState,
                       UINT changed) {
    NMLISTVIEW nm{};
    nm.iItem = item;
    nm.iSubItem = subItem;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = changed;
    // An owner-data list has no Item to read, and a notification without a row (item -1, as for a
    // column click) leaves lParam at 0.
    if (lv.Valid(item) && !lv.OwnerData()) nm.lParam = lv.items[size_t(item)]->lParam;
    return SendNotify(lv, code, &nm.hdr);
}

namespace {

constexpr int kWheelRows = 3;

// The macros sign-extend each half, so a point left of or above the client area stays negative: a
// low word of 0xFFFF gives x = -1, not 65535.
POINT PointOf(LPARAM l) {
    return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
}

// The header may send either the ANSI or the wide code. Both are accepted because the fields read
// here, index, mask and width, are laid out alike in the two structures.
bool IsHeaderCode(UINT code, UINT ansi, UINT wide) {
    return code == ansi || code == wide;
}

// Works in three steps: take over a new width, let the parent answer, then act on clicks. `hd` is
// only a view of `nm`: its fields beyond the common header exist for header codes alone, so read
// them after the code has been checked.
LRESULT OnHeaderNotify(HWND hwnd, ListView& lv, NMHDR* nm, LPARAM l) {
    auto* hd = reinterpret_cast<NMHEADERA*>(nm);
    // An item change may concern only text or format; without HDI_WIDTH the `cxy` field holds
    // nothing usable. The index test keeps a header item that has no Column yet from writing past
    // the vector.
    if (IsHeaderCode(nm->code, HDN_ITEMCHANGEDA, HDN_ITEMCHANGEDW) && hd->pitem &&
        (hd->pitem->mask & HDI_WIDTH) && hd->iItem >= 0 && size_t(hd->iItem) < lv.columns.size()) {
        // Stored before the notification is passed on, so a parent that asks for the column width
        // in its handler gets the new one.
        lv.columns[size_t(hd->iItem)].width = std::max(0, hd->pitem->cxy);
        UpdateScrollBars(lv);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    // The structure goes on untouched, so the parent sees the header, not the list view, as the
    // sender.
    LRESULT result = SendMessage(GetParent(hwnd), WM_NOTIFY, nm->idFrom, l);
    // From here on `lv` may be dangling; only `now` is used.
    ListView* now = Alive(hwnd);
    if (!now) return result;
    if (IsHeaderCode(nm->code, HDN_ITEMCLICKA, HDN_ITEMCLICKW) && !(now->Style() & LVS_NOSORTHEADER))
        NotifyListView(*now, LVN_COLUMNCLICK, -1, hd->iItem);
    else if (IsHeaderCode(nm->code, HDN_DIVIDERDBLCLICKA, HDN_DIVIDERDBLCLICKW) && !result)
        SetColumnWidth(*now, hd->iItem, LVSCW_AUTOSIZE);
    return result;
}

// The header is made even with LVS_NOCOLUMNHEADER, just not visible, so LVM_GETHEADER still has a
// window to return. It starts with an empty rectangle; the Layout call that follows in WM_CREATE
// has to place it.
void CreateHeader(ListView& lv) {
    DWORD style = lv.Style();
    DWORD hs = WS_CHILD | HDS_HORZ | HDS_FULLDRAG;
    if (!(style & LVS_NOSORTHEADER)) hs |= HDS_BUTTONS;
    if (!(style & LVS_NOCOLUMNHEADER)) hs |= WS_VISIBLE;
    lv.header = CreateWindowEx(0, WC_HEADER, "", hs, 0, 0, 0, 0, lv.hwnd, nullptr, nullptr, nullptr);
    if (lv.header) SendMessage(lv.header, WM_SETFONT, reinterpret_cast<WPARAM>(lv.font), FALSE);
}

// Without a header there is nothing to bring in step. Otherwise the sort-button bit is copied
// over, and the zeroed row height makes the next use measure again before scroll bars depend on
// it.
void OnStyleChanged(ListView& lv) {
    if (!lv.header) return;
    DWORD style = lv.Style();
    LONG hs = GetWindowLong(lv.header, GWL_STYLE);
    hs = (style & LVS_NOSORTHEADER) ? (hs & ~LONG(HDS_BUTTONS)) : (hs | HDS_BUTTONS);
    SetWindowLong(lv.header, GWL_STYLE, hs);
    lv.rowHeight = 0;
    Layout(lv);
    UpdateScrollBars(lv);
    InvalidateRect(lv.hwnd, nullptr, TRUE);
}

// Slots 0 to 2 are the normal, small and state image lists. The previous list is handed back and
// not destroyed here.
HIMAGELIST SetImageList(ListView& lv, int which, HIMAGELIST list) {
    if (which < 0 || which > 2) return nullptr;
    HIMAGELIST old = lv.images[which];
    lv.images[which] = list;
    lv.rowHeight = 0;
    UpdateScrollBars(lv);
    InvalidateRect(lv.hwnd, nullptr, TRUE);
    return old;
}

// CLR_DEFAULT is stored as it is and turned into a system colour only when read, so such a list
// follows later changes of the system colours.
LRESULT SetColour(ListView& lv, COLORREF* slot, LPARAM value) {
    *slot = COLORREF(value);
    InvalidateRect(lv.hwnd, nullptr, TRUE);
    return TRUE;
}

// Answers -2 for a message it does not handle, because 0 and -1 are genuine answers (no row found,
// no selection mark). ListViewProc then tries the next handler. Calls that take `hwnd` instead of
// `lv` may run parent code that destroys the window, so nothing touches `lv` after them.
LRESULT OnItemMessage(HWND hwnd, ListView& lv, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case LVM_GETITEMCOUNT:
        return lv.Count();
    case LVM_SETITEMCOUNT:
        SetItemCount(lv, int(w), DWORD(l));
        return TRUE;
    case LVM_INSERTITEMA:
        return l ? InsertItem(lv, *reinterpret_cast<LVITEMA*>(l)) : -1;
    case LVM_DELETEITEM:
        return DeleteItem(hwnd, int(w));
    case LVM_DELETEALLITEMS:
        return DeleteAllItems(hwnd);
    case LVM_SETITEMA:
        return l && SetItem(lv, *reinterpret_cast<LVITEMA*>(l));
    case LVM_GETITEMA:
        return l && GetItem(lv, *reinterpret_cast<LVITEMA*>(l));
    case LVM_SETITEMTEXTA: {
        if (!l) return FALSE;
        // Works on a copy: row and mask are overwritten, and the caller's structure must stay as
        // it was. Sub-item and text pointer come from the caller.
        LVITEMA item = *reinterpret_cast<LVITEMA*>(l);
        item.iItem = int(w);
        item.mask = LVIF_TEXT;
        return SetItem(lv, item);
    }
    case LVM_GETITEMTEXTA:
        return l ? GetItemText(lv, int(w), *reinterpret_cast<LVITEMA*>(l)) : 0;
    case LVM_SETROWTEXTSA:
        return l && SetRowTexts(lv, int(w), *reinterpret_cast<const LVROWTEXTSA*>(l));
    case LVM_SETITEMSTATE: {
        if (!l) return FALSE;
        auto* item = reinterpret_cast<LVITEMA*>(l);
        // Row -1 means every row, and the answer is TRUE whatever happened to the single rows.
        if (int(w) == -1) {
            ChangeAllStates(hwnd, item->state, item->stateMask);
            return TRUE;
        }
        return ChangeState(hwnd, int(w), item->state, item->stateMask);
    }
    case LVM_GETITEMSTATE:
        return GetState(lv, int(w)) & UINT(l);
    case LVM_GETNEXTITEM:
        return GetNextItem(lv, int(w), UINT(LOWORD(l)));
    case LVM_FINDITEMA:
        return l ? FindItem(lv, int(w), *reinterpret_cast<LVFINDINFOA*>(l)) : -1;
    case LVM_GETSELECTEDCOUNT:
        return SelectedCount(lv);
    case LVM_GETSELECTIONMARK:
        return lv.mark;
    case LVM_SETSELECTIONMARK: {
        int old = lv.mark;
        // An index outside the rows becomes -1, which keeps invariant 2.
        lv.mark = lv.Valid(int(l)) ? int(l) : -1;
        return old;
    }
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX:
        // The two messages differ only in what the comparator receives: the rows' lParam values,
        // or for LVM_SORTITEMSEX their indexes.
        return SortItems(hwnd, reinterpret_cast<PFNLVCOMPARE>(l), LPARAM(w), m == LVM_SORTITEMSEX);
    }
    return -2;
}

LRESULT OnColumnMessage(ListView& lv, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case LVM_INSERTCOLUMNA:
        return l ? InsertColumn(lv, int(w), *reinterpret_cast<LVCOLUMNA*>(l)) : -1;
    case LVM_SETCOLUMNA:
        return l && SetColumn(lv, int(w), *reinterpret_cast<LVCOLUMNA*>(l));
    case LVM_GETCOLUMNA:
        return l && GetColumn(lv, int(w), *reinterpret_cast<LVCOLUMNA*>(l));
    case LVM_DELETECOLUMN:
        return DeleteColumn(lv, int(w));
    case LVM_SETCOLUMNWIDTH:
        // The cast to short restores the sign of the special widths: a low word of 0xFFFF becomes
        // -1, LVSCW_AUTOSIZE, instead of a width of 65535.
        return SetColumnWidth(lv, int(w), short(LOWORD(l)));
    case LVM_GETCOLUMNWIDTH:
        return int(w) >= 0 && size_t(w) < lv.columns.size() ? lv.columns[size_t(w)].width : 0;
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(lv.header);
    case LVM_GETSTRINGWIDTHA:
        return StringWidth(lv, reinterpret_cast<const char*>(l));
    }
    return -2;
}

LRESULT OnViewMessage(ListView& lv, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case LVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(l);
        // On input `left` carries the code of the wanted part. It is passed by value, so ItemRect
        // may overwrite the rectangle it came in.
        return r && ItemRect(lv, int(w), r->left, r);
    }
    case LVM_GETSUBITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(l);
        // Here the input uses two fields: `top` holds the sub-item and `left` the part code.
        return r && SubItemRect(lv, int(w), r->top, r->left, r);
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST:
        return l ? HitTest(lv, *reinterpret_cast<LVHITTESTINFO*>(l), m == LVM_SUBITEMHITTEST) : -1;
    case LVM_GETTOPINDEX:
        return lv.top;
    case LVM_GETCOUNTPERPAGE:
        return PageRows(lv);
    case LVM_ENSUREVISIBLE:
        return EnsureVisible(lv, int(w), l != 0);
    case LVM_SCROLL: {
        int dy = int(l), h = RowHeight(lv);
        // The distance is in pixels but the list scrolls by whole rows. With rows of 20 pixels, 50
        // gives 2 rows; -5 divides to 0 and is raised to -1, so a small non-zero distance still
        // moves the list.
        int rows = dy / h;
        if (!rows && dy) rows = dy > 0 ? 1 : -1;
        SetScrollX(lv, lv.scrollX + int(w));
        SetTop(lv, lv.top + rows);
        return TRUE;
    }
    case LVM_GETORIGIN:
        if (!l) return FALSE;
        *reinterpret_cast<POINT*>(l) = POINT{lv.scrollX, lv.top * RowHeight(lv)};
        return TRUE;
    case LVM_REDRAWITEMS:
        // Clamped to existing rows: -5 to 99 in a list of 10 becomes 0 to 9. An empty list gives 0
        // to -1, an empty range.
        InvalidateRows(lv, std::max(0, int(w)), std::min(int(l), lv.Count() - 1));
        return TRUE;
    case LVM_UPDATE:
        InvalidateRow(lv, int(w));
        return TRUE;
    case LVM_SETIMAGELIST:
        return reinterpret_cast<LRESULT>(SetImageList(lv, int(w), reinterpret_cast<HIMAGELIST>(l)));
    case LVM_GETIMAGELIST:
        return int(w) >= 0 && int(w) <= 2 ? reinterpret_cast<LRESULT>(lv.images[w]) : 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = lv.exStyle;
        SetExtendedStyle(lv, DWORD(w), DWORD(l));
        return LRESULT(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return LRESULT(lv.exStyle);
    case LVM_SETBKCOLOR:
        return SetColour(lv, &lv.bkColor, l);
    case LVM_GETBKCOLOR:
        return LRESULT(lv.bkColor == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : lv.bkColor);
    case LVM_SETTEXTCOLOR:
        return SetColour(lv, &lv.textColor, l);
    case LVM_GETTEXTCOLOR:
        return LRESULT(lv.textColor == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : lv.textColor);
    case LVM_SETTEXTBKCOLOR:
        return SetColour(lv, &lv.textBkColor, l);
    case LVM_GETTEXTBKCOLOR:
        return LRESULT(lv.textBkColor == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : lv.textBkColor);
    }
    return -2;
}

LRESULT OnPaintMessage(HWND hwnd, ListView& lv, UINT m, WPARAM w) {
    if (w) { // painting into a given DC: the whole client area, background included
        HDC dc = reinterpret_cast<HDC>(w);
        RECT client = ClientRect(lv);
        // No WM_ERASEBKGND comes before this path, so the background has to be drawn first.
        EraseBackground(lv, dc);
        Paint(lv, dc, client);
        return 0;
    }
    (void)m;
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    // BeginPaint can send messages of its own, hence the fresh look-up. EndPaint must run even
    // when the state is gone.
    if (ListView* now = Alive(hwnd)) Paint(*now, dc, ps.rcPaint);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT OnWindowMessage(HWND hwnd, ListView& lv, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    // The order matters: Layout places the header just made, and owner-drawn rows need their
    // height before the scroll bars can work out how many fit.
    case WM_CREATE:
        CreateHeader(lv);
        Layout(lv);
        if (lv.OwnerDraw()) MeasureOwnerDrawRows(lv);
        UpdateScrollBars(lv);
        return 0;
    case WM_SIZE:
        Layout(lv);
        UpdateScrollBars(lv);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        // The default handling sends WM_SIZE, so Layout has already run for the new size when the
        // rows are measured again.
        LRESULT r = DefWindowProc(hwnd, m, w, l);
        if (ListView* now = Alive(hwnd); now && now->OwnerDraw()) {
            MeasureOwnerDrawRows(*now);
            UpdateScrollBars(*now);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return r;
    }
    case WM_STYLECHANGED:
        if (w == WPARAM(GWL_STYLE)) OnStyleChanged(lv);
        return 0;
    case WM_SETFONT:
        lv.font = reinterpret_cast<HFONT>(w);
        lv.rowHeight = 0;
        if (lv.header) SendMessage(lv.header, WM_SETFONT, w, l);
        // The header was sent a message in between, so the state is looked up again. `l` is the
        // sender's redraw flag.
        if (ListView* now = Alive(hwnd)) {
            Layout(*now);
            UpdateScrollBars(*now);
            if (l) InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(lv.font);
    case WM_ERASEBKGND:
        EraseBackground(lv, reinterpret_cast<HDC>(w));
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return OnPaintMessage(hwnd, lv, m, w);
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMHDR*>(l);
        if (nm && nm->hwndFrom == lv.header) return OnHeaderNotify(hwnd, lv, nm, l);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        NMHDR nm{};
        SendNotify(lv, m == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &nm);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_GETDLGCODE:
        // Inside a dialog this leaves arrow keys and typed characters to the list; Tab still moves
        // between controls.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        OnButtonDown(hwnd, m == WM_RBUTTONDOWN || m == WM_RBUTTONDBLCLK,
                     m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK, w, PointOf(l));
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(hwnd, false, w, PointOf(l));
        return 0;
    case WM_RBUTTONUP:
        OnButtonUp(hwnd, true, w, PointOf(l));
        // DefWindowProc turns the release into WM_CONTEXTMENU, so the menu request follows
        // NM_RCLICK. It is skipped if that notification destroyed the window.
        return Alive(hwnd) ? DefWindowProc(hwnd, m, w, l) : 0;
    case WM_KEYDOWN:
        OnKeyDown(hwnd, int(w));
        return 0;
    case WM_CHAR:
        OnChar(hwnd, char(w));
        return 0;
    case WM_MOUSEWHEEL: {
        // A positive delta means the wheel turned away from the user: 240 is 2 notches and moves
        // `top` up by 6 rows.
        int notches = GET_WHEEL_DELTA_WPARAM(w) / WHEEL_DELTA;
        SetTop(lv, lv.top - notches * kWheelRows);
        return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
        OnScroll(lv, m == WM_VSCROLL, int(w));
        return 0;
    }
    return DefWindowProc(hwnd, m, w, l);
}

// The messages that only read or write rows: while redraw is off they leave the deferred layout
// pending (invariant 7); every other message sees it settled first.
bool IsRowDataMessage(UINT m) {
    switch (m) {
    case LVM_GETITEMCOUNT:
    case LVM_INSERTITEMA:
    case LVM_DELETEITEM:
    case LVM_DELETEALLITEMS:
    case LVM_SETITEMA:
    case LVM_GETITEMA:
    case LVM_SETITEMTEXTA:
    case LVM_GETITEMTEXTA:
    case LVM_SETROWTEXTSA:
    case LVM_GETITEMSTATE:
    case LVM_GETNEXTITEM:
    case LVM_FINDITEMA:
    case LVM_GETSELECTEDCOUNT:
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX:
    case LVM_GETCOLUMNA:
    case LVM_GETCOLUMNWIDTH:
    case LVM_GETHEADER:
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return true;
    // A message missing from the list merely settles the layout earlier. Listing one that reads
    // geometry would let it see stale scroll positions.
    default:
        return false;
    }
}

// Owns the state from WM_NCCREATE to WM_NCDESTROY. In between, redraw switching and the deferred
// layout are dealt with first, then LVM_ messages pass through the three handlers and everything
// else goes to OnWindowMessage.
LRESULT CALLBACK ListViewProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NCCREATE) {
        auto* lv = new ListView;
        lv->hwnd = hwnd;
        // The fields default to 0, which would be black rather than "use the system colour".
        lv->bkColor = lv->textColor = lv->textBkColor = CLR_DEFAULT;
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(lv));
    }
    ListView* lv = StateOf(hwnd);
    // Windows sends some messages, such as WM_GETMINMAXINFO, before WM_NCCREATE, when there is no
    // state yet.
    if (!lv) return DefWindowProc(hwnd, m, w, l);
    if (m == WM_NCDESTROY) {
        // Cleared before the delete, so that a later look-up finds null and not a freed state.
        SetWindowLongPtr(hwnd, 0, 0);
        delete lv;
        return DefWindowProc(hwnd, m, w, l);
    }
    // Rows go now, while the state and the window still exist; by WM_NCDESTROY it would be too
    // late to work through the handle.
    if (m == WM_DESTROY && !lv->OwnerData() && !lv->items.empty()) {
        DeleteAllItems(hwnd);
        return 0;
    }
    if (m == WM_SETREDRAW) {
        lv->redrawOff = !w;
        LRESULT r = DefWindowProc(hwnd, m, w, l);
        // Only after DefWindowProc has switched drawing back on: an invalidation made while it is
        // off would have no effect.
        if (w) SettleLayout(*lv);
        return r;
    }
    if (lv->layoutPending && !IsRowDataMessage(m)) SettleLayout(*lv);
    if (m >= LVM_FIRST && m < LVM_FIRST + 0x100) {
        LRESULT r = OnItemMessage(hwnd, *lv, m, w, l);
        if (r == -2) r = OnColumnMessage(*lv, m, w, l);
        if (r == -2) r = OnViewMessage(*lv, m, w, l);
        // A message in the range that none of the three handlers knows is answered with 0 and does
        // not reach DefWindowProc.
        return r == -2 ? 0 : r;
    }
    return OnWindowMessage(hwnd, *lv, m, w, l);
}

} // namespace
} // namespace platform::win::lv

namespace platform::win {

void RegisterListViewClass() {
    // Without CS_DBLCLKS the window would never receive the double-click messages that lead to
    // NM_DBLCLK and NM_RDBLCLK.
    RegisterControlClass(WC_LISTVIEW, lv::ListViewProc, CS_DBLCLKS | CS_GLOBALCLASS);
}

} // namespace platform::win
