// Rows, columns and states of the list view (invariants in listview.h), and its sort: a stable
// merge sort over a snapshot of the rows, so that any comparator, however inconsistent, ends
// after n log n calls with every row in place exactly once.
#include "platform/sys/codepage.h"
#include "platform/win/controls/listview.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace platform::win::lv {
namespace {

// Size of the buffer GetCell lends to a display-info handler, terminator included: at most 259
// characters of an answer are kept, even when the handler returns a longer string of its own.
constexpr int kDispTextMax = 260;

// The callback marker is a special pointer value, not the address of a string, so it is compared
// as a pointer and has to be ruled out before anything reads or writes through the text.
bool IsCallbackText(LPCSTR text) {
    return text == LPSTR_TEXTCALLBACKA;
}

// `size` counts the terminator: "Hello" into a buffer of 5 gives "Hell" and a zero. A null buffer,
// the callback marker or a size of zero or less leaves the caller's memory untouched.
void CopyOut(const std::string& text, LPSTR buffer, int size) {
    if (!buffer || IsCallbackText(buffer) || size <= 0) return;
    size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

// Sub-item 0 is the row itself and has no entry, so sub-item n lives at sub[n - 1]. With `create`,
// asking for sub-item 3 of a row without entries makes three. The pointer lasts only until `sub`
// is resized or erased from.
SubItem* SubOf(Item& item, int subItem, bool create) {
    if (subItem <= 0) return nullptr;
    if (size_t(subItem) > item.sub.size()) {
        if (!create) return nullptr;
        item.sub.resize(size_t(subItem));
    }
    return &item.sub[size_t(subItem) - 1];
}

// With owner data the map is sparse: a row without an entry has state 0, so storing 0 removes the
// entry. Memory then follows the number of rows with a state, not the row count. The caller checks
// that `i` is valid.
void StoreState(ListView& lv, int i, UINT state) {
    if (lv.OwnerData()) {
        if (state)
            lv.odStates[i] = state;
        else
            lv.odStates.erase(i);
    } else {
        lv.items[size_t(i)]->state = state;
    }
}

// The callback marker and null both store an empty text; only the marker sets the callback flag,
// which makes GetCell ask the parent. An entry is created only when that flag has to be kept.
void SetSubItemText(Item& item, int subItem, LPCSTR text) {
    const bool callback = IsCallbackText(text);
    // A plain text needs no sub-item entry; one that exists keeps its image.
    if (SubItem* sub = SubOf(item, subItem, callback)) sub->callback = callback;
    item.SetText(subItem, (!callback && text) ? text : "");
}

// Gives 0 for owner data, which stores no row values, and for row -1, which the notifications
// covering all rows pass.
LPARAM ParamOf(const ListView& lv, int i) {
    return lv.OwnerData() || !lv.Valid(i) ? 0 : lv.items[size_t(i)]->lParam;
}

// The result matters for LVN_ITEMCHANGING alone, where nonzero refuses the change. The handler
// runs inside this call and may destroy the window, so callers that go on look the list up again.
LRESULT NotifyChange(ListView& lv, UINT code, int i, UINT newState, UINT oldState) {
    NMLISTVIEW nm{};
    nm.iItem = i;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = LVIF_STATE;
    nm.lParam = ParamOf(lv, i);
    return SendNotify(lv, code, &nm.hdr);
}

// Shifts the focus and mark indexes when rows are inserted (+1) or removed (-1) at `at`.
void ShiftIndexes(ListView& lv, int at, int delta) {
    // With the focus at 5, inserting at 5 or before makes it 6, deleting row 2 makes it 4, and
    // deleting row 5 itself leaves -1. No neighbour takes over the focus.
    for (int* idx : {&lv.focus, &lv.mark}) {
        if (*idx < 0) continue;
        if (delta < 0 && *idx == at)
            *idx = -1;
        else if (*idx >= at)
            *idx += delta;
    }
}

// Each requested state has to be present, not just one of them. Flags without a state bit give
// want = 0, which matches every row.
bool MatchesFlags(UINT state, UINT flags) {
    UINT want = 0;
    if (flags & LVNI_FOCUSED) want |= LVIS_FOCUSED;
    if (flags & LVNI_SELECTED) want |= LVIS_SELECTED;
    if (flags & LVNI_CUT) want |= LVIS_CUT;
    if (flags & LVNI_DROPHILITED) want |= LVIS_DROPHILITED;
    return (state & want) == want;
}

bool TextMatches(const std::string& text, const LVFINDINFOA& info) {
    std::string_view want(info.psz ? info.psz : "");
    // Both flags compare the start of the text only, ignoring case: "rep" finds "Report" but not
    // "My report". An empty search text matches any row here.
    if (info.flags & (LVFI_PARTIAL | LVFI_SUBSTRING)) {
        if (text.size() < want.size()) return false;
        return cp1252::CompareNoCase(std::string_view(text).substr(0, want.size()), want) == 0;
    }
    return cp1252::CompareNoCase(text, want) == 0;
}

} // namespace

namespace {

// Where cell `cell` begins in `cells`; npos when the buffer ends before it.
size_t CellStart(const std::string& cells, int cell) {
    // Each cell ends with its own zero byte. In "ab\0c\0" cell 0 starts at 0 and cell 1 at 3; cell
    // 2 would start at 5, which is the size, so it counts as absent.
    size_t at = 0;
    for (int k = 0; k < cell; ++k) {
        const size_t end = cells.find('\0', at);
        if (end == std::string::npos) return std::string::npos;
        at = end + 1;
    }
    return at < cells.size() ? at : std::string::npos;
}

} // namespace

// The view points into `cells`, so any later SetText or EraseText on this item can invalidate it.
// Absent cells read as empty.
std::string_view Item::Text(int cell) const {
    const size_t at = CellStart(cells, cell);
    if (at == std::string::npos) return {};
    return std::string_view(cells).substr(at, cells.find('\0', at) - at);
}

// Texts must not contain a zero byte: it would end the cell early and renumber the cells behind
// it.
void Item::SetText(int cell, std::string_view text) {
    size_t at = CellStart(cells, cell);
    if (at == std::string::npos) {
        if (text.empty()) return; // cells past the end read as empty already
        // Counting terminators gives the number of cells present, which cannot exceed `cell` here,
        // so the subtraction does not wrap. Writing "x" to cell 3 of "ab\0" appends two empty
        // cells first and gives "ab\0\0\0x\0".
        size_t have = 0;
        for (char c : cells) have += c == '\0';
        cells.append(size_t(cell) - have, '\0');
        cells.append(text);
        cells.push_back('\0');
        return;
    }
    const size_t end = cells.find('\0', at);
    // Only the characters before the terminator are replaced, so the cells behind it keep their
    // numbers, even when the new text is empty.
    cells.replace(at, end - at, text);
}

void Item::EraseText(int cell) {
    const size_t at = CellStart(cells, cell);
    // The + 1 takes the terminator as well, which moves each later cell down one number. SetText
    // with an empty text would leave an empty cell in place instead.
    if (at != std::string::npos) cells.erase(at, cells.find('\0', at) - at + 1);
}

UINT GetState(const ListView& lv, int i) {
    if (!lv.Valid(i)) return 0;
    if (lv.OwnerData()) {
        auto it = lv.odStates.find(i);
        return it == lv.odStates.end() ? 0 : it->second;
    }
    return lv.items[size_t(i)]->state;
}

// Only the bits in `mask` change. False means an invalid row, a refused change or a destroyed
// window; a change that alters nothing succeeds without a notification.
bool ChangeState(HWND hwnd, int i, UINT state, UINT mask) {
    ListView* lv = Alive(hwnd);
    if (!lv || !lv->Valid(i)) return false;
    UINT old = GetState(*lv, i);
    // With old = focused, state = selected and a mask of both, the result is selected only: the
    // mask clears both bits, then `state` sets its own.
    UINT now = (old & ~mask) | (state & mask);
    if (now == old) return true;
    // Only stored rows can refuse a change; owner-data rows get just the notification afterwards.
    if (!lv->OwnerData() && NotifyChange(*lv, LVN_ITEMCHANGING, i, now, old)) return false;
    if (!(lv = Alive(hwnd))) return false;
    // One row at most holds the focus, so the previous one gives it up first, through its own pair
    // of notifications. If that row refuses, this change fails too.
    if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED) && lv->focus >= 0 && lv->focus != i) {
        if (!ChangeState(hwnd, lv->focus, 0, LVIS_FOCUSED)) return false;
        if (!(lv = Alive(hwnd))) return false;
    }
    if (!lv->Valid(i)) return false;
    // The handlers called above may have deleted rows or changed this one's state, so row and
    // state are read afresh. Storing the earlier `now` would undo what a handler did.
    old = GetState(*lv, i);
    now = (old & ~mask) | (state & mask);
    StoreState(*lv, i, now);
    // lv->focus mirrors the focused bit and has to be updated before LVN_ITEMCHANGED, whose
    // handler may query the list.
    if (now & LVIS_FOCUSED)
        lv->focus = i;
    else if (lv->focus == i)
        lv->focus = -1;
    InvalidateRow(*lv, i);
    NotifyChange(*lv, LVN_ITEMCHANGED, i, now, old);
    return true;
}

