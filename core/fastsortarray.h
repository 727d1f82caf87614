// FastSortItem / FastSortArray: the rows of a keyed column sort, each a value, a 64-bit
// secondary key and the row position. Invariants:
// 1. The items live in one contiguous vector (sorting moves 24-byte items, never chases
//    pointers); a pointer from NewItem or GetAt stays valid until the next NewItem.
// 2. GetAt does no range check: the caller stays below the count.
// 3. Sort orders by value ascending, then the secondary key ascending (unsigned), then the row:
//    items equal in value and secondary key keep their rows' order, the same on every run.
#pragma once

#include "core/uniarray.h"

#include <algorithm>
#include <cstdint>
#include <new>

template <class T> struct FastSortItem {
    T value{};
    uint64_t secondary = 0;
    int row = -1;
};

template <class T> class FastSortArray : public Uni::ArrayT<FastSortItem<T>> {
public:
    // A new item appended to the array; null when memory runs out.
    FastSortItem<T>* NewItem() {
        try {
            this->m_items.emplace_back();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        return &this->m_items.back();
    }
    FastSortItem<T>* GetAt(int index) { return &this->m_items[size_t(index)]; }
    void Sort() {
        std::sort(this->m_items.begin(), this->m_items.end(),
                  [](const FastSortItem<T>& a, const FastSortItem<T>& b) {
                      if (a.value < b.value) return true;
                      if (b.value < a.value) return false;
                      if (a.secondary != b.secondary) return a.secondary < b.secondary;
                      return a.row < b.row;
                  });
    }
};
