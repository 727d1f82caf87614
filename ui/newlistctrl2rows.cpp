// The owner-data rows of the report list (invariants 9 and 10 of newlistctrl2.h): the row table,
// the texts asked of the row source, the sort over keys kept by the source and the selection
// carried over sorts and refills.
#include "ui/newlistctrl2.h"

#include "ui/listrowsource.h"
#include "ui/listsortkey.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <numeric>
#include <unordered_set>
#include <vector>

void CNewListCtrl2::SetRowSource(ListRowSource* source) {
    if (m_source == source) return;
    if (m_hWnd) {
        CListCtrl::DeleteAllItems();
        ModifyStyle(0, LVS_OWNERDATA);
    }
    m_source = source;
    m_rows.clear();
    m_cellOverrides.clear();
    TextsChanged();
}

void CNewListCtrl2::AppendRow(DWORD data, int record, int state) {
    m_rows.push_back(Row{data, record, state});
}

void CNewListCtrl2::EndRows() {
    TextsChanged();
    if (!m_hWnd) return;
    SetItemCountEx(int(m_rows.size()), LVSICF_NOSCROLL);
    ReselectKept();
}

void CNewListCtrl2::SetSourceRow(int row, DWORD data, int record, int state) {
    if (row < 0 || size_t(row) >= m_rows.size()) return;
    Row& r = m_rows[size_t(row)];
    for (auto it = m_cellOverrides.lower_bound({r.data, 0});
         it != m_cellOverrides.end() && it->first.first == r.data;)
        it = m_cellOverrides.erase(it);
    r = Row{data, record, state};
    TextsChanged();
    if (m_hWnd) Update(row);
}

int CNewListCtrl2::GetRowRecord(int row) const {
    return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].record : -1;
}

int CNewListCtrl2::GetRowState(int row) const {
    return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].state : 0;
}

DWORD_PTR CNewListCtrl2::GetItemData(int item) const {
    if (!m_source) return CListCtrl::GetItemData(item);
    return item >= 0 && size_t(item) < m_rows.size() ? m_rows[size_t(item)].data : 0;
}

BOOL CNewListCtrl2::DeleteItem(int item) {
    if (!m_source) return CListCtrl::DeleteItem(item);
    if (item < 0 || size_t(item) >= m_rows.size()) return FALSE;
    const Row gone = m_rows[size_t(item)];
    m_rows.erase(m_rows.begin() + item);
    TextsChanged();
    if (m_hWnd) CListCtrl::DeleteItem(item); // moves the states of the later rows up one place
    m_source->RowRemoved(gone.record);
    return TRUE;
}

BOOL CNewListCtrl2::DeleteAllItems() {
    if (!m_source) return CListCtrl::DeleteAllItems();
    m_keptSelection.clear();
    if (m_hWnd)
        for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
            if (size_t(i) < m_rows.size()) m_keptSelection.push_back(m_rows[size_t(i)].data);
    m_rows.clear();
    m_cellOverrides.clear();
    TextsChanged();
    m_source->RowsCleared();
    return m_hWnd ? CListCtrl::DeleteAllItems() : TRUE;
}

void CNewListCtrl2::ReselectKept() {
    if (m_keptSelection.empty()) return;
    const std::unordered_set<DWORD> kept(m_keptSelection.begin(), m_keptSelection.end());
    m_keptSelection.clear();
    if (GetNextItem(-1, LVNI_SELECTED) >= 0) return; // the page chose a selection of its own
    bool focused = false;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (!kept.count(m_rows[i].data)) continue;
        const UINT state = focused ? LVIS_SELECTED : LVIS_SELECTED | LVIS_FOCUSED;
        SetItemState(int(i), state, state);
        focused = true;
    }
}

const CStringArray& CNewListCtrl2::RowTexts(int row) const {
    if (row == m_cachedRow && m_cachedGeneration == m_textsGeneration) return m_cachedTexts;
    m_cachedRow = row;
    m_cachedGeneration = m_textsGeneration;
    m_cachedImage = -1;
    if (row < 0 || size_t(row) >= m_rows.size()) {
        m_cachedTexts.RemoveAll();
        return m_cachedTexts;
    }
    const Row& r = m_rows[size_t(row)];
    m_cachedImage = m_source->GetRowTexts(r.record, m_cachedTexts);
    for (auto it = m_cellOverrides.lower_bound({r.data, 0});
         it != m_cellOverrides.end() && it->first.first == r.data; ++it) {
        if (it->first.second >= m_cachedTexts.GetSize()) m_cachedTexts.SetSize(it->first.second + 1);
        m_cachedTexts[it->first.second] = it->second;
    }
    return m_cachedTexts;
}