void ChangeAllStates(HWND hwnd, UINT state, UINT mask) {
    ListView* lv = Alive(hwnd);
    if (!lv) return;
    if (!lv->OwnerData()) {
        // Every row goes through ChangeState and its handlers, so the window and the row count are
        // checked again at each step. A row that refuses is skipped and the loop goes on.
        for (int i = 0; (lv = Alive(hwnd)) && i < lv->Count(); ++i) ChangeState(hwnd, i, state, mask);
        return;
    }
    // Owner data: one change for all rows, reported as row -1.
    mask &= ~UINT(LVIS_FOCUSED);
    // Collects the earlier states of all rows, because the single notification can report only
    // their union.
    UINT oldAny = 0;
    // Setting a bit has to visit every row and gives each an entry. Clearing needs only the rows
    // already in the map, since the others have state 0.
    if (state & mask) {
        for (int i = 0; i < lv->odCount; ++i) {
            UINT old = GetState(*lv, i);
            oldAny |= old;
            StoreState(*lv, i, (old & ~mask) | (state & mask));
        }
    } else {
        for (auto it = lv->odStates.begin(); it != lv->odStates.end();) {
            oldAny |= it->second;
            it->second &= ~mask;
            // Entries that reach 0 are dropped to keep the map sparse; erase returns the next
            // position, so the walk stays valid.
            it = it->second ? std::next(it) : lv->odStates.erase(it);
        }
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyChange(*lv, LVN_ITEMCHANGED, -1, state & mask, oldAny & mask);
}

// Passing -1 as `keep` deselects everything, as no row has that index.
void DeselectAllExcept(HWND hwnd, int keep) {
    ListView* lv = Alive(hwnd);
    if (!lv) return;
    if (lv->OwnerData()) {
        // Looks before changing anything, so that owner data sends no notification and repaints
        // nothing when no other row was selected.
        bool others = false;
        for (auto& [i, st] : lv->odStates) others |= (i != keep && (st & LVIS_SELECTED));
        if (!others) return;
        for (auto it = lv->odStates.begin(); it != lv->odStates.end();) {
            if (it->first != keep) it->second &= ~UINT(LVIS_SELECTED);
            it = it->second ? std::next(it) : lv->odStates.erase(it);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        NotifyChange(*lv, LVN_ITEMCHANGED, -1, 0, LVIS_SELECTED);
        return;
    }
    for (int i = 0; (lv = Alive(hwnd)) && i < lv->Count(); ++i)
        if (i != keep && (GetState(*lv, i) & LVIS_SELECTED)) ChangeState(hwnd, i, 0, LVIS_SELECTED);
}

// The range becomes the whole selection: rows outside it are deselected. The ends may come in
// either order and are clamped to the rows present, so an empty list gives from = 0, to = -1 and
// selects nothing.
void SelectRange(HWND hwnd, int from, int to) {
    ListView* lv = Alive(hwnd);
    if (!lv) return;
    if (from > to) std::swap(from, to);
    from = std::max(from, 0);
    to = std::min(to, lv->Count() - 1);
    if (!lv->OwnerData()) {
        for (int i = 0; (lv = Alive(hwnd)) && i < lv->Count(); ++i)
            ChangeState(hwnd, i, (i >= from && i <= to) ? LVIS_SELECTED : 0, LVIS_SELECTED);
        return;
    }
    // Clears the rows inside the range too, which is why the notification below can give 0 as
    // their old state. Its handler may destroy the window, hence the new lookup.
    DeselectAllExcept(hwnd, -1);
    if (!(lv = Alive(hwnd)) || from > to) return;
    for (int i = from; i <= to; ++i) StoreState(*lv, i, GetState(*lv, i) | LVIS_SELECTED);
    InvalidateRect(hwnd, nullptr, FALSE);
    NMLVODSTATECHANGE nm{};
    nm.iFrom = from;
    nm.iTo = to;
    nm.uNewState = LVIS_SELECTED;
    nm.uOldState = 0;
    SendNotify(*lv, LVN_ODSTATECHANGED, &nm.hdr);
}

int InsertItem(ListView& lv, const LVITEMA& in) {
    if (lv.OwnerData() || in.iSubItem != 0 || in.iItem < 0) return -1;
    // An index past the end appends: 99 in a list of 5 rows becomes 5. The index actually used is
    // returned.
    int index = std::min(in.iItem, lv.Count());
    auto item = std::make_unique<Item>();
    if (in.mask & LVIF_TEXT) {
        item->textCallback = IsCallbackText(in.pszText);
        if (!item->textCallback && in.pszText) item->SetText(0, in.pszText);
    }
    if (in.mask & LVIF_IMAGE) {
        item->image = in.iImage;
        item->imageCallback = in.iImage == I_IMAGECALLBACK;
    }
    if (in.mask & LVIF_PARAM) item->lParam = in.lParam;
    if (in.mask & LVIF_INDENT) item->indent = in.iIndent;
    UINT state = (in.mask & LVIF_STATE) ? (in.state & in.stateMask) : 0;
    // State image 1 is the unchecked box. A row that brings its own state image keeps it.
    if (lv.CheckBoxes() && !(state & LVIS_STATEIMAGEMASK)) state |= INDEXTOSTATEIMAGEMASK(1);
    // The focus moves with an inserted focused row through ChangeState's rules; keep one.
    if ((state & LVIS_FOCUSED) && lv.focus >= 0) state &= ~UINT(LVIS_FOCUSED);
    item->state = state;
    // Its sub-items' texts are set right after: room for typical ones, so one allocation.
    item->cells.reserve(std::max<size_t>(lv.columns.size(), 1) * 24);
    lv.items.insert(lv.items.begin() + index, std::move(item));
    ++lv.generation;
    // Has to come before the new row can take the focus: shifting afterwards would move the fresh
    // focus index on to the row behind.
    ShiftIndexes(lv, index, +1);
    if (state & LVIS_FOCUSED) lv.focus = index;
    RowsChanged(lv, index, lv.Count() - 1, true);
    // Copied because the insert notification may destroy the window and `lv` with it; after it
    // only the handle is used.
    HWND hwnd = lv.hwnd;
    NotifyListView(lv, LVN_INSERTITEM, index);
    return Alive(hwnd) ? index : -1;
}

bool DeleteItem(HWND hwnd, int i) {
    ListView* lv = Alive(hwnd);
    if (!lv || !lv->Valid(i)) return false;
    if (!lv->OwnerData()) {
        // Sent while the row still exists, so that the handler can read its data, for example to
        // free what lParam points to. The handler may itself delete rows, so the index is checked
        // again.
        NotifyListView(*lv, LVN_DELETEITEM, i);
        if (!(lv = Alive(hwnd)) || !lv->Valid(i)) return false;
        lv->items.erase(lv->items.begin() + i);
    } else {
        // Map keys cannot be changed in place, so the states are rebuilt one place down: deleting
        // row 3 turns entries for rows 1, 3 and 5 into entries for 1 and 4.
        std::map<int, UINT> moved;
        for (auto& [row, st] : lv->odStates)
            if (row != i) moved[row > i ? row - 1 : row] = st;
        lv->odStates.swap(moved);
        --lv->odCount;
    }
    ++lv->generation;
    ShiftIndexes(*lv, i, -1);
    RowsChanged(*lv, 0, lv->Count(), true);
    return true;
}

bool DeleteAllItems(HWND hwnd) {
    ListView* lv = Alive(hwnd);
    if (!lv) return false;
    // A nonzero answer means the parent does not want one LVN_DELETEITEM per row. It does not stop
    // the deletion.
    bool quiet = NotifyListView(*lv, LVN_DELETEALLITEMS, -1) != 0;
    if (!(lv = Alive(hwnd))) return false;
    if (!lv->OwnerData() && !quiet) {
        for (int i = 0; (lv = Alive(hwnd)) && i < lv->Count(); ++i) NotifyListView(*lv, LVN_DELETEITEM, i);
        if (!(lv = Alive(hwnd))) return false;
    }
    lv->items.clear();
    lv->odCount = 0;
    lv->odStates.clear();
    lv->focus = lv->mark = -1;
    lv->top = 0;
    ++lv->generation;
    RowsChanged(*lv, 0, 0, true);
    return true;
}

bool SetItem(ListView& lv, const LVITEMA& in) {
    if (!lv.Valid(in.iItem)) return false;
    HWND hwnd = lv.hwnd;
    if (in.mask & LVIF_STATE) {
        // The state comes first, so a refused change fails the whole call before any text, image
        // or parameter is written.
        if (!ChangeState(hwnd, in.iItem, in.state, in.stateMask)) return false;
        if (!Alive(hwnd)) return false;
    }
    // For owner data the state is all the list stores; text and images come from the parent, so
    // the rest is accepted and ignored.
    if (lv.OwnerData()) return true;
    Item& item = *lv.items[size_t(in.iItem)];
    if (in.iSubItem > 0) {
        if (in.mask & LVIF_TEXT) SetSubItemText(item, in.iSubItem, in.pszText);
        if (in.mask & LVIF_IMAGE) {
            SubItem* sub = SubOf(item, in.iSubItem, true);
            sub->image = in.iImage;
            sub->imageCallback = in.iImage == I_IMAGECALLBACK;
        }
    } else {
        if (in.mask & LVIF_TEXT) {
            item.textCallback = IsCallbackText(in.pszText);
            item.SetText(0, (!item.textCallback && in.pszText) ? in.pszText : "");
        }
        if (in.mask & LVIF_IMAGE) {
            item.image = in.iImage;
            item.imageCallback = in.iImage == I_IMAGECALLBACK;
        }
        if (in.mask & LVIF_PARAM) item.lParam = in.lParam;
        if (in.mask & LVIF_INDENT) item.indent = in.iIndent;
    }
    RowsChanged(lv, in.iItem, in.iItem, false);
    return true;
}

// Writes consecutive cells from iFirstSubItem on with a single row update at the end, where
// separate SetItem calls would each cause one. A null text clears its cell.
bool SetRowTexts(ListView& lv, int i, const LVROWTEXTSA& in) {
    if (!lv.Valid(i) || in.iFirstSubItem < 0 || in.cTexts < 0 || (in.cTexts && !in.ppszTexts)) return false;
    if (lv.OwnerData()) return true;
    Item& item = *lv.items[size_t(i)];
    for (int k = 0; k < in.cTexts; ++k) {
        const int subItem = in.iFirstSubItem + k;
        if (subItem == 0) {
            item.textCallback = IsCallbackText(in.ppszTexts[k]);
            item.SetText(0, (!item.textCallback && in.ppszTexts[k]) ? in.ppszTexts[k] : "");
        } else {
            SetSubItemText(item, subItem, in.ppszTexts[k]);
        }
    }
    RowsChanged(lv, i, i, false);
    return true;
}

Cell GetCell(ListView& lv, int i, int subItem) {
    // Row in the high half, sub-item in the low half: row 3, sub-item 2 gives 0x300000002, so no
    // two cells share a key.
    unsigned long long key = (unsigned long long)(unsigned)i << 32 | unsigned(subItem);
    // During painting each cell is worked out once and then reused, which spares the parent
    // repeated requests for the same cell.
    if (lv.inPaint) {
        auto it = lv.paintCache.find(key);
        if (it != lv.paintCache.end()) return it->second;
    }
    Cell cell;
    // Owner data has nothing stored, so both are asked for; a stored row asks only for the parts
    // marked as callbacks.
    bool askText = lv.OwnerData(), askImage = lv.OwnerData();
    if (!lv.OwnerData() && lv.Valid(i)) {
        Item& item = *lv.items[size_t(i)];
        if (subItem >= 0) cell.text = item.Text(subItem);
        if (subItem == 0) {
            cell.image = item.image;
            cell.stateImage = item.state & LVIS_STATEIMAGEMASK;
            askText = item.textCallback;
            askImage = item.imageCallback;
        } else if (SubItem* sub = SubOf(item, subItem, false)) {
            cell.image = sub->image;
            askText = sub->callback;
            askImage = sub->imageCallback;
        }
    }
    if ((askText || askImage) && lv.Valid(i)) {
        char buffer[kDispTextMax] = {};
        NMLVDISPINFOA nm{};
        if (askText) nm.item.mask = LVIF_TEXT;
        if (askImage && (subItem == 0 || (lv.exStyle & LVS_EX_SUBITEMIMAGES))) nm.item.mask |= LVIF_IMAGE;
        // Check boxes of owner-data rows belong to the parent as well, so the first column also
        // requests the state image.
        if (subItem == 0 && lv.OwnerData() && lv.CheckBoxes()) {
            nm.item.mask |= LVIF_STATE;
            nm.item.stateMask = LVIS_STATEIMAGEMASK;
        }
        nm.item.iItem = i;
        nm.item.iSubItem = subItem;
        nm.item.pszText = buffer;
        nm.item.cchTextMax = kDispTextMax;
        nm.item.iImage = cell.image;
        nm.item.lParam = ParamOf(lv, i);
        SendNotify(lv, LVN_GETDISPINFOA, &nm.hdr);
        // The handler may fill the lent buffer or point pszText at its own string; both are copied
        // here. The length limit also covers a string without a terminator in that range.
        if ((nm.item.mask & LVIF_TEXT) && nm.item.pszText && !IsCallbackText(nm.item.pszText))
            cell.text.assign(nm.item.pszText, strnlen(nm.item.pszText, kDispTextMax - 1));
        if (nm.item.mask & LVIF_IMAGE) cell.image = nm.item.iImage;
        if (nm.item.mask & LVIF_STATE)
            cell.stateImage = nm.item.state & nm.item.stateMask & LVIS_STATEIMAGEMASK;
    }
    if (lv.inPaint) lv.paintCache[key] = cell;
    return cell;
}

bool GetItem(ListView& lv, LVITEMA& out) {
    if (!lv.Valid(out.iItem)) return false;
    if (out.mask & LVIF_STATE) out.state = GetState(lv, out.iItem) & out.stateMask;
    if (out.mask & (LVIF_TEXT | LVIF_IMAGE)) {
        Cell cell = GetCell(lv, out.iItem, out.iSubItem);
        if (out.mask & LVIF_TEXT) CopyOut(cell.text, out.pszText, out.cchTextMax);
        if (out.mask & LVIF_IMAGE) out.iImage = cell.image;
    }
    if (!lv.OwnerData()) {
        const Item& item = *lv.items[size_t(out.iItem)];
        if (out.mask & LVIF_PARAM) out.lParam = item.lParam;
        if (out.mask & LVIF_INDENT) out.iIndent = item.indent;
    } else {
        if (out.mask & LVIF_PARAM) out.lParam = 0;
        if (out.mask & LVIF_INDENT) out.iIndent = 0;
    }
    return true;
}

// Returns the length after truncation. The buffer is emptied first, so an invalid row leaves an
// empty string rather than old contents.
int GetItemText(ListView& lv, int i, LVITEMA& out) {
    if (!out.pszText || out.cchTextMax <= 0) return 0;
    out.pszText[0] = 0;
    if (!lv.Valid(i)) return 0;
    Cell cell = GetCell(lv, i, out.iSubItem);
    CopyOut(cell.text, out.pszText, out.cchTextMax);
    return int(strlen(out.pszText));
}

// The start row itself is never returned: the search begins at the row after it, or before it with
// LVNI_ABOVE. A start of -1 searches downwards from row 0.
int GetNextItem(const ListView& lv, int start, UINT flags) {
    int n = lv.Count();
    if (flags & LVNI_ABOVE) {
        for (int i = std::min(start, n) - 1; i >= 0; --i)
            if (MatchesFlags(GetState(lv, i), flags)) return i;
        return -1;
    }
    int from = start < 0 ? 0 : start + 1;
    // Rows without an entry have no state and cannot match, so walking the ordered map gives the
    // same answer as testing each row, without the cost of a huge row count.
    if (lv.OwnerData() && (flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED))) {
        for (auto it = lv.odStates.lower_bound(from); it != lv.odStates.end(); ++it)
            if (it->first < n && MatchesFlags(it->second, flags)) return it->first;
        return -1;
    }
    for (int i = from; i < n; ++i)
        if (MatchesFlags(GetState(lv, i), flags)) return i;
    return -1;
}

int FindItem(ListView& lv, int start, const LVFINDINFOA& info) {
    int n = lv.Count();
    int from = start < 0 ? 0 : start + 1;
    // When the start is the last row, wrapping goes on at row 0; without it `from` is n and the
    // loop ends at once.
    if (from >= n) from = (info.flags & LVFI_WRAP) ? 0 : n;
    if (lv.OwnerData()) {
        NMLVFINDITEMA nm{};
        nm.iStart = from;
        nm.lvfi = info;
        LRESULT r = SendNotify(lv, LVN_ODFINDITEMA, &nm.hdr);
        // The parent searches its own data; an answer outside the rows present counts as not
        // found.
        return r >= 0 && r < LRESULT(n) ? int(r) : -1;
    }
    for (int k = 0; k < n; ++k) {
        // With 5 rows, start 3 and wrapping, the order is 4, 0, 1, 2, 3, so the start row is tried
        // last.
        int i = from + k;
        if (i >= n) {
            if (!(info.flags & LVFI_WRAP)) break;
            i -= n;
        }
        const Item& item = *lv.items[size_t(i)];
        if ((info.flags & LVFI_PARAM) && item.lParam == info.lParam) return i;
        if ((info.flags & (LVFI_STRING | LVFI_PARTIAL)) && TextMatches(GetCell(lv, i, 0).text, info))
            return i;
    }
    return -1;
}

int SelectedCount(const ListView& lv) {
    int n = 0;
    if (lv.OwnerData()) {
        for (auto& [i, st] : lv.odStates) n += (st & LVIS_SELECTED) && i < lv.odCount;
    } else {
        for (auto& item : lv.items) n += (item->state & LVIS_SELECTED) != 0;
    }
    return n;
}

void SetItemCount(ListView& lv, int count, DWORD flags) {
    // For stored rows the count is only a hint to reserve memory; no rows are added or removed.
    if (!lv.OwnerData()) {
        lv.items.reserve(size_t(std::max(count, 0)));
        return;
    }
    int old = lv.odCount;
    lv.odCount = std::max(count, 0);
    // States beyond the new end must go, or they would reappear if the count grew again later.
    lv.odStates.erase(lv.odStates.lower_bound(lv.odCount), lv.odStates.end());
    if (lv.focus >= lv.odCount) lv.focus = -1;
    if (lv.mark >= lv.odCount) lv.mark = -1;
    ++lv.generation;
    int keepTop = lv.top;
    UpdateScrollBars(lv);
    if (!(flags & LVSICF_NOSCROLL) && lv.odCount < old) SetTop(lv, std::min(keepTop, lv.odCount));
    // Only the rows added or removed are repainted: going from 10 to 15 invalidates from 10 to 15,
    // in either direction.
    if (flags & LVSICF_NOINVALIDATEALL)
        InvalidateRows(lv, std::min(old, lv.odCount), std::max(old, lv.odCount));
    else
        InvalidateRect(lv.hwnd, nullptr, TRUE);
}

bool SortItems(HWND hwnd, PFNLVCOMPARE compare, LPARAM param, bool byIndex) {
    ListView* lv = Alive(hwnd);
    if (!lv || lv->OwnerData() || !compare) return false;
    const size_t n = lv->items.size();
    const unsigned generation = lv->generation;
    // The comparator may destroy the window: its state's life is watched, not looked up again.
    const std::weak_ptr<char> life = lv->life;
    // The keys are copied up front. With `byIndex` the comparator gets the row numbers from before
    // the sort, which stay valid throughout because the rows do not move until the end.
    std::vector<LPARAM> keys(n);
    for (size_t i = 0; i < n; ++i) keys[i] = byIndex ? LPARAM(i) : lv->items[i]->lParam;
    std::vector<size_t> order(n), merged(n);
    std::iota(order.begin(), order.end(), size_t(0));
    // Sorted runs of 1, 2, 4 and so on are merged in pairs. With 5 rows, the last pass merges rows
    // 0 to 3 with row 4; a run without a partner is copied across unchanged.
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            size_t a = lo, b = mid, k = lo;
            while (a < mid && b < hi) {
                int c = compare(keys[order[a]], keys[order[b]], param);
                // `life` is tested first because `lv` dangles once it has expired. A changed
                // generation means rows came or went, so `order` no longer fits. Nothing has been
                // moved yet, so giving up leaves the rows as they are.
                if (life.expired() || lv->generation != generation) return false;
                // On a tie the left run goes first, which keeps equal rows in their earlier order.
                merged[k++] = c <= 0 ? order[a++] : order[b++];
            }
            while (a < mid) merged[k++] = order[a++];
            while (b < hi) merged[k++] = order[b++];
        }
        order.swap(merged);
    }
    std::vector<std::unique_ptr<Item>> sorted(n);
    std::vector<int> newIndex(n);
    for (size_t i = 0; i < n; ++i) {
        sorted[i] = std::move(lv->items[order[i]]);
        // `order` maps new places to old ones and newIndex is its inverse: order {2, 0, 1} gives
        // newIndex {1, 2, 0}, so a focus on old row 0 moves to row 1 with its item.
        newIndex[order[i]] = int(i);
    }
    lv->items.swap(sorted);
    if (lv->focus >= 0) lv->focus = newIndex[size_t(lv->focus)];
    if (lv->mark >= 0) lv->mark = newIndex[size_t(lv->mark)];
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

