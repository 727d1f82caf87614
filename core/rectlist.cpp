/*
 * Stores rectangles as malloc copies in a pointer array, so that the caller's rectangle may go
 * away after Add. Reading goes through GetRect, which replaces null entries and bad indexes by an
 * empty rectangle.
 */
#include "core/rectlist.h"

#include "core/stringarrayhelpers.h"

#include <cstdlib>
#include <new>

CRectList::~CRectList() {
    DeletePtrArrayElements(*this);
}

int CRectList::Add(const RECT& rect) {
    RECT* copy = static_cast<RECT*>(std::malloc(sizeof(RECT)));
    if (!copy) return -1;
    *copy = rect;
    try {
        // Growing the array can throw; the copy is not in it yet, so it is freed here.
        return int(CPtrArray::Add(copy));
    } catch (const std::bad_alloc&) {
        std::free(copy);
        return -1;
    }
}

void CRectList::AddAll(const CRectList& other) {
    for (INT_PTR i = 0; i < other.GetSize(); ++i) Add(other.GetRect(int(i)));
}

const RECT& CRectList::GetRect(int index) const {
    if (index < 0 || index >= GetSize() || !GetAt(index)) return m_spare;
    return *static_cast<const RECT*>(GetAt(index));
}

int CRectList::HitTest(int x, int y) const {
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        const RECT& r = GetRect(int(i));
        // With left 0 and right 10, x = 9 hits and x = 10 does not. The all-zero spare therefore
        // contains no point.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return int(i);
    }
    return -1;
}