namespace {

// The bottom-up merge sort of the list view (a left key is taken on a tie): it ends after
// n log n comparisons whatever the comparator answers, which the date-time kinds need.
template <class Compare> void MergeSortPositions(std::vector<int>& order, Compare compare) {
    const size_t n = order.size();
    std::vector<int> merged(n);
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            size_t a = lo, b = mid, k = lo;
            while (a < mid && b < hi)
                merged[k++] = compare(order[a], order[b]) <= 0 ? order[a++] : order[b++];
            while (a < mid) merged[k++] = order[a++];
            while (b < hi) merged[k++] = order[b++];
        }
        order.swap(merged);
    }
}

// The stable least-significant-digit passes over the bytes of the keys that `differ` marks:
// `from` ends sorted by keyOf; `to` is scratch of the same size.
template <class Item, class KeyOf>
void RadixPasses(std::vector<Item>& from, std::vector<Item>& to, uint64_t differ, KeyOf keyOf) {
    for (int shift = 0; shift < 64; shift += 8) {
        if (((differ >> shift) & 0xFF) == 0) continue; // every key has the same byte here
        size_t start[257] = {};
        for (const Item& k : from) ++start[((keyOf(k) >> shift) & 0xFF) + 1];
        for (int b = 0; b < 256; ++b) start[b + 1] += start[b];
        for (const Item& k : from) to[start[(keyOf(k) >> shift) & 0xFF]++] = k;
        from.swap(to);
    }
}

bool IsDescendingKind(int kind) {
    return kind == kListSortAmountDesc || kind == kListSortDateDesc || kind == kListSortTimeDesc;
}

// A number kind's key as an unsigned number in the wanted order: the sign bit flipped puts the
// negative ones first, the complement turns a descending order into an ascending one.
uint64_t OrderedKey(long long number, bool descending) {
    const uint64_t key = uint64_t(number) ^ (uint64_t(1) << 63);
    return descending ? ~key : key;
}

// Sorts the rows 0..n-1 by keys[row] (OrderedKey; the table is used up) into `order`: ties in
// row order, or reversed where `backwards` (a descending kind with stable ties, as
// ListSortColumn::Compare gives). A stable radix sort by the bytes in which the keys differ: a
// header click on 100,000 rows reads each key a few times instead of comparing it some thirty
// times. Keys that lie within 2^32 of the smallest (dates, amounts) travel with their row in one
// 64-bit word, in place.
void SortByNumbers(std::vector<uint64_t>& keys, bool backwards, std::vector<int>& order) {
    const size_t n = keys.size();
    order.resize(n);
    std::iota(order.begin(), order.end(), 0);
    if (n < 2) return;
    // Equal keys keep the order they come in: the rows backwards where ties are reversed.
    if (backwards) std::reverse(keys.begin(), keys.end());
    const auto rowAt = [&](size_t i) { return uint32_t(backwards ? n - 1 - i : i); };
    const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
    if (*high - *low <= UINT32_MAX) {
        // Kept from one sort to the next (the lists sort on the user-interface thread only): a
        // large sort then touches no fresh memory.
        static std::vector<uint64_t> to;
        to.resize(n);
        const uint64_t least = *low;
        uint64_t differ = 0;
        for (size_t i = 0; i < n; ++i) {
            keys[i] = (keys[i] - least) << 32 | rowAt(i);
            differ |= keys[i] ^ keys[0];
        }
        RadixPasses(keys, to, differ & ~uint64_t(UINT32_MAX), [](uint64_t k) { return k; });
        for (size_t i = 0; i < n; ++i) order[i] = int(uint32_t(keys[i]));
        return;
    }
    struct Keyed {
        uint64_t key;
        uint32_t row;
    };
    std::vector<Keyed> from(n), to(n);
    uint64_t differ = 0;
    for (size_t i = 0; i < n; ++i) {
        from[i] = Keyed{keys[i], rowAt(i)};
        differ |= keys[i] ^ keys[0];
    }
    RadixPasses(from, to, differ, [](const Keyed& k) { return k.key; });
    for (size_t i = 0; i < n; ++i) order[i] = int(from[i].row);
}

void SortByKeys(const ListSortColumn& keys, int kind, std::vector<int>& order) {
    if (kind == kListSortDateTime || kind == kListSortDateTimeDesc)
        MergeSortPositions(order, [&](int a, int b) { return keys.Compare(a, b); });
    else
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys.Compare(a, b) < 0; });
}

} // namespace

