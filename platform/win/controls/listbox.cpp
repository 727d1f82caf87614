// The "ListBox" class and the combo box's drop-down list ("ComboLBox"), painted through our DC.
//
// 1. Items are (text, data, selected); LBS_SORT inserts by the 1252 case-insensitive order
//    after equal texts. An owner-drawn list without LBS_HASSTRINGS keeps no text: the "string"
//    given to LB_ADDSTRING is the item data, and the find messages compare item data.
// 2. Owner drawing: LBS_OWNERDRAWFIXED asks the owner once (WM_MEASUREITEM, item 0) for the row
//    height at creation; WM_DRAWITEM goes to the owner for every row that intersects the area
//    being painted and the client area, never for others. A combo box's list draws as the combo
//    box (ODT_COMBOBOX, its id and handle) and asks the combo box's parent.
// 3. The selection of a single-selection list is `cur` (-1 none); LBS_MULTIPLESEL and
//    LBS_EXTENDEDSEL keep a flag per item and `caret` is the focus row. LBN_SELCHANGE and
//    LBN_DBLCLK need LBS_NOTIFY and come from user input only; LBN_SETFOCUS/LBN_KILLFOCUS always.
// 4. `top` stays within [0, max(0, count - rows per page)]. The vertical scroll bar of a
//    WS_VSCROLL list is shown while the rows do not fit (always with LBS_DISABLENOSCROLL).
// 5. Items with nonzero data are announced to the owner with WM_DELETEITEM when deleted
//    (LB_DELETESTRING, LB_RESETCONTENT, destruction).
// 6. Without LBS_NOINTEGRALHEIGHT the window's height is cut to whole rows.
#include "platform/win/controls/listbox.h"
#include "platform/win/controls/rowdraw.h"

#include "platform/win/controls/common.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/controls/controls.h"
#include "platform/win/qtbridge.h"
#include "platform/win/window.h"

#include "platform/sys/codepage.h"

#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace platform::win::controls {
namespace {

// In a list without strings `text` stays empty and `data` takes the value given at insertion.
// `selected` matters in multiple-selection lists; otherwise IsSelected goes by `cur`.
struct Item {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
};

// One per window: allocated in OnCreate, kept in window slot 0 and deleted on WM_NCDESTROY. A
// message sent to another window may lead to this one being destroyed, so code that still needs
// the state after such a call has to fetch it again with State(hwnd) and stop when it is null.
struct ListState {
    HWND hwnd = nullptr;
    HWND combo = nullptr; // the combo box of a drop-down list
    std::vector<Item> items;
    int cur = -1;
    int caret = -1;
    // The fixed end of a Shift range in an LBS_EXTENDEDSEL list: Shift leaves it alone, while a
    // plain selection or a Ctrl click moves it.
    int anchor = -1;
    int top = 0;
    int itemHeight = 16;
    HFONT font = nullptr;
    bool focused = false;
    bool tracking = false; // mouse button held after a press inside
    bool open = false;     // a drop-down list that is showing
    // The bar belongs to its Qt parent widget, not to this struct. QPointer turns null when Qt
    // deletes the bar, and it is null from the start without WS_VSCROLL, hence the tests before
    // use.
    QPointer<QScrollBar> bar;

