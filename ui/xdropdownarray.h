// XDropDownItem and XDropDownArray: the entries of a drop-down selector. Invariants:
// 1. The array owns its items; GetAt never returns null (a bad index gives the spare, an empty
//    item with image -1 and value 0).
// 2. InsertAt takes ownership only when it inserts; a refused item stays the caller's.
// 3. Value 400 marks the entry that adds a new group (XDropDownCtrl::AddItem).
#pragma once

#include "core/classvector.h"
#include "platform/mfc/afx.h"

constexpr int kDropDownAddValue = 400;

struct XDropDownItem {
    int m_image = -1; // -1 = no image
    int m_value = 0;
    CString m_text;
};

// A new empty item (image -1, value 0); null when memory runs out.
XDropDownItem* NewXDropDownItem();

class XDropDownArray : public ClassVector<XDropDownItem> {
public:
    // Inserts at 0..count (count appends) and takes ownership; false for another position.
    bool InsertAt(int position, XDropDownItem* item);
    // The index of the last item with `value`, -1 when none.
    int FindValue(int value) const;
    // Appends copies of all items of `other`; false when memory runs out.
    bool CopyFrom(const XDropDownArray& other);
    // Appends an item; its index, -1 when memory runs out.
    int AddItem(const char* text, int value, int image = -1);
};
