/*
 * Turns command ids and style bits into the items of one bar row, and splits a command's string at
 * its line break into the shown text and the tooltip. Add reads the string and picks the picture
 * once, when the item is made, and stores both in the item. Indices follow the order of adding;
 * RemoveAll ends them together with the item pointers that GetAt gave out.
 */
#include "frame/metroitem.h"

#include "core/stringtokenizer.h"
#include "core/translationtable.h"
#include "ui/theme.h"

#include <new>

CString CMetroItemArray::ItemText(const CString& resource, bool iconOnly) {
    if (iconOnly) return CString();
    const int p = resource.Find('\n');
    // "a\nb" has its break at 1 of length 3 and shows "b"; "a\n" and "\nb" each fail one bound and
    // come back whole, break included.
    if (p > 0 && p < resource.GetLength() - 1) return resource.Mid(p + 1);
    return resource;
}

CString CMetroItemArray::ToolTipText(const CString& resource, bool hasText) {
    CStringTokenizer parts(resource, "\n");
    if (hasText) return parts.GetAt(0);
    return parts.GetCount() > 1 ? parts.GetAt(1) : CString();
}

int CMetroItemArray::Add(UINT command, UINT style, bool iconOnly) {
    auto* item = new (std::nothrow) CMetroItem;
    if (!item) return -1;
    item->m_kind = command != 0 ? 1 : 0;
    item->m_command = command;
    CString resource;
    if (command) LoadText(resource, command);
    item->m_text = ItemText(resource, iconOnly);
    // -1 means no picture, and CMetroUI::SetText leaves such an item without one when its text
    // changes.
    item->m_image = (command == 0 || (style & kMetroNoImage)) ? -1 : GetCommandImage(command);
    item->m_align = int(style & kMetroAlignMask);
    item->m_pageIcon = (style & kMetroPageIcon) ? 1 : 0;
    item->m_dropDown = (style & kMetroDropDown) ? 1 : 0;
    m_items.push_back(item);
    return int(m_items.size()) - 1;
}

int CMetroItemArray::Find(UINT command) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->m_command == command) return int(i);
    return -1;
}

void CMetroItemArray::RemoveAll() {
    for (CMetroItem* item : m_items) delete item;
    m_items.clear();
}
