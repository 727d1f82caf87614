// CMetroItem and CMetroItemArray: the command items of one metro bar row. Invariants:
// 1. A command id of 0 makes a separator (kind 0); any other id a command item (kind 1).
// 2. The shown text is the command's translated string; a string with a newline inside (not
//    first, not last) shows only what follows the first newline; an icon-only item shows none.
// 3. The array owns its items: RemoveAll and the destructor delete them.
#pragma once

#include "platform/mfc/afx.h"
#include "platform/win/types.h"

#include <vector>

// Bits of an item's style word.
constexpr UINT kMetroAlignMask = 0x000F;
constexpr UINT kMetroAlignRight = 2;
constexpr UINT kMetroPageIcon = 0x0200;
constexpr UINT kMetroDropDown = 0x0400;
constexpr UINT kMetroNoImage = 0x0800;
// The drop-down menu id of a menu that the current page shows itself.
constexpr UINT kMetroPageMenu = 0xFFFE;

struct CMetroItem {
    int m_kind = 0;
    int m_image = -1;
    UINT m_command = 0;
    UINT m_menu = 0;
    CString m_text;
    int m_enabled = 1;
    int m_checked = 0;
    RECT m_rect{};
    int m_width = 0;
    int m_align = 0;
    int m_pageIcon = 0;
    int m_dropDown = 0;
    int m_visible = 1;

    bool IsCommand() const { return m_kind == 1; }
    bool IsRightAligned() const { return m_align == int(kMetroAlignRight); }
};

class CMetroItemArray {
public:
    CMetroItemArray() = default;
    ~CMetroItemArray() { RemoveAll(); }
    CMetroItemArray(const CMetroItemArray&) = delete;
    CMetroItemArray& operator=(const CMetroItemArray&) = delete;

    // The new item's index, -1 when it could not be made (nothing is added).
    int Add(UINT command, UINT style, bool iconOnly);
    // The index of the first item with the command, -1 when none has it.
    int Find(UINT command) const;
    void RemoveAll();

    int GetSize() const { return int(m_items.size()); }
    CMetroItem* GetAt(int index) const { return m_items[size_t(index)]; }

    // The text an item shows for a command's string (rule 2).
    static CString ItemText(const CString& resource, bool iconOnly);
    // The tooltip of an item: the string's first part for an item with text, its second part
    // for an item without text (empty when the string has one part only).
    static CString ToolTipText(const CString& resource, bool hasText);

private:
    std::vector<CMetroItem*> m_items;
};
