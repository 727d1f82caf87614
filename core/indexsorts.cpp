/*
 * Orders positions by integer, date or text keys and applies such orders to the arrays and the
 * name list. Integer keys are packed with their position into 64-bit numbers and sorted by
 * SortPackedKeys; text keys go through a comparing sort in SortPositions. The sorts of trailing
 * numbers and of names build on these two. Where data is moved, it is copied first and then
 * rewritten in the order of the permutation.
 */
#include "core/indexsorts.h"

#include "core/date.h"
#include "core/nameidlist.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "core/uniarray.h"
#include "platform/sys/codepage.h"

#include <algorithm>
#include <new>
#include <numeric>
#include <vector>

namespace {

// Flipping the sign bit makes unsigned order equal signed order: -1 becomes 0x7FFFFFFF and 0
// becomes 0x80000000, so -1 comes first.
unsigned SignedOrder(int v) {
    return unsigned(v) ^ 0x80000000u;
}

// Positions 0..n-1 sorted by less(a, b), ties the later position first.
template <class Less> SortPermutation SortPositions(int n, Less less) {
    if (n <= 0) return nullptr;
    SortPermutation perm(new (std::nothrow) int[size_t(n)]);
    if (!perm) return nullptr;
    std::iota(perm.get(), perm.get() + n, 0);
    // Comparing both ways finds ties, and the position then decides. No two entries are equal, so
    // the result doesn't depend on how std::sort treats equals.
    std::sort(perm.get(), perm.get() + n, [&](int a, int b) {
        if (less(a, b)) return true;
        if (less(b, a)) return false;
        return a > b;
    });
    return perm;
}

int CompareBytes(const CString& a, const CString& b) {
    return a.view().compare(b.view());
}

} // namespace

SortPermutation SortPackedKeys(unsigned long long* packed, int n) {
    SortPermutation perm(new (std::nothrow) int[size_t(n)]);
    if (!perm) return nullptr;
    std::sort(packed, packed + n);
    // The cast drops the key and keeps the reversed position. With n = 3 and equal keys at 0 and
    // 2, the low halves are 2 and 0, so position 2 comes out first. The caller's packed array is
    // left sorted.
    for (int i = 0; i < n; ++i) perm[i] = n - 1 - int(unsigned(packed[i]));
    return perm;
}

SortPermutation SortIndexInts(const int* keys, int n) {
    if (!keys || n < 2) return nullptr;
    return SortIndexByUInt32(n, [keys](int i) { return SignedOrder(keys[i]); });
}

SortPermutation SortIndexUInts(const unsigned int* keys, int n) {
    if (!keys || n < 2) return nullptr;
    return SortIndexByUInt32(n, [keys](int i) { return keys[i]; });
}

SortPermutation SortIndexStrings(const CStringArray& texts) {
    int n = int(texts.GetSize());
    if (n < 2) return nullptr;
    const CString* t = texts.GetData();
    return SortPositions(n, [t](int a, int b) {
        int c = cp1252::CompareNoCase(t[a].view(), t[b].view());
        return c != 0 ? c < 0 : CompareBytes(t[a], t[b]) < 0;
    });
}

SortPermutation SortIndexTrailingNumbers(const CStringArray& texts) {
    int n = int(texts.GetSize());
    if (n < 2) return nullptr;
    const CString* t = texts.GetData();
    std::vector<int> numbers;
    try {
        numbers.resize(size_t(n));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    for (int i = 0; i < n; ++i) numbers[size_t(i)] = ParseTrailingNumber(t[i]);
    // By the numbers first (one integer sort), then each run of equal numbers by its texts.
    SortPermutation perm = SortIndexInts(numbers.data(), n);
    if (!perm) return nullptr;
    auto numberAt = [&](int k) { return numbers[size_t(perm[k])]; };
    // For the numbers 7, 3, 7 the permutation is 1, 2, 0: position 1 is a run of one, and
    // positions 2 and 0 form a run that their texts put in order.
    for (int first = 0; first < n;) {
        int last = first + 1;
        while (last < n && numberAt(last) == numberAt(first)) ++last;
        if (last - first > 1) {
            std::sort(perm.get() + first, perm.get() + last, [t](int a, int b) {
                int c = CompareBytes(t[a], t[b]);
                return c != 0 ? c < 0 : a > b;
            });
        }
        first = last;
    }
    return perm;
}

std::unique_ptr<int[]> CDateArray::GetSortIndex() const {
    int n = int(GetSize());
    // A single date still gets a permutation, unlike in the sorts that give null below 2.
    if (n == 0) return nullptr;
    const DWORD* values = GetData();
    return SortIndexByUInt32(n, [values](int i) { return values[i]; });
}

void Uni::StringArray::GetSortIndex(std::vector<int>& out) const {
    out.clear();
    out.resize(m_items.size());
    std::iota(out.begin(), out.end(), 0);
    // Case counts here, and equal texts keep their order, the earlier one first.
    std::stable_sort(out.begin(), out.end(), [this](int a, int b) {
        return CompareBytes(m_items[size_t(a)], m_items[size_t(b)]) < 0;
    });
}

std::unique_ptr<int[]> CMyDWordArray::GetDWordSortIndex() const {
    int n = int(GetSize());
    if (n < 2) return nullptr;
    try {
        std::vector<unsigned> copy(GetData(), GetData() + n);
        return SortIndexUInts(copy.data(), n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CMyDWordArray::ReorderArray() {
    SortPermutation perm = GetDWordSortIndex();
    // Null means fewer than two values or no memory; either way the array stays as it is.
    if (!perm) return;
    // SetAt overwrites values that later steps still need, so they are read from this copy.
    std::vector<DWORD> copy(GetData(), GetData() + GetSize());
    for (size_t i = 0; i < copy.size(); ++i) SetAt(INT_PTR(i), copy[size_t(perm[i])]);
}

void CNameIdList::SortByName() {
    int n = int(m_names.GetSize());
    if (n < 2) return;
    CStringArray names, keys;
    names.Copy(m_names);
    std::vector<DWORD> ids(m_ids.GetData(), m_ids.GetData() + m_ids.GetSize());
    // The transliterated keys serve the comparison alone; the list gets its names back as they
    // were spelled.
    for (const CString& name : names) {
        CString key = name;
        TransliterateText(key);
        keys.Add(key);
    }
    SortPermutation perm = SortIndexStrings(keys);
    // Without a permutation (memory exhausted) the names stay as they were.
    if (!perm) return;
    m_names.RemoveAll();
    m_ids.RemoveAll();
    for (int i = 0; i < n; ++i) {
        int at = perm[i];
        m_names.Add(names[at]);
        // A name without an id of its own gets 0, so both lists end up equally long.
        m_ids.Add(size_t(at) < ids.size() ? ids[size_t(at)] : 0);
    }
}
