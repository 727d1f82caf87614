/*
 * Builds the heap items of a drop-down list and passes them to the array that owns them; an item
 * that can't be allocated comes back as null, -1 or false.
 */
#include "ui/xdropdownarray.h"

#include <new>

XDropDownItem* NewXDropDownItem() {
    return new (std::nothrow) XDropDownItem;
}

bool XDropDownArray::InsertAt(int position, XDropDownItem* item) {
    if (!item || position < 0 || position > GetCount()) return false;
    insert(begin() + position, std::unique_ptr<XDropDownItem>(item));
    return true;
}

int XDropDownArray::FindValue(int value) const {
    // Searches from the end, so the last duplicate wins: among the values 5, 7, 5 a search for 5
    // gives 2.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (GetAt(i)->m_value == value) return i;
    return -1;
}

bool XDropDownArray::CopyFrom(const XDropDownArray& other) {
    for (int i = 0; i < other.GetCount(); ++i) {
        const XDropDownItem* source = other.GetAt(i);
        // On failure the copies made so far stay in this array.
        if (AddItem(source->m_text, source->m_value, source->m_image) < 0) return false;
    }
    return true;
}

int XDropDownArray::AddItem(const char* text, int value, int image) {
    XDropDownItem* item = NewXDropDownItem();
    if (!item) return -1;
    item->m_text = text;
    item->m_value = value;
    item->m_image = image;
    return Add(item);
}
