// CPtrMap: pointers with parallel int values. Invariants:
// 1. Entry i of m_pointers belongs to entry i of m_values; each pointer appears once.
// 2. The map never owns what its pointers point to.
#pragma once

#include <vector>

class CPtrMap {
public:
    // Replaces the value of a present pointer, else appends pointer and value.
    void SetAt(void* pointer, int value);
    // The pointer of the first entry with `value`; null when none.
    void* Lookup(int value) const;
    // Orders the entries by value, descending, comparing the values as unsigned numbers.
    void SortByValue();
    int GetCount() const { return int(m_pointers.size()); }

    std::vector<void*> m_pointers;
    std::vector<int> m_values;
};
