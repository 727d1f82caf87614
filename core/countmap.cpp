/*
 * Stores a number per key in two parallel arrays. Both writers look the key up through FindKey, so
 * repeated use of one key skips the search.
 */
#include "core/countmap.h"

#include "core/stringarrayhelpers.h"

int CCountMap::FindKey(DWORD key) {
    if (key == m_lastKey && m_lastIndex >= 0) return m_lastIndex;
    m_lastKey = key;
    m_lastIndex = FindValue(m_keys, key);
    return m_lastIndex;
}

void CCountMap::Set(DWORD key, int value) {
    int index = FindKey(key);
    if (index < 0) {
        m_keys.Add(key);
        m_values.Add(DWORD(value));
    } else {
        m_values.SetAt(index, DWORD(value));
    }
}

// An absent key counts as 0. DWORD arithmetic wraps, so a delta of -1 still turns 5 into 4.
void CCountMap::Add(DWORD key, int delta) {
    int index = FindKey(key);
    if (index < 0)
        Set(key, delta);
    else
        m_values.SetAt(index, m_values.GetAt(index) + DWORD(delta));
}

DWORD CCountMap::GetDWordOrZero(int index) const {
    if (index < 0 || index >= m_keys.GetSize()) return 0;
    return m_values.GetAt(index);
}
