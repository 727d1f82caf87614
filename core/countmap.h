// CCountMap: DWORD keys with parallel DWORD values (key codes to command ids, counters).
// Invariants:
// 1. Entry i of m_keys belongs to entry i of m_values; a key appears once.
// 2. m_lastKey/m_lastIndex cache the last lookup; the cache is only used while m_lastIndex
//    is 0 or more, and an append leaves it at -1 so that the next lookup searches again.
#pragma once

#include "core/mydwordarray.h"

class CCountMap {
public:
    void Set(DWORD key, int value);
    void Add(DWORD key, int delta);
    // The index of `key` (through the cache), -1 when absent.
    int FindKey(DWORD key);
    // The value at `index`; 0 for a negative index or one not below the key count.
    DWORD GetDWordOrZero(int index) const;

    DWORD m_lastKey = 0;
    int m_lastIndex = -1;
    CMyDWordArray m_keys;
    CDWordArray m_values;
};
