// FastSortItem / FastSortArray: the rows of a keyed column sort, each a value, a 64-bit
// secondary key and the row position. Invariants:
// 1. The array owns its items and deletes them with itself; GetAt does no range check (the
//    caller stays below the count).
// 2. Sort orders by value ascending, then the secondary key ascending (unsigned); items equal
//    in both keep their order, so the result is the same on every run.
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

template <class T> class FastSortArray : public Uni::BasicClassArrayT<FastSortItem<T>> {
public:
    // A new item appended to the array; null when memory runs out.
    FastSortItem<T>* NewItem() {
        FastSortItem<T>* item = new (std::nothrow) FastSortItem<T>();
        if (!item) return nullptr;
        try {
            this->Add(item);
        } catch (const std::bad_alloc&) {
            delete item;
            return nullptr;
        }
        return item;
    }
    FastSortItem<T>* GetAt(int index) const { return this->m_items[size_t(index)].get(); }
    void Sort() {
        std::stable_sort(this->m_items.begin(), this->m_items.end(), [](const auto& a, const auto& b) {
            if (a->value < b->value) return true;
            if (b->value < a->value) return false;
            return a->secondary < b->secondary;
        });
    }

    FastSortItem<T> m_spare;
};