// ---- Columns ----------------------------------------------------------------------------------

namespace {

// Copies a column already stored in lv.columns to the header control. An insertion sends width and
// text whatever the mask says; an update sends only those the caller changed, while the format
// always goes along.
void SyncHeader(ListView& lv, int index, UINT lvMask, bool insert) {
    if (!lv.header) return;
    const Column& c = lv.columns[size_t(index)];
    HDITEMA hd{};
    hd.mask = HDI_FORMAT;
    hd.fmt = (c.fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING;
    if (insert || (lvMask & LVCF_WIDTH)) {
        hd.mask |= HDI_WIDTH;
        hd.cxy = c.width;
    }
    if (insert || (lvMask & LVCF_TEXT)) {
        hd.mask |= HDI_TEXT;
        hd.pszText = const_cast<LPSTR>(c.text.c_str());
    }
    if (!insert) {
        // Keep the sort arrows and owner drawing a caller set on the header itself.
        HDITEMA cur{};
        cur.mask = HDI_FORMAT;
        SendMessage(lv.header, HDM_GETITEMA, WPARAM(index), reinterpret_cast<LPARAM>(&cur));
        hd.fmt |= cur.fmt & ~(HDF_JUSTIFYMASK | HDF_STRING);
    }
    SendMessage(lv.header, insert ? HDM_INSERTITEMA : HDM_SETITEMA, WPARAM(index),
                reinterpret_cast<LPARAM>(&hd));
}

int AutoWidth(ListView& lv, int index, bool useHeader) {
    const Column& c = lv.columns[size_t(index)];
    int width = 0;
    int first = 0, last = lv.Count() - 1;
    if (lv.OwnerData()) { // measuring a million rows would stall: the shown page stands for all
        first = lv.top;
        last = std::min(last, lv.top + PageRows(lv));
    }
    for (int i = first; i <= last; ++i) {
        RECT label{};
        int extra = 12;
        // The first column's label starts further right, so the distance from the column's left
        // edge to the label is added to the 12 pixels of margin.
        if (index == 0 && SubItemRect(lv, i, 0, LVIR_LABEL, &label)) extra += label.left - ColumnLeft(lv, 0);
        width = std::max(width, StringWidth(lv, GetCell(lv, i, c.subItem).text.c_str()) + extra);
    }
    if (useHeader) {
        width = std::max(width, StringWidth(lv, c.text.c_str()) + 12);
        // The last column also stretches to the right edge of the client area when that is wider
        // than its contents and title.
        if (index == int(lv.columns.size()) - 1) {
            RECT client = ClientRect(lv);
            int rest = client.right - ColumnLeft(lv, index);
            width = std::max(width, rest);
        }
    }
    return width;
}

} // namespace

int ColumnOfSubItem(const ListView& lv, int subItem) {
    for (size_t c = 0; c < lv.columns.size(); ++c)
        if (lv.columns[c].subItem == subItem) return int(c);
    return -1;
}

int InsertColumn(ListView& lv, int index, const LVCOLUMNA& in) {
    if (index < 0) return -1;
    index = std::min(index, int(lv.columns.size()));
    Column c;
    if (in.mask & LVCF_FMT) c.fmt = in.fmt;
    if (in.mask & LVCF_WIDTH) c.width = std::max(0, in.cx);
    if ((in.mask & LVCF_TEXT) && in.pszText) c.text = in.pszText;
    // Without an explicit sub-item the column shows the one numbered like its clamped position.
    // The rows' stored cells are not moved by an insertion.
    c.subItem = (in.mask & LVCF_SUBITEM) ? in.iSubItem : index;
    if (in.mask & LVCF_IMAGE) c.image = in.iImage;
    lv.columns.insert(lv.columns.begin() + index, c);
    SyncHeader(lv, index, in.mask, true);
    UpdateScrollBars(lv);
    InvalidateRect(lv.hwnd, nullptr, TRUE);
    return index;
}

bool SetColumn(ListView& lv, int index, const LVCOLUMNA& in) {
    if (index < 0 || size_t(index) >= lv.columns.size()) return false;
    Column& c = lv.columns[size_t(index)];
    if (in.mask & LVCF_FMT) c.fmt = in.fmt;
    if (in.mask & LVCF_WIDTH) c.width = std::max(0, in.cx);
    if (in.mask & LVCF_TEXT) c.text = in.pszText ? in.pszText : "";
    if (in.mask & LVCF_SUBITEM) c.subItem = in.iSubItem;
    if (in.mask & LVCF_IMAGE) c.image = in.iImage;
    SyncHeader(lv, index, in.mask, false);
    UpdateScrollBars(lv);
    InvalidateRect(lv.hwnd, nullptr, TRUE);
    return true;
}

bool GetColumn(const ListView& lv, int index, LVCOLUMNA& out) {
    if (index < 0 || size_t(index) >= lv.columns.size()) return false;
    const Column& c = lv.columns[size_t(index)];
    if (out.mask & LVCF_FMT) out.fmt = c.fmt;
    if (out.mask & LVCF_WIDTH) out.cx = c.width;
    if (out.mask & LVCF_TEXT) CopyOut(c.text, out.pszText, out.cchTextMax);
    if (out.mask & LVCF_SUBITEM) out.iSubItem = c.subItem;
    if (out.mask & LVCF_IMAGE) out.iImage = c.image;
    if (out.mask & LVCF_ORDER) out.iOrder = index;
    return true;
}

bool DeleteColumn(ListView& lv, int index) {
    if (index < 0 || size_t(index) >= lv.columns.size()) return false;
    int subItem = lv.columns[size_t(index)].subItem;
    lv.columns.erase(lv.columns.begin() + index);
    // The sub-items of the removed column go, later ones move down one place.
    if (subItem > 0) {
        for (auto& item : lv.items) {
            item->EraseText(subItem);
            if (size_t(subItem) <= item->sub.size()) item->sub.erase(item->sub.begin() + (subItem - 1));
        }
        for (Column& c : lv.columns)
            if (c.subItem > subItem) --c.subItem;
    }
    if (lv.header) SendMessage(lv.header, HDM_DELETEITEM, WPARAM(index), 0);
    UpdateScrollBars(lv);
    InvalidateRect(lv.hwnd, nullptr, TRUE);
    return true;
}

bool SetColumnWidth(ListView& lv, int index, int width) {
    if (index < 0 || size_t(index) >= lv.columns.size()) return false;
    // Both autosize values are negative, so they must be resolved before the clamp to 0 below.
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER)
        width = AutoWidth(lv, index, width == LVSCW_AUTOSIZE_USEHEADER);
    width = std::max(0, width);
    if (lv.columns[size_t(index)].width == width) return true;
    lv.columns[size_t(index)].width = width;
    SyncHeader(lv, index, LVCF_WIDTH, false);
    UpdateScrollBars(lv);
    InvalidateRect(lv.hwnd, nullptr, TRUE);
    return true;
}

void SetExtendedStyle(ListView& lv, DWORD mask, DWORD style) {
    // A mask of 0 means that all bits are replaced by `style`.
    if (!mask) mask = ~DWORD(0);
    DWORD old = lv.exStyle;
    lv.exStyle = (old & ~mask) | (style & mask);
    bool checks = lv.exStyle & LVS_EX_CHECKBOXES, hadChecks = old & LVS_EX_CHECKBOXES;
    // Switching check boxes on or off resets every stored row, to unchecked or to no state image;
    // earlier check marks are lost, and no state notifications are sent.
    if (checks != hadChecks && !lv.OwnerData()) {
        for (auto& item : lv.items) {
            item->state &= ~UINT(LVIS_STATEIMAGEMASK);
            if (checks) item->state |= INDEXTOSTATEIMAGEMASK(1);
        }
    }
    lv.rowHeight = 0;
    UpdateScrollBars(lv);
    InvalidateRect(lv.hwnd, nullptr, TRUE);
}

} // namespace platform::win::lv
