/*
 * Copies the given texts into a vector and answers an index outside it with an empty spare string.
 */
#include "ui/autocomplete.h"

AutoComplete::AutoComplete(const CStringArray& texts) {
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) m_strings.push_back(texts[i]);
}

const CString& AutoComplete::GetAt(int index) const {
    return index >= 0 && index < GetCount() ? m_strings[size_t(index)] : m_spare;
}
