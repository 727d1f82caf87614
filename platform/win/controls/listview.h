// The state of a "SysListView32" window, shared by the files of the list view
// (listview.cpp: window procedure and messages; listview_items.cpp: items, columns, states and
// sorting; listview_view.cpp: geometry, scrolling and painting; listview_input.cpp: mouse and
// keys). Only the report view is built: the program shows every list as a report.
//
// Invariants:
//  1. Rows are 0 .. Count()-1. A normal list owns one Item per row; an owner-data list
//     (LVS_OWNERDATA) owns none: it keeps only the count and the states of rows whose state is
//     not 0 (`odStates`), and asks the parent for texts, images and check states through
//     LVN_GETDISPINFO, only for rows it shows or is asked about.
//  2. At most one row carries LVIS_FOCUSED and `focus` names it (-1 none); `mark` is the
//     selection mark that shift-selection extends from. Both are -1 or below Count().
//  3. Every state change of a single row goes through ChangeState: LVN_ITEMCHANGING first (normal
//     lists; a non-zero answer refuses it), LVN_ITEMCHANGED after, with old and new state.
//  4. `top` (first row shown) lies in 0 .. max(0, Count() - PageRows()); `scrollX` in
//     0 .. max(0, TotalWidth() - client width). The header window sits at x = -scrollX, so
//     header and row coordinates agree.
//  5. `generation` changes whenever rows are inserted or removed; a sort that sees it change
//     under its comparator gives up instead of applying a stale order.
//  6. Texts asked for while painting are kept for the rest of that paint only, so one paint asks
//     once per shown cell.
//  7. While redraw is off (WM_SETREDRAW), row changes neither lay out the scroll bars nor
//     invalidate: they set `layoutPending`, and the scroll bars and the whole client area are
//     settled once, when redraw comes back on or before any message that reads geometry.
//  8. `life` lives exactly as long as the state: a caller that may see the window destroyed
//     under it (the sort's comparator) watches it instead of looking the handle up again.
#pragma once

#include "platform/win/gdi/gdi.h"
#include "platform/win/winuser.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::win::lv {

// What a sub-item has besides its text; rows whose sub-items are plain texts have none.
struct SubItem {
    bool callback = false;
    int image = -1;
    bool imageCallback = false;
};

// A row. Its cell texts lie in one buffer, so a row costs one allocation for all of them: cell k
// (0 is the item's own text) is the k-th NUL-terminated run of `cells`; cells past the end are
// empty. Texts never hold a NUL (they arrive as C strings).
struct Item {
    std::string cells;
    bool textCallback = false;
    int image = 0;
    bool imageCallback = false;
    UINT state = 0;
    LPARAM lParam = 0;
    int indent = 0;
    std::vector<SubItem> sub; // sub-item k at sub[k - 1]; may end before the last cell

    std::string_view Text(int cell) const;
    void SetText(int cell, std::string_view text);
    // Removes cell `cell`; the later ones move down one place.
    void EraseText(int cell);
};

struct Column {
    int fmt = LVCFMT_LEFT;
    int width = 0;
    std::string text;
    int subItem = 0;
    int image = -1;
};

// What a cell shows: for owner-data rows and callback texts it comes from LVN_GETDISPINFO.
struct Cell {
    std::string text;
    int image = -1;
    UINT stateImage = 0; // LVIS_STATEIMAGEMASK bits (column 0)
};

struct ListView {
    HWND hwnd = nullptr;
    HWND header = nullptr;
    DWORD exStyle = 0;
    std::vector<std::unique_ptr<Item>> items;
    int odCount = 0;
    std::map<int, UINT> odStates;
    std::vector<Column> columns;
    HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
    HFONT font = nullptr;
    COLORREF bkColor = 0, textColor = 0, textBkColor = 0;
    int top = 0;
    int scrollX = 0;
    int rowHeight = 0; // 0 = measure again
    int focus = -1;
    int mark = -1;
    unsigned generation = 0;
    bool inPaint = false;
    bool redrawOff = false;
    bool layoutPending = false;
    std::shared_ptr<char> life = std::make_shared<char>();
    std::unordered_map<unsigned long long, Cell> paintCache;
    bool scrollBarsBusy = false;
    // Mouse: the row a left press started on (NM_CLICK follows the release).
    bool leftPressed = false;
    bool rightPressed = false;
    // Type-ahead.
    std::string search;
    DWORD searchTime = 0;

