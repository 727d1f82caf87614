/*
 * Finds an id's position in one array and reads the name at the same position in the other.
 */
#include "core/nameidlist.h"

#include "core/stringarrayhelpers.h"

CString CNameIdList::GetNameById(DWORD id) const {
    return GetStringOrEmpty(m_names, FindValue(m_ids, id));
}

DWORD CNameIdList::GetIdAt(int index) const {
    return index >= 0 && index < m_ids.GetSize() ? m_ids.GetAt(index) : 0;
}
