// CNameIdList: names with parallel ids. Invariant: entry i of m_names belongs to entry i of
// m_ids; both are changed together by their owner.
#pragma once

#include "core/mydwordarray.h"

class CNameIdList {
public:
    // The name of the first entry with `id`; empty when there is none or the names are shorter.
    CString GetNameById(DWORD id) const;
    // The id at `index`; 0 outside the ids.
    DWORD GetIdAt(int index) const;
    // Sorts the names (transliterated, without regard to case), keeping the ids parallel
    // (core/indexsorts.cpp).
    void SortByName();

    CStringArray m_names;
    CMyDWordArray m_ids;
};