bool CNewListCtrl2::SortSourceRows(int column) {
    const int kind = GetSortKind(column);
    const size_t n = m_rows.size();
    // Scratch kept from one sort to the next (the lists sort on the user-interface thread only):
    // a large sort then touches no fresh memory for its positions and keys.
    static std::vector<int> order;
    static std::vector<uint64_t> keys;
    order.resize(n);
    std::iota(order.begin(), order.end(), 0);
    if (m_columnCount > 0 && kind >= kListSortText && kind <= kListSortTimeDesc) {
        m_source->BeginSortKeys(column);
        try {
            // Every row's number straight from the source when it has them all, else one key per
            // row, from the source or from the cell text.
            bool direct = ListSortColumn::IsNumberKind(kind) && m_cellOverrides.empty();
            if (direct) {
                // A block of rows at a time: no table of every record and number beside the keys.
                constexpr size_t kBlock = 512;
                int records[kBlock];
                long long numbers[kBlock];
                keys.resize(n);
                for (size_t at = 0; direct && at < n; at += kBlock) {
                    const size_t count = std::min(kBlock, n - at);
                    for (size_t i = 0; i < count; ++i) records[i] = m_rows[at + i].record;
                    if (!m_source->GetSortNumbers(column, records, count, numbers))
                        for (size_t i = 0; direct && i < count; ++i)
                            direct = m_source->GetSortNumber(records[i], column, numbers[i]);
                    for (size_t i = 0; direct && i < count; ++i)
                        keys[at + i] = OrderedKey(numbers[i], IsDescendingKind(kind));
                }
            }
            if (direct) {
                SortByNumbers(keys, IsDescendingKind(kind) && m_stableTies != 0, order);
            } else {
                ListSortColumn keys(kind, m_stableTies != 0);
                keys.Reserve(n);
                const bool numeric = ListSortColumn::IsNumberKind(kind);
                long long number = 0;
                CString text;
                for (size_t i = 0; i < n; ++i) {
                    const int record = m_rows[i].record;
                    // A cell the page changed in the list alone sorts by what it shows.
                    const bool overridden =
                        !m_cellOverrides.empty() && m_cellOverrides.count({m_rows[i].data, column});
                    if (!overridden && numeric && m_source->GetSortNumber(record, column, number))
                        keys.AddNumber(number);
                    else if (!overridden && kind == kListSortText &&
                             m_source->GetSortText(record, column, text))
                        keys.Add(text);
                    else
                        keys.Add(GetItemText(int(i), column));
                }
                SortByKeys(keys, kind, order);
            }
        } catch (const std::bad_alloc&) {
            m_source->EndSortKeys();
            return false;
        }
        m_source->EndSortKeys();
    }
    // The states move with their rows (invariant 10).
    std::vector<int> selected;
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
        selected.push_back(i);
    const int focus = GetNextItem(-1, LVNI_FOCUSED);
    const int mark = GetSelectionMark();
    // Row i takes the row at order[i], cycle by cycle in place (a placed position is marked by
    // its complement until all are placed): no second table of the rows.
    for (size_t i = 0; i < n; ++i) {
        if (order[i] < 0) continue;
        const Row first = m_rows[i];
        for (size_t j = i;;) {
            const size_t k = size_t(order[j]);
            order[j] = ~order[j];
            if (k == i) {
                m_rows[j] = first;
                break;
            }
            m_rows[j] = m_rows[k];
            j = k;
        }
    }
    for (int& position : order) position = ~position;
    TextsChanged();
    if (selected.empty() && focus < 0 && mark < 0) {
        Invalidate();
        return true;
    }
    std::vector<int> newIndex(n);
    for (size_t i = 0; i < n; ++i) newIndex[size_t(order[i])] = int(i);
    m_quietStates = true;
    if (!selected.empty() || focus >= 0) SetItemState(-1, 0, LVIS_SELECTED);
    for (int i : selected) SetItemState(newIndex[size_t(i)], LVIS_SELECTED, LVIS_SELECTED);
    if (focus >= 0 && size_t(focus) < n) SetItemState(newIndex[size_t(focus)], LVIS_FOCUSED, LVIS_FOCUSED);
    m_quietStates = false;
    if (mark >= 0 && size_t(mark) < n) SetSelectionMark(newIndex[size_t(mark)]);
    Invalidate();
    return true;
}

bool CNewListCtrl2::AnswerSourceNotify(NMHDR* nm, LRESULT* result) {
    if (nm->code == UINT(LVN_GETDISPINFOA)) {
        LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(nm)->item;
        if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
            const CString text = GetCellText(item.iItem, item.iSubItem);
            const size_t length = std::min(size_t(text.GetLength()), size_t(item.cchTextMax - 1));
            std::memcpy(item.pszText, LPCTSTR(text), length);
            item.pszText[length] = 0;
        }
        if (item.mask & LVIF_IMAGE) item.iImage = GetCellImage(item.iItem, item.iSubItem);
        if (result) *result = 0;
        return true;
    }
    if (nm->code == UINT(LVN_ODFINDITEMA)) {
        // Type-ahead: the first row from iStart on (wrapping) whose first column begins with the
        // typed text, without regard to case.
        const auto* find = reinterpret_cast<NMLVFINDITEM*>(nm);
        const CString want = find->lvfi.psz ? find->lvfi.psz : "";
        const int n = int(m_rows.size());
        LRESULT found = -1;
        for (int k = 0; k < n && found < 0; ++k) {
            const int i = (std::max(find->iStart, 0) + k) % n;
            if (GetItemText(i, 0).Left(want.GetLength()).CompareNoCase(want) == 0) found = i;
        }
        if (result) *result = found;
        return true;
    }
    return false;
}
