/*
 * Keeps strings in a pointer array that owns them: Add allocates a copy, GetString reads it by
 * index, and DeleteStringPtrArray frees them all.
 */
#include "core/stringptrarray.h"

#include <memory>
#include <new>

CStringPtrArray::~CStringPtrArray() {
    DeleteStringPtrArray();
}

int CStringPtrArray::Add(const char* text) {
    try {
        // The smart pointer owns the copy until the array has stored its address, so a failing
        // base Add does not leak it.
        auto copy = std::make_unique<CString>(text);
        int index = int(CPtrArray::Add(copy.get()));
        copy.release();
        return index;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

const CString& CStringPtrArray::GetString(int index) const {
    if (index < 0 || index >= GetSize() || !GetAt(index)) return m_spare;
    return *static_cast<const CString*>(GetAt(index));
}

void CStringPtrArray::DeleteStringPtrArray() {
    for (void* p : *this) delete static_cast<CString*>(p);
    RemoveAll();
}