    DWORD Style() const { return DWORD(GetWindowLong(hwnd, GWL_STYLE)); }
    bool OwnerDraw() const { return Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
    bool HasStrings() const { return !OwnerDraw() || (Style() & LBS_HASSTRINGS); }
    bool Multi() const { return Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
    int Count() const { return int(items.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }
    // The window that owner-drawn rows and notifications concern.
    HWND ItemWindow() const { return combo ? combo : hwnd; }
};

ListState* State(HWND hwnd) {
    return StateOf<ListState>(hwnd);
}

// ---- Geometry ----------------------------------------------------------------------------------

RECT ClientArea(const ListState* s) {
    RECT rc;
    GetClientRect(s->hwnd, &rc);
    // The bar lies inside the client area, so while visible it takes its width from the rows.
    if (s->bar && s->bar->isVisible()) rc.right -= s->bar->width();
    return rc;
}

// Counts whole rows: 100 pixels at 16 per row give 6. The result is at least 1, which keeps paging
// and EnsureVisible working in a window lower than one row.
int RowsPerPage(const ListState* s) {
    RECT rc = ClientArea(s);
    return std::max(1, int(rc.bottom - rc.top) / std::max(1, s->itemHeight));
}

// The first row to show so that the last item ends the page: 10 items at 6 rows per page give 4,
// and a list that fits gives 0.
int MaxTop(const ListState* s) {
    return std::max(0, s->Count() - RowsPerPage(s));
}

void UpdateScrollBar(ListState* s) {
    if (!s->bar) return;
    int page = RowsPerPage(s);
    bool needed = s->Count() > page;
    bool always = s->Style() & LBS_DISABLENOSCROLL;
    // setRange and setValue would otherwise emit valueChanged, which CreateScrollBar turns into
    // WM_VSCROLL and so into another SetTop. With signals blocked, bringing the bar in line with
    // `top` stays silent.
    s->bar->blockSignals(true);
    s->bar->setRange(0, MaxTop(s));
    s->bar->setPageStep(page);
    s->bar->setValue(s->top);
    s->bar->setEnabled(needed);
    s->bar->blockSignals(false);
    RECT rc;
    GetClientRect(s->hwnd, &rc);
    int cx = GetSystemMetrics(SM_CXVSCROLL);
    s->bar->setGeometry(rc.right - cx, 0, cx, rc.bottom);
    s->bar->setVisible(needed || always);
}

// Callers may pass any computed position, even a negative one, because it is clamped here. An
// unchanged result returns early and costs no repaint.
void SetTop(ListState* s, int top) {
    top = std::clamp(top, 0, MaxTop(s));
    if (top == s->top) return;
    s->top = top;
    UpdateScrollBar(s);
    InvalidateRect(s->hwnd, nullptr, TRUE);
}

// Scrolls no further than needed: a row above the page becomes its first, a row below becomes its
// last. With 6 rows per page and `top` 0, asking for row 8 sets `top` to 3, so rows 3 to 8 show.
void EnsureVisible(ListState* s, int i) {
    if (!s->Valid(i)) return;
    if (i < s->top)
        SetTop(s, i);
    else if (i >= s->top + RowsPerPage(s))
        SetTop(s, i - RowsPerPage(s) + 1);
}

// The row need not be in view: rows above `top` get negative coordinates. With `top` 5 and a
// height of 16, row 7 spans y 32 to 48.
RECT ItemRect(const ListState* s, int i) {
    RECT rc = ClientArea(s);
    int y = (i - s->top) * s->itemHeight;
    return RECT{rc.left, y, rc.right, y + s->itemHeight};
}

int ItemAt(const ListState* s, int y) {
    // Integer division rounds toward zero, so without this test y -5 would count as the top row.
    // Otherwise this inverts ItemRect: with `top` 5 and a height of 16, y 40 gives 5 + 2 = 7. The
    // space below the last item gives -1.
    if (y < 0) return -1;
    int i = s->top + y / std::max(1, s->itemHeight);
    return s->Valid(i) ? i : -1;
}

// Call after the item count, row height or window size has changed. It does not go through SetTop,
// which returns early when `top` stays the same, although the bar's range and the view still need
// renewing. At 6 rows per page, dropping from 10 items to 9 lowers a `top` of 4 to 3.
void Changed(ListState* s) {
    if (s->top > MaxTop(s)) s->top = MaxTop(s);
    UpdateScrollBar(s);
    InvalidateRect(s->hwnd, nullptr, TRUE);
}

void FitIntegralHeight(ListState* s) {
    DWORD style = s->Style();
    if ((style & LBS_NOINTEGRALHEIGHT) || s->combo) return;
    RECT cr, wr;
    GetClientRect(s->hwnd, &cr);
    int rows = std::max(1, int(cr.bottom) / std::max(1, s->itemHeight));
    // A client height of 100 with 16-pixel rows keeps 6 rows and has 4 pixels to spare. These come
    // off the window height, so the borders keep their size. If not even one row fits, `extra` is
    // negative and the window is left alone.
    int extra = int(cr.bottom) - rows * s->itemHeight;
    if (extra <= 0) return;
    GetWindowRect(s->hwnd, &wr);
    SetWindowPos(s->hwnd, nullptr, 0, 0, wr.right - wr.left, wr.bottom - wr.top - extra,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Notifications and owner drawing -------------------------------------------------------------

void Notify(ListState* s, UINT code) {
    if (s->combo) return; // the combo box reports for its list
    if ((code == LBN_SELCHANGE || code == LBN_DBLCLK || code == LBN_SELCANCEL) && !(s->Style() & LBS_NOTIFY))
        return;
    NotifyParent(s->hwnd, code);
}

HWND Owner(const ListState* s) {
    return GetParent(s->ItemWindow());
}

void DeleteItemNotice(ListState* s, int i) {
    const Item& it = s->items[size_t(i)];
    if (!it.data) return;
    HWND owner = Owner(s);
    if (!owner) return;
    // Everything the owner needs is copied into `d` before sending. Its handler may change the
    // items, so `it` must not be used after SendMessage.
    DELETEITEMSTRUCT d{s->combo ? UINT(ODT_COMBOBOX) : UINT(ODT_LISTBOX), UINT(GetDlgCtrlID(s->ItemWindow())),
                       UINT(i), s->ItemWindow(), it.data};
    SendMessage(owner, WM_DELETEITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
}

void MeasureOnce(ListState* s) {
    if (!(s->Style() & LBS_OWNERDRAWFIXED)) return;
    HWND owner = Owner(s);
    if (!owner) return;
    RECT rc;
    GetClientRect(s->hwnd, &rc);
    MEASUREITEMSTRUCT m{s->combo ? UINT(ODT_COMBOBOX) : UINT(ODT_LISTBOX),
                        UINT(GetDlgCtrlID(s->ItemWindow())),
                        0,
                        UINT(rc.right),
                        UINT(s->itemHeight),
                        0};
    SendMessage(owner, WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
    // The current row height went out as the proposal, so an owner that leaves the field untouched
    // keeps it. Answers outside 1 to 255 are ignored, the same range LB_SETITEMHEIGHT accepts.
    if (m.itemHeight > 0 && m.itemHeight <= 255) s->itemHeight = int(m.itemHeight);
}

bool IsSelected(const ListState* s, int i) {
    return s->Multi() ? s->items[size_t(i)].selected : i == s->cur;
}

UINT ItemState(const ListState* s, int i) {
    UINT st = 0;
    if (IsSelected(s, i)) st |= ODS_SELECTED;
    // A drop-down list shows no focus mark, whatever `focused` says.
    if (s->focused && i == s->caret && !s->combo) st |= ODS_FOCUS;
    if (!IsWindowEnabled(s->hwnd)) st |= ODS_DISABLED;
    return st;
}

void DrawPlainRow(ListState* s, HDC dc, int i, const RECT& rc, COLORREF text) {
    COLORREF colour = IsWindowEnabled(s->hwnd) ? text : GetSysColor(COLOR_GRAYTEXT);
    DrawTextRow(dc, rc, s->items[size_t(i)].text, IsSelected(s, i), s->focused && i == s->caret && !s->combo,
                colour);
}

void DrawOwnerRow(ListState* s, HDC dc, int i, const RECT& rc) {
    HWND owner = Owner(s);
    if (!owner) return;
    SendRowDrawItem(owner, dc, s->combo ? ODT_COMBOBOX : ODT_LISTBOX, s->ItemWindow(), i, ItemState(s, i), rc,
                    s->items[size_t(i)].data);
}

void Paint(ListState* s) {
    HWND hwnd = s->hwnd;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    SelectObject(dc, s->font ? s->font : DefaultControlFont());
    // A drop-down list asks the combo box itself for its colours, unlike WM_DRAWITEM, which goes
    // to the combo box's parent.
    HWND parent = s->combo ? s->combo : Owner(s);
    auto brush =
        parent
            ? reinterpret_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                                                   reinterpret_cast<LPARAM>(s->ItemWindow())))
            : nullptr;
    if (!(s = State(hwnd))) return;
    // Read after the parent has answered, since a WM_CTLCOLORLISTBOX handler may set the text
    // colour on this DC.
    COLORREF text = GetTextColor(dc);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
    RECT area = ClientArea(s);
    for (int i = s->top; s && i < s->Count(); ++i) {
        RECT rc = ItemRect(s, i);
        // Rows are visited from top to bottom, so the first one below the area ends the loop,
        // while one that merely misses the update rectangle is skipped.
        if (rc.top >= area.bottom) break;
        RECT hit;
        if (!IntersectRect(&hit, &rc, &ps.rcPaint)) continue;
        if (s->OwnerDraw())
            DrawOwnerRow(s, dc, i, rc);
        else
            DrawPlainRow(s, dc, i, rc, text);
        // The owner may have destroyed the window or changed the items while drawing. A null state
        // ends the loop, and Count() is read afresh on each pass.
        s = State(hwnd);
    }
    EndPaint(hwnd, &ps);
}

// ---- Items -------------------------------------------------------------------------------------

int SortedPosition(const ListState* s, const std::string& text) {
    // Finds the first item that sorts after `text`, so duplicates keep their order of insertion:
    // in "a", "B", "b", "c" a new "b" goes to index 3. The binary search relies on the items being
    // in order already.
    auto it =
        std::upper_bound(s->items.begin(), s->items.end(), text, [](const std::string& t, const Item& i) {
            return cp1252::CompareNoCase(t, i.text) < 0;
        });
    return int(it - s->items.begin());
}

// The string is copied, so the sender's buffer need not outlive the message. A null pointer is
// taken as an empty text.
Item MakeItem(const ListState* s, LPARAM l) {
    Item it;
    if (s->HasStrings())
        it.text = l ? reinterpret_cast<LPCSTR>(l) : "";
    else
        it.data = ULONG_PTR(l);
    return it;
}

LRESULT Insert(ListState* s, int index, Item item) {
    // Index Count() is still valid and appends, as does any negative index; beyond that nothing is
    // inserted.
    if (index > s->Count()) return LB_ERR;
    if (index < 0) index = s->Count();
    s->items.insert(s->items.begin() + index, std::move(item));
    // Keeps `cur` on the same item: with `cur` 2, inserting at 1 moves it to 3. `index` is no
    // longer negative here, so -1 for no selection stays as it is.
    if (s->cur >= index) ++s->cur;
    if (s->caret >= index) ++s->caret;
    Changed(s);
    return index;
}

LRESULT AddString(ListState* s, LPARAM l) {
    Item it = MakeItem(s, l);
    bool sort = (s->Style() & LBS_SORT) && s->HasStrings();
    // LBS_SORT has no effect on a list without strings, as there is no text to compare; -1 makes
    // Insert append.
    int at = sort ? SortedPosition(s, it.text) : -1;
    return Insert(s, at, std::move(it));
}

LRESULT DeleteString(ListState* s, int i) {
    if (!s->Valid(i)) return LB_ERR;
    HWND hwnd = s->hwnd;
    // The owner is told while the item is still in the list. Its handler may destroy the window or
    // remove items itself, so both the state and the index are checked again before erasing.
    DeleteItemNotice(s, i);
    if (!(s = State(hwnd)) || !s->Valid(i)) return LB_ERR;
    s->items.erase(s->items.begin() + i);
    // Deleting the selected item leaves no selection, and deleting one above it moves `cur` along:
    // with `cur` 5, deleting item 2 gives 4.
    if (s->cur == i)
        s->cur = -1;
    else if (s->cur > i)
        --s->cur;
    if (s->caret >= s->Count()) s->caret = s->Count() - 1;
    Changed(s);
    return s->Count();
}

void ResetContent(ListState* s) {
    HWND hwnd = s->hwnd;
    // Each item is announced while the list is still whole, and clearing follows in one step.
    // WM_DESTROY takes this path too.
    for (int i = 0; s && i < s->Count(); ++i) {
        DeleteItemNotice(s, i);
        s = State(hwnd);
    }
    if (!s) return;
    s->items.clear();
    s->cur = s->caret = s->anchor = -1;
    s->top = 0;
    Changed(s);
}

// The message carries no buffer size, so the caller must provide room for the length LB_GETTEXTLEN
// reports plus a terminator. Without strings the raw bytes of the item data are copied instead,
// with no terminator.
LRESULT GetText(const ListState* s, int i, LPSTR buffer) {
    if (!s->Valid(i) || !buffer) return LB_ERR;
    const Item& it = s->items[size_t(i)];
    if (!s->HasStrings()) {
        std::memcpy(buffer, &it.data, sizeof it.data);
        return sizeof it.data;
    }
    std::memcpy(buffer, it.text.c_str(), it.text.size() + 1);
    return LRESULT(it.text.size());
}

// LB_FINDSTRING (prefix) and LB_FINDSTRINGEXACT: from the item after `start` to the end, then
// from the first item up to `start`.
LRESULT Find(const ListState* s, int start, LPARAM l, bool exact) {
    int n = s->Count();
    if (n == 0) return LB_ERR;
    if (start < -1 || start >= n) start = -1;
    std::string key = s->HasStrings() && l ? reinterpret_cast<LPCSTR>(l) : "";
    // Visits each item once and `start` itself last: with 5 items and `start` 2 the order is 3, 4,
    // 0, 1, 2. With `start` -1 it runs from 0 to the end. An item that is the sole match is
    // therefore found again from its own position.
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        const Item& it = s->items[size_t(i)];
        bool match;
        if (!s->HasStrings())
            match = it.data == ULONG_PTR(l);
        else if (exact)
            match = cp1252::CompareNoCase(it.text, key) == 0;
        else
            match = it.text.size() >= key.size() &&
                    cp1252::CompareNoCase(it.text.substr(0, key.size()), key) == 0;
        if (match) return i;
    }
    return LB_ERR;
}

// ---- Selection ---------------------------------------------------------------------------------

void InvalidateItem(ListState* s, int i) {
    // Accepts -1 and stale indexes, so callers can pass `cur`, `caret` or a target without
    // checking.
    if (!s->Valid(i)) return;
    RECT rc = ItemRect(s, i);
    InvalidateRect(s->hwnd, &rc, TRUE);
}

// Selects one item of a single-selection list (or moves the caret and selects only it in a
// multiple-selection list); true when something changed.
bool Select(ListState* s, int i) {
    if (s->Multi()) {
        bool changed = false;
        for (int k = 0; k < s->Count(); ++k) {
            bool want = k == i;
            if (s->items[size_t(k)].selected != want) {
                s->items[size_t(k)].selected = want;
                InvalidateItem(s, k);
                changed = true;
            }
        }
        InvalidateItem(s, s->caret);
        // The caret and anchor move even if every flag was already right. A false result thus
        // means that the set of selected items is unchanged, not that nothing moved.
        s->caret = s->anchor = i;
        InvalidateItem(s, i);
        return changed;
    }
    if (i == s->cur) return false;
    // The old rows have to be invalidated before `cur` and `caret` are overwritten, or the former
    // highlight would stay on screen.
    InvalidateItem(s, s->cur);
    InvalidateItem(s, s->caret);
    s->cur = s->caret = i;
    InvalidateItem(s, i);
    return true;
}

LRESULT SetCurSel(ListState* s, int i) {
    if (s->Multi()) return LB_ERR;
    // Any index outside the list clears the selection and still answers LB_ERR, including the -1 a
    // program passes to clear it on purpose. No notification is sent on either path.
    if (!s->Valid(i)) {
        Select(s, -1);
        return LB_ERR;
    }
    Select(s, i);
    EnsureVisible(s, i);
    return i;
}

LRESULT SetSel(ListState* s, bool on, int i) {
    if (!s->Multi()) return LB_ERR;
    // Index -1 addresses all items at once. The caret and the anchor stay where they are in both
    // forms.
    if (i == -1) {
        for (Item& it : s->items) it.selected = on;
        InvalidateRect(s->hwnd, nullptr, TRUE);
        return LB_OKAY;
    }
    if (!s->Valid(i)) return LB_ERR;
    s->items[size_t(i)].selected = on;
    InvalidateItem(s, i);
    return LB_OKAY;
}

void SelectRange(ListState* s, int from, int to) {
    // The ends may come in either order: 5 and 2 select items 2 to 5. Items outside the range lose
    // their selection.
    if (from > to) std::swap(from, to);
    for (int k = 0; k < s->Count(); ++k) s->items[size_t(k)].selected = k >= from && k <= to;
    InvalidateRect(s->hwnd, nullptr, TRUE);
}

// ---- Input -------------------------------------------------------------------------------------

// A click or drag on row `i`: the selection rules of the list's kind. True when changed.
bool PickWithMouse(ListState* s, int i, WPARAM keys, bool press) {
    DWORD style = s->Style();
    if (!s->Multi()) return Select(s, i);
    if (!press) return false;
    InvalidateItem(s, s->caret);
    // Each press toggles its own row and leaves the others alone.
    if (style & LBS_MULTIPLESEL) {
        s->items[size_t(i)].selected = !s->items[size_t(i)].selected;
        s->caret = i;
        InvalidateItem(s, i);
        return true;
    }
    // The anchor stays put, so a further Shift click measures from the same row: after anchor 3,
    // clicking 6 selects 3 to 6 and then clicking 1 selects 1 to 3.
    if ((keys & MK_SHIFT) && s->Valid(s->anchor)) {
        SelectRange(s, s->anchor, i);
        s->caret = i;
        return true;
    }
    // Toggles one row and makes it the anchor for the next Shift click.
    if (keys & MK_CONTROL) {
        s->items[size_t(i)].selected = !s->items[size_t(i)].selected;
        s->caret = s->anchor = i;
        InvalidateItem(s, i);
        return true;
    }
    return Select(s, i) || true;
}

void OnButtonDown(ListState* s, WPARAM keys, LPARAM l) {
    HWND hwnd = s->hwnd;
    // A drop-down list does not take the focus. For a plain list SetFocus sends notifications to
    // the parent, which is why the state is fetched again afterwards.
    if (!s->combo && GetFocus() != hwnd) SetFocus(hwnd);
    if (!(s = State(hwnd))) return;
    RECT area = ClientArea(s);
    POINT pt{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    // A press outside the rows dismisses the drop-down list. The combo box may react in any way,
    // so `s` is not touched after the event.
    if (s->combo && !PtInRect(&area, pt)) {
        OnComboListEvent(s->combo, ComboListEvent::Cancel, -1);
        return;
    }
    int i = ItemAt(s, pt.y);
    // Tracking starts even when the press lands below the last item, where `i` is -1 and nothing
    // is picked. A drag can then still move onto a row.
    s->tracking = true;
    SetCapture(hwnd);
    if (s->Valid(i)) PickWithMouse(s, i, keys, true);
}

void OnMouseMove(ListState* s, LPARAM l) {
    // An open drop-down list follows the pointer without a button held; a plain list follows it
    // during a drag. Outside the row area the last selection stays.
    if (!s->tracking && !s->open) return;
    RECT area = ClientArea(s);
    POINT pt{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    if (!PtInRect(&area, pt)) return;
    int i = ItemAt(s, pt.y);
    if (s->Valid(i) && !s->Multi()) Select(s, i);
}

void OnButtonUp(ListState* s, LPARAM l) {
    if (s->combo && s->open) {
        RECT area = ClientArea(s);
        POINT pt{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        int i = PtInRect(&area, pt) ? ItemAt(s, pt.y) : -1;
        s->tracking = false;
        // A release outside the rows leaves the list open, as after the click that opened it.
        if (s->Valid(i)) OnComboListEvent(s->combo, ComboListEvent::Pick, i);
        return;
    }
    if (!s->tracking) return;
    // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED clears it as well. LBN_SELCHANGE is
    // sent once at the end of the click or drag, not for each row passed, and does not depend on
    // whether the selection differs.
    s->tracking = false;
    HWND hwnd = s->hwnd;
    if (GetCapture() == hwnd) ReleaseCapture();
    if ((s = State(hwnd))) Notify(s, LBN_SELCHANGE);
}

// Expects a list with at least one item; OnKeyDown sees to that. Without a current row (-1), the
// up and down keys both lead to row 0.
int KeyTarget(const ListState* s, WPARAM vk) {
    int from = s->Multi() ? s->caret : s->cur;
    int page = RowsPerPage(s);
    switch (vk) {
    case VK_UP:
    case VK_LEFT:
        return std::max(0, from - 1);
    case VK_DOWN:
    case VK_RIGHT:
        return from < 0 ? 0 : std::min(s->Count() - 1, from + 1);
    case VK_PRIOR:
        // Paging keeps one row in common: at 6 rows per page, page down goes from row 2 to 7 and
        // page up from 7 back to 2.
        return std::max(0, from - page + 1);
    case VK_NEXT:
        return std::min(s->Count() - 1, std::max(0, from) + page - 1);
    case VK_HOME:
        return 0;
    case VK_END:
        return s->Count() - 1;
    }
    // Any negative value would do for a key that does not move the selection; OnKeyDown drops it.
    return -2;
}

void MoveByKey(ListState* s, int target) {
    HWND hwnd = s->hwnd;
    bool changed;
    // With LBS_MULTIPLESEL the keys move the focus row alone, so nothing is reported. The space
    // bar, handled in OnChar, does the toggling.
    if (s->Multi() && (s->Style() & LBS_MULTIPLESEL)) {
        InvalidateItem(s, s->caret);
        s->caret = target;
        InvalidateItem(s, target);
        changed = false;
    } else if (s->Multi() && (GetKeyState(VK_SHIFT) & 0x8000) && s->Valid(s->anchor)) {
        SelectRange(s, s->anchor, target);
        s->caret = target;
        changed = true;
    } else {
        changed = Select(s, target);
    }
    // Scrolling comes before the event, because the receiver may destroy the list.
    EnsureVisible(s, target);
    if (changed && (s = State(hwnd))) {
        if (s->combo)
            OnComboListEvent(s->combo, ComboListEvent::Moved, target);
        else
            Notify(s, LBN_SELCHANGE);
    }
}

void OnKeyDown(ListState* s, WPARAM vk) {
    if (s->Count() == 0) return;
    int target = KeyTarget(s, vk);
    if (target >= 0) MoveByKey(s, target);
}

// Type-ahead: the next item after the current one whose text begins with the typed letter.
void OnChar(ListState* s, WPARAM ch) {
    if (!s->HasStrings() || s->Count() == 0) return;
    // Here the space toggles the focus row and does not reach the text search below.
    if (ch == ' ' && (s->Style() & LBS_MULTIPLESEL) && s->Valid(s->caret)) {
        s->items[size_t(s->caret)].selected = !s->items[size_t(s->caret)].selected;
        InvalidateItem(s, s->caret);
        Notify(s, LBN_SELCHANGE);
        return;
    }
    // Enter, Tab, Escape and other control characters also arrive as WM_CHAR and must not start a
    // search.
    if (ch < 0x20) return;
    char key[2] = {char(ch), 0};
    // The search begins after the current row and wraps around, so pressing the same letter again
    // steps through the items that begin with it.
    LRESULT i = Find(s, s->Multi() ? s->caret : s->cur, reinterpret_cast<LPARAM>(key), false);
    if (i != LB_ERR) MoveByKey(s, int(i));
}

void OnVScroll(ListState* s, WPARAM w) {
    int page = RowsPerPage(s);
    switch (LOWORD(w)) {
    case SB_LINEUP:
        // The arithmetic here may leave the valid range in either direction; SetTop clamps it.
        SetTop(s, s->top - 1);
        break;
    case SB_LINEDOWN:
        SetTop(s, s->top + 1);
        break;
    case SB_PAGEUP:
        SetTop(s, s->top - page);
        break;
    case SB_PAGEDOWN:
        SetTop(s, s->top + page);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        SetTop(s, short(HIWORD(w)));
        break;
    case SB_TOP:
        SetTop(s, 0);
        break;
    case SB_BOTTOM:
        SetTop(s, MaxTop(s));
        break;
    }
}

// ---- Creation ----------------------------------------------------------------------------------

void CreateScrollBar(ListState* s) {
    if (!(s->Style() & WS_VSCROLL)) return;
    WindowRecord* rec = Lookup(s->hwnd);
    s->bar = new QScrollBar(Qt::Vertical, rec->client);
    s->bar->setFocusPolicy(Qt::NoFocus);
    s->bar->setSingleStep(1);
    // The handler captures the window handle, not the state pointer, so each move of the bar goes
    // through ListProc and finds the state anew.
    QObject::connect(s->bar, &QScrollBar::valueChanged, s->bar, [h = s->hwnd](int v) {
        SendMessage(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, WORD(v)), 0);
    });
    s->bar->hide();
}

LRESULT OnCreate(HWND hwnd, const CREATESTRUCT* cs) {
    auto* s = new ListState;
    s->hwnd = hwnd;
    // Stored before any step that sends messages, since those that come back to ListProc look the
    // state up in this slot. `combo` likewise has to be set before MeasureOnce, which derives the
    // owner from it.
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(s));
    if (cs->style & LBS_COMBOBOX) s->combo = static_cast<HWND>(cs->lpCreateParams);
    s->itemHeight = FontRowHeight(nullptr);
    CreateScrollBar(s);
    MeasureOnce(s);
    // The owner's WM_MEASUREITEM handler ran in between. Fitting comes after it because it depends
    // on the final row height.
    if ((s = State(hwnd))) {
        FitIntegralHeight(s);
        UpdateScrollBar(s);
    }
    return 0;
}

LRESULT OnNcCalcSize(HWND hwnd, WPARAM w, LPARAM l) {
    LRESULT r = DefWindowProc(hwnd, WM_NCCALCSIZE, w, l);
    DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    if (!(style & WS_VSCROLL) || !l) return r;
    // The list shows its own scroll bar inside the client area.
    RECT* rc = w ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0] : reinterpret_cast<RECT*>(l);
    // DefWindowProc has set aside a strip for the system scroll bar; widening the rectangle by the
    // same width gives it back to the client area.
    rc->right += GetSystemMetrics(SM_CXVSCROLL);
    return r;
}

// ---- Messages ----------------------------------------------------------------------------------

LRESULT ItemMessage(ListState* s, UINT m, WPARAM w, LPARAM l) {
    int i = int(w);
    switch (m) {
    case LB_ADDSTRING:
        return AddString(s, l);
    case LB_INSERTSTRING:
        return Insert(s, i, MakeItem(s, l));
    case LB_DELETESTRING:
        return DeleteString(s, i);
    case LB_RESETCONTENT:
        ResetContent(s);
        return 0;
    case LB_GETCOUNT:
        return s->Count();
    case LB_SETCURSEL:
        return SetCurSel(s, i);
    case LB_GETCURSEL:
        return s->Multi() ? s->caret : s->cur;
    case LB_GETTEXT:
        return GetText(s, i, reinterpret_cast<LPSTR>(l));
    case LB_GETTEXTLEN:
        if (!s->Valid(i)) return LB_ERR;
        return s->HasStrings() ? LRESULT(s->items[size_t(i)].text.size()) : LRESULT(sizeof(ULONG_PTR));
    case LB_SETITEMDATA:
        if (!s->Valid(i)) return LB_ERR;
        s->items[size_t(i)].data = ULONG_PTR(l);
        return TRUE;
    case LB_GETITEMDATA:
        return s->Valid(i) ? LRESULT(s->items[size_t(i)].data) : LB_ERR;
    case LB_FINDSTRING:
        return Find(s, i, l, false);
    case LB_FINDSTRINGEXACT:
        return Find(s, i, l, true);
    case LB_SELECTSTRING: {
        LRESULT f = Find(s, i, l, false);
        // A multiple-selection list gets the index of the match, but its selection stays as it
        // was.
        if (f != LB_ERR && !s->Multi()) SetCurSel(s, int(f));
        return f;
    }
    }
    return LB_ERR;
}

LRESULT ViewMessage(ListState* s, UINT m, WPARAM w, LPARAM l) {
    int i = int(w);
    switch (m) {
    case LB_SETITEMHEIGHT:
        if (LOWORD(l) == 0 || LOWORD(l) > 255) return LB_ERR;
        s->itemHeight = LOWORD(l);
        FitIntegralHeight(s);
        Changed(s);
        return 0;
    case LB_GETITEMHEIGHT:
        return s->itemHeight;
    case LB_GETITEMRECT:
        if (!s->Valid(i) || !l) return LB_ERR;
        *reinterpret_cast<RECT*>(l) = ItemRect(s, i);
        return 1;
    case LB_SETTOPINDEX:
        // An empty list has no valid index, yet 0 is accepted as its top.
        if (!s->Valid(i) && !(i == 0 && s->Count() == 0)) return LB_ERR;
        SetTop(s, i);
        return 0;
    case LB_GETTOPINDEX:
        return s->top;
    case LB_ITEMFROMPOINT: {
        POINT pt{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        RECT area = ClientArea(s);
        int row = s->top + std::max(0, int(pt.y)) / std::max(1, s->itemHeight);
        bool outside = !PtInRect(&area, pt) || row >= s->Count();
        // The answer names an existing row even for a point outside: with 3 items, `top` 0 and
        // 16-pixel rows, y 100 computes row 6, which becomes 2 with the high word set to 1. An
        // empty list gives row 0, also marked as outside.
        row = std::clamp(row, 0, std::max(0, s->Count() - 1));
        return MAKELRESULT(WORD(row), WORD(outside ? 1 : 0));
    }
    case LB_SETSEL:
        return SetSel(s, w != 0, int(l));
    case LB_GETSEL:
        return s->Valid(i) ? (IsSelected(s, i) ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT:
        if (!s->Multi()) return LB_ERR;
        return std::count_if(s->items.begin(), s->items.end(), [](const Item& it) { return it.selected; });
    case LB_GETSELITEMS: {
        if (!s->Multi()) return LB_ERR;
        auto* out = reinterpret_cast<int*>(l);
        int n = 0;
        // `w` is the number of entries the caller's array can hold; further selected items are
        // left out of both the array and the count.
        for (int k = 0; k < s->Count() && n < int(w); ++k)
            if (s->items[size_t(k)].selected) out[n++] = k;
        return n;
    }
    case LB_SETCARETINDEX:
        if (!s->Valid(i)) return LB_ERR;
        InvalidateItem(s, s->caret);
        s->caret = i;
        InvalidateItem(s, i);
        EnsureVisible(s, i);
        return 0;
    case LB_GETCARETINDEX:
        return s->Multi() ? s->caret : s->cur;
    }
    return ItemMessage(s, m, w, l);
}

LRESULT WindowMessage(ListState* s, UINT m, WPARAM w, LPARAM l) {
    HWND hwnd = s->hwnd;
    switch (m) {
    case WM_PAINT:
        Paint(s);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased, since Paint fills the whole client area itself.
        return 1;
    case WM_SIZE:
        Changed(s);
        return 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(w);
        // Owner-drawn rows keep the height the owner gave; others follow the font, and Changed
        // then adapts the page and the bar.
        if (!s->OwnerDraw()) s->itemHeight = FontRowHeight(s->font);
        Changed(s);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SETFOCUS:
        s->focused = true;
        InvalidateItem(s, s->caret);
        Notify(s, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        InvalidateItem(s, s->caret);
        Notify(s, LBN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
        OnButtonDown(s, w, l);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(s, l);
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(s, l);
        return 0;
    case WM_LBUTTONDBLCLK:
        // With CS_DBLCLKS the second press arrives as this message instead of WM_LBUTTONDOWN.
        // `tracking` stays false, so the release after it sends no further LBN_SELCHANGE.
        if (!s->combo) Notify(s, LBN_DBLCLK);
        return 0;
    case WM_CAPTURECHANGED:
        // Once the capture is lost, the release may go elsewhere; ending the drag here stops later
        // mouse moves from changing the selection.
        s->tracking = false;
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(s, w);
        return 0;
    case WM_CHAR:
        OnChar(s, w);
        return 0;
    case WM_VSCROLL:
        OnVScroll(s, w);
        return 0;
    case WM_MOUSEWHEEL:
        // One full notch scrolls 3 rows, and multiplying first keeps fractions usable: a delta of
        // 40 gives one row, where 40 / 120 alone would give 0.
        SetTop(s, s->top - 3 * GET_WHEEL_DELTA_WPARAM(w) / WHEEL_DELTA);
        return 0;
    case WM_MOUSEACTIVATE:
        return s->combo ? 3 /* MA_NOACTIVATE */ : DefWindowProc(hwnd, m, w, l);
    case WM_ACTIVATE:
        return s->combo ? 0 : DefWindowProc(hwnd, m, w, l);
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    // List messages go to ViewMessage, which hands what it does not know to ItemMessage; a number
    // in this range that neither handles answers LB_ERR.
    if (m >= LB_ADDSTRING && m <= LB_ITEMFROMPOINT) return ViewMessage(s, m, w, l);
    return DefWindowProc(hwnd, m, w, l);
}

LRESULT CALLBACK ListProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CREATE) return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCT*>(l));
    // Handled ahead of the state lookup because this message also arrives before WM_CREATE, when
    // no state exists yet.
    if (m == WM_NCCALCSIZE) return OnNcCalcSize(hwnd, w, l);
    ListState* s = State(hwnd);
    if (!s) return DefWindowProc(hwnd, m, w, l);
    if (m == WM_DESTROY) {
        // The items are announced here, while the window and its state are still usable; the state
        // itself goes with WM_NCDESTROY.
        ResetContent(s);
        return 0;
    }
    if (m == WM_NCDESTROY) {
        // The slot is emptied before the delete, so a later lookup gives null and the message
        // falls to DefWindowProc.
        SetWindowLongPtr(hwnd, 0, 0);
        delete s;
        return 0;
    }
    return WindowMessage(s, m, w, l);
}

} // namespace

void SetComboListOpen(HWND list, bool open) {
    if (ListState* s = State(list)) {
        s->open = open;
        // A press left over from the previous showing must not count as a drag in this one.
        s->tracking = false;
        if (open) EnsureVisible(s, s->cur);
    }
}

void RegisterListBoxClass() {
    RegisterControlClass("ListBox", ListProc, CS_DBLCLKS);
    // Both classes share ListProc; a drop-down list is told apart by the LBS_COMBOBOX style, with
    // its combo box passed as the creation parameter.
    RegisterControlClass(kComboListClass, ListProc, CS_DBLCLKS | CS_SAVEBITS);
}

} // namespace platform::win::controls