    DWORD Style() const { return DWORD(GetWindowLong(hwnd, GWL_STYLE)); }
    bool OwnerData() const { return Style() & LVS_OWNERDATA; }
    bool OwnerDraw() const { return Style() & LVS_OWNERDRAWFIXED; }
    bool SingleSel() const { return Style() & LVS_SINGLESEL; }
    bool CheckBoxes() const { return exStyle & LVS_EX_CHECKBOXES; }
    int Count() const { return OwnerData() ? odCount : int(items.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }
};

ListView* StateOf(HWND hwnd);

// ---- Notifications (listview.cpp) -------------------------------------------------------------
LRESULT SendNotify(ListView& lv, UINT code, NMHDR* nm);
LRESULT NotifyListView(ListView& lv, UINT code, int item, int subItem = 0, UINT newState = 0,
                       UINT oldState = 0, UINT changed = 0);
// Re-finds the state after a notification: the parent may have destroyed the window.
inline ListView* Alive(HWND hwnd) {
    return StateOf(hwnd);
}

// Rows first..last changed (their number too when `count`): scroll bars and invalidation now, or
// once later while redraw is off (invariant 7).
void RowsChanged(ListView& lv, int first, int last, bool count);
// The deferred scroll bars and invalidation of invariant 7, when any are pending.
void SettleLayout(ListView& lv);

// ---- Items, columns, states (listview_items.cpp) -----------------------------------------------
UINT GetState(const ListView& lv, int i);
// Changes the bits of `mask` of row i to `state` with notifications (invariant 3); false when
// refused or the row is gone. The list may have been destroyed when it returns: callers re-find
// the state with Alive().
bool ChangeState(HWND hwnd, int i, UINT state, UINT mask);
// Applies to every row (LVM_SETITEMSTATE with -1).
void ChangeAllStates(HWND hwnd, UINT state, UINT mask);
void DeselectAllExcept(HWND hwnd, int keep);
// Selects rows from..to (inclusive, any order) and deselects the others.
void SelectRange(HWND hwnd, int from, int to);
int InsertItem(ListView& lv, const LVITEMA& in);
bool DeleteItem(HWND hwnd, int i);
bool DeleteAllItems(HWND hwnd);
bool SetItem(ListView& lv, const LVITEMA& in);
bool SetRowTexts(ListView& lv, int i, const LVROWTEXTSA& in);
bool GetItem(ListView& lv, LVITEMA& out);
int GetItemText(ListView& lv, int i, LVITEMA& out);
int GetNextItem(const ListView& lv, int start, UINT flags);
int FindItem(ListView& lv, int start, const LVFINDINFOA& info);
int SelectedCount(const ListView& lv);
void SetItemCount(ListView& lv, int count, DWORD flags);
bool SortItems(HWND hwnd, PFNLVCOMPARE compare, LPARAM param, bool byIndex);
Cell GetCell(ListView& lv, int i, int subItem);
int InsertColumn(ListView& lv, int index, const LVCOLUMNA& in);
bool SetColumn(ListView& lv, int index, const LVCOLUMNA& in);
bool GetColumn(const ListView& lv, int index, LVCOLUMNA& out);
bool DeleteColumn(ListView& lv, int index);
bool SetColumnWidth(ListView& lv, int index, int width);
void SetExtendedStyle(ListView& lv, DWORD mask, DWORD style);
int ColumnOfSubItem(const ListView& lv, int subItem);

// ---- Geometry, scrolling and painting (listview_view.cpp) -------------------------------------
HFONT FontOf(const ListView& lv);
int RowHeight(ListView& lv);
void MeasureOwnerDrawRows(ListView& lv);
int HeaderHeight(const ListView& lv);
int PageRows(ListView& lv);
int TotalWidth(const ListView& lv);
int ColumnLeft(const ListView& lv, int column);
RECT ClientRect(const ListView& lv);
bool ItemRect(ListView& lv, int i, int code, RECT* out);
bool SubItemRect(ListView& lv, int i, int subItem, int code, RECT* out);
int HitTest(ListView& lv, LVHITTESTINFO& info, bool subItems);
void Layout(ListView& lv);
void UpdateScrollBars(ListView& lv);
void SetTop(ListView& lv, int top);
void SetScrollX(ListView& lv, int x);
bool EnsureVisible(ListView& lv, int i, bool partialOk);
void InvalidateRow(ListView& lv, int i);
void InvalidateRows(ListView& lv, int first, int last);
void Paint(ListView& lv, HDC dc, const RECT& update);
void EraseBackground(ListView& lv, HDC dc);
int StringWidth(ListView& lv, const char* text);

// ---- Mouse and keys (listview_input.cpp) -------------------------------------------------------
void OnButtonDown(HWND hwnd, bool right, bool dblClick, WPARAM keys, POINT pt);
void OnButtonUp(HWND hwnd, bool right, WPARAM keys, POINT pt);
void OnKeyDown(HWND hwnd, int vk);
void OnChar(HWND hwnd, char ch);
void OnScroll(ListView& lv, bool vertical, int code);

} // namespace platform::win::lv
