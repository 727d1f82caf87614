/*
 * Keeps pointers and their int values in two parallel vectors, searched from the front. Every
 * change touches both vectors alike, so that an index means the same entry in each.
 */
#include "core/ptrmap.h"

#include <cstddef>
#include <utility>

using std::size_t;

void CPtrMap::SetAt(void* pointer, int value) {
    for (size_t i = 0; i < m_pointers.size(); ++i) {
        if (m_pointers[i] == pointer) {
            m_values[i] = value;
            return;
        }
    }
    m_pointers.push_back(pointer);
    m_values.push_back(value);
}

void* CPtrMap::Lookup(int value) const {
    for (size_t i = 0; i < m_values.size(); ++i)
        if (m_values[i] == value) return m_pointers[i];
    return nullptr;
}

void CPtrMap::SortByValue() {
    // The exchange sort the stored orders were made with; equal values keep the order that
    // these exchanges leave.
    size_t count = m_values.size();
    if (count < 2) return;
    // Not stable: for the values 1, 1, 2 of pointers a, b, c the exchange of a and c leaves c, b,
    // a. As unsigned numbers, negative values come first.
    for (size_t a = 0; a + 1 < count; ++a) {
        for (size_t i = a + 1; i < count; ++i) {
            if (unsigned(m_values[a]) < unsigned(m_values[i])) {
                std::swap(m_values[a], m_values[i]);
                std::swap(m_pointers[a], m_pointers[i]);
            }
        }
    }
}
