// CMyDWordArray: the class library's DWORD array under the library's own name, with Clear.
#pragma once

#include "platform/mfc/collections.h"

#include <memory>

class CMyDWordArray : public CDWordArray {
public:
    // Empties the array and frees its storage.
    virtual void Clear() {
        RemoveAll();
        FreeExtra();
    }
    // Sorts the values ascending as unsigned numbers (core/indexsorts.cpp).
    void ReorderArray();
    // The permutation that sorts the values; null for fewer than two values.
    std::unique_ptr<int[]> GetDWordSortIndex() const;
};
