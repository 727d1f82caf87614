// CRectList: owned rectangles (hit-test areas). Invariants:
// 1. Every element is a RECT from malloc, released by DeletePtrArrayElements.
// 2. A null element reads as the spare rectangle (all zero).
// 3. A point hits a rectangle when left <= x < right and top <= y < bottom.
#pragma once

#include "platform/mfc/collections.h"
#include "platform/win/types.h"

class CRectList : public CPtrArray {
public:
    CRectList() = default;
    ~CRectList() override;
    CRectList(const CRectList&) = delete;
    CRectList& operator=(const CRectList&) = delete;

    // Appends a copy of `rect`; its index, -1 when memory runs out.
    int Add(const RECT& rect);
    void AddAll(const CRectList& other);
    // The first rectangle containing the point; -1 when none.
    int HitTest(int x, int y) const;
    // The rectangle at `index`; the spare for a null entry or an index outside the list.
    const RECT& GetRect(int index) const;

private:
    RECT m_spare{};
};
