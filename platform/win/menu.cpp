// Menu records and the calls that build, change and query them (rules in menu.h).
#include "platform/win/menu.h"

#include "platform/sys/lasterror.h"
#include "platform/win/resources.h"
#include "platform/win/window.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace platform::win {
namespace {

// Every menu by its handle number. Code here holds MenuRecord pointers while other menus are added
// or erased, which works because map nodes do not move.
std::map<uintptr_t, MenuRecord> g_menus;
// Handles are running numbers, not addresses. A number is not handed out again, so the handle of a
// destroyed menu fails the lookup and does not name a newer menu.
uintptr_t g_nextMenu = 0x1000;

// The flags of the menu calls mix type, state and addressing bits. These two masks split them;
// MF_BYPOSITION and MF_POPUP are in neither, and an item counts as a popup when its `sub` is set.
constexpr UINT kTypeBits = MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK |
                           MF_RIGHTJUSTIFY | MFT_RADIOCHECK;
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;

// Indexing the map creates the empty record, so a new menu can be looked up at once.
HMENU NewMenu(bool popup) {
    uintptr_t serial = g_nextMenu++;
    g_menus[serial].popup = popup;
    return reinterpret_cast<HMENU>(serial);
}

// LookupMenu for calls that report a bad handle: a failure also sets the last error. Several query
// calls use LookupMenu directly and leave the last error alone.
MenuRecord* Checked(HMENU menu) {
    MenuRecord* m = LookupMenu(menu);
    if (!m) SetLastError(ERROR_INVALID_MENU_HANDLE);
    return m;
}

// The menu and index of an item: by position in `menu`, or by command id searched depth-first
// through the submenus (as Windows does).
bool Locate(HMENU menu, UINT item, bool byPosition, MenuRecord** owner, int* index, HMENU* where = nullptr) {
    // `owner`, `index` and `where` are written only when the item is found. A search by position
    // stays in `menu`; a search by command may end in a submenu, so callers must go on with
    // `owner` and not with `menu`.
    MenuRecord* m = LookupMenu(menu);
    if (!m) return false;
    if (byPosition) {
        if (item >= m->items.size()) return false;
        *owner = m;
        *index = int(item);
        if (where) *where = menu;
        return true;
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItemRecord& it = m->items[i];
        // A popup item does not match by id, since its id is just the number of its submenu's
        // handle. The popup's contents are searched when its turn comes, so a command inside an
        // earlier popup is found before a later item of this menu with the same id.
        if (!it.sub && it.id == item) {
            *owner = m;
            *index = int(i);
            if (where) *where = menu;
            return true;
        }
        // `m` stays valid: the search does not change the table.
        if (it.sub && Locate(it.sub, item, false, owner, index, where)) return true;
    }
    return false;
}

// Builds an item from the arguments of AppendMenu and its relatives. What `newItem` means depends
// on the type: the program's own data for an owner-drawn item, a bitmap handle for a bitmap item,
// else text that is copied. A separator gets no text, and owner-draw wins when both it and the
// bitmap bit are set.
MenuItemRecord ItemFromFlags(UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    MenuItemRecord it;
    it.type = flags & kTypeBits;
    it.state = flags & kStateBits;
    if (flags & MF_POPUP) {
        // For a popup the id argument carries the submenu's handle.
        it.sub = reinterpret_cast<HMENU>(idNewItem);
        it.id = UINT(idNewItem);
    } else {
        it.id = UINT(idNewItem);
    }
    if (it.type & MF_OWNERDRAW)
        it.data = reinterpret_cast<ULONG_PTR>(newItem);
    else if (it.type & MF_BITMAP)
        it.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(newItem));
    else if (!(it.type & MF_SEPARATOR) && newItem)
        it.text = newItem;
    return it;
}

void DestroyTree(HMENU menu) {
    auto found = g_menus.find(reinterpret_cast<uintptr_t>(menu));
    if (found == g_menus.end()) return;
    // The submenus are noted first because erasing the record destroys its item list. As the
    // record is gone before the recursion starts, a menu reached again through its own submenus
    // ends the walk.
    std::vector<HMENU> subs;
    for (const MenuItemRecord& it : found->second.items)
        if (it.sub) subs.push_back(it.sub);
    g_menus.erase(found);
    for (HMENU s : subs) DestroyTree(s);
}

// Common path of the append and insert calls. By command, the new item goes in front of the found
// one, in whichever submenu that lies.
bool Insert(HMENU menu, UINT position, bool byPosition, MenuItemRecord item) {
    MenuRecord* m = Checked(menu);
    if (!m) return false;
    // The submenu must already exist. The check comes before the first change, so a refused call
    // leaves the menu as it was.
    if (item.sub && !LookupMenu(item.sub)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return false;
    }
    MenuRecord* owner = m;
    int index = int(m->items.size());
    // Windows appends when the position or command is not found.
    if (position != UINT(-1) && !Locate(menu, position, byPosition, &owner, &index)) {
        owner = m;
        index = int(m->items.size());
    }
    // A menu has at most one default item, so a new default takes the mark from the others.
    if (item.state & MF_DEFAULT)
        for (MenuItemRecord& other : owner->items) other.state &= ~MF_DEFAULT;
    owner->items.insert(owner->items.begin() + index, std::move(item));
    return true;
}

// Common path of RemoveMenu and DeleteMenu; `destroySub` is the whole difference between them.
bool Remove(HMENU menu, UINT position, UINT flags, bool destroySub) {
    MenuRecord* owner = nullptr;
    int index = 0;
    if (!Checked(menu)) return false;
    if (!Locate(menu, position, flags & MF_BYPOSITION, &owner, &index)) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return false;
    }
    // The submenu's handle is read before the item that holds it is erased.
    HMENU sub = owner->items[size_t(index)].sub;
    owner->items.erase(owner->items.begin() + index);
    if (destroySub && sub) DestroyTree(sub);
    return true;
}

// `cch` goes in as the buffer size with room for the terminator and comes out as the length
// without it. "Open" with 3 gives "Op" and 2; with no buffer or a size of 0 nothing is copied and
// `cch` becomes 4.
void CopyText(const std::string& text, LPSTR buffer, UINT* cch) {
    if (!buffer || *cch == 0) {
        *cch = UINT(text.size());
        return;
    }
    size_t n = std::min<size_t>(text.size(), *cch - 1);
    memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    *cch = UINT(n);
}

// Builds a menu from the resource table, calling itself for each popup. The submenu is finished
// before it is appended, because Insert refuses a handle that is not in the table yet.
HMENU BuildFromTemplate(const platform::res::MenuItem* items, int32_t count, bool popup) {
    HMENU menu = NewMenu(popup);
    for (int32_t i = 0; i < count; ++i) {
        const platform::res::MenuItem& src = items[i];
        if (src.flags & MF_POPUP) {
            HMENU sub = BuildFromTemplate(src.children, src.childCount, true);
            AppendMenu(menu, (src.flags & ~MF_POPUP) | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), src.text);
        } else {
            AppendMenu(menu, src.flags, src.id, src.text);
        }
    }
    return menu;
}

} // namespace

// Null for a handle that was never given out or whose menu is destroyed. The pointer is good until
// that menu is destroyed, so keep the handle, not the pointer, across calls that may do so.
MenuRecord* LookupMenu(HMENU menu) {
    auto found = g_menus.find(reinterpret_cast<uintptr_t>(menu));
    return found == g_menus.end() ? nullptr : &found->second;
}

} // namespace platform::win

using namespace platform::win;

HMENU CreateMenu() {
    return NewMenu(false);
}

HMENU CreatePopupMenu() {
    return NewMenu(true);
}

// The submenus go too, at every depth, so their handles are invalid afterwards.
BOOL DestroyMenu(HMENU menu) {
    if (!Checked(menu)) return FALSE;
    DestroyTree(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return LookupMenu(menu) != nullptr;
}

HMENU LoadMenu(HINSTANCE, LPCSTR name) {
    // Menus are found by number only; a name given as text fails like an unknown id.
    if (!name || !IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const platform::res::MenuTemplate* t =
        platform::res::FindMenu(int32_t(reinterpret_cast<uintptr_t>(name)));
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Each call builds a new menu, so changes to one do not show in another loaded from the same
    // template.
    return BuildFromTemplate(t->items, t->itemCount, false);
}

// Position -1 makes Insert skip the search and append.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    return Insert(menu, UINT(-1), true, ItemFromFlags(flags, idNewItem, newItem));
}

// `flags` serves twice: MF_BYPOSITION says how to read `position`, and the remaining bits describe
// the new item.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    return Insert(menu, position, flags & MF_BYPOSITION, ItemFromFlags(flags, idNewItem, newItem));
}

// Replaces the whole item and keeps nothing of the old one: a checked item modified without
// MF_CHECKED ends up unchecked.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    MenuRecord* owner = nullptr;
    int index = 0;
    if (!Checked(menu)) return FALSE;
    if (!Locate(menu, position, flags & MF_BYPOSITION, &owner, &index)) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    MenuItemRecord next = ItemFromFlags(flags, idNewItem, newItem);
    MenuItemRecord& it = owner->items[size_t(index)];
    // A popup item replaced by another popup or a command destroys the old submenu, as Windows does.
    if (it.sub && it.sub != next.sub) DestroyTree(it.sub);
    // Clearing the whole menu, this item included, does no harm because the item is overwritten
    // next.
    if (next.state & MF_DEFAULT)
        for (MenuItemRecord& other : owner->items) other.state &= ~MF_DEFAULT;
    it = std::move(next);
    return TRUE;
}

// Takes the item out but leaves its submenu alive, so the caller can attach it elsewhere or must
// destroy it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return Remove(menu, position, flags, false);
}

// Destroys the item's submenu along with the item.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return Remove(menu, position, flags, true);
}

// Copies the fields chosen by `fMask` into an item and leaves the others as they are. `siblings`
// is the list the item already stands in, or null for a new item, where Insert clears the other
// defaults. MIIM_TYPE is handled first, so the narrower MIIM_FTYPE, MIIM_STRING and MIIM_BITMAP
// override its result when they are combined.
static void ApplyInfo(MenuItemRecord& it, const MENUITEMINFO* info, std::vector<MenuItemRecord>* siblings) {
    UINT mask = info->fMask;
    // MIIM_TYPE sets type and content together: `dwTypeData` is a bitmap handle or text depending
    // on the type, and the old text and bitmap are dropped.
    if (mask & MIIM_TYPE) {
        it.type = info->fType & kTypeBits;
        it.text.clear();
        it.bitmap = nullptr;
        if (it.type & MF_BITMAP)
            it.bitmap = reinterpret_cast<HBITMAP>(info->dwTypeData);
        else if (!(it.type & (MF_SEPARATOR | MF_OWNERDRAW)) && info->dwTypeData)
            it.text = info->dwTypeData;
        it.measured = false;
    }
    // Changes the type alone; text and bitmap stay.
    if (mask & MIIM_FTYPE) {
        it.type = info->fType & kTypeBits;
        it.measured = false;
    }
    if (mask & MIIM_STRING) {
        it.text = info->dwTypeData ? info->dwTypeData : "";
        it.measured = false;
    }
    if (mask & MIIM_BITMAP) it.bitmap = info->hbmpItem;
    if (mask & MIIM_ID) it.id = info->wID;
    // Just the link changes here: the former submenu stays in the table, unlike in ModifyMenu.
    if (mask & MIIM_SUBMENU) it.sub = info->hSubMenu;
    if (mask & MIIM_DATA) {
        it.data = info->dwItemData;
        it.measured = false;
    }
    if (mask & MIIM_STATE) {
        UINT state = info->fState & kStateBits;
        if ((state & MF_DEFAULT) && siblings)
            for (MenuItemRecord& other : *siblings) other.state &= ~MF_DEFAULT;
        // The state is replaced as a whole, so an `fState` of 0 unchecks and enables the item and
        // takes its default mark away.
        it.state = state;
    }
}

// Starts from an empty item, so what the mask leaves out keeps its initial value. Insert checks
// the submenu handle.
BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
    if (!info) return FALSE;
    MenuItemRecord it;
    ApplyInfo(it, info, nullptr);
    return Insert(menu, item, byPosition, std::move(it));
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
    MenuRecord* owner = nullptr;
    int index = 0;
    if (!info || !Checked(menu)) return FALSE;
    if (!Locate(menu, item, byPosition, &owner, &index)) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    // Checked before ApplyInfo runs, so a bad submenu handle leaves the item unchanged.
    if ((info->fMask & MIIM_SUBMENU) && info->hSubMenu && !LookupMenu(info->hSubMenu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    ApplyInfo(owner->items[size_t(index)], info, &owner->items);
    return TRUE;
}

// Fills in just the fields named by `fMask`, so the caller must set the mask, and for text also
// `dwTypeData` and `cch`, before the call.
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info) {
    MenuRecord* owner = nullptr;
    int index = 0;
    if (!info || !Checked(menu)) return FALSE;
    if (!Locate(menu, item, byPosition, &owner, &index)) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    const MenuItemRecord& it = owner->items[size_t(index)];
    UINT mask = info->fMask;
    if (mask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = it.type;
    if (mask & MIIM_STATE) info->fState = it.state;
    if (mask & MIIM_ID) info->wID = it.id;
    if (mask & MIIM_SUBMENU) info->hSubMenu = it.sub;
    if (mask & MIIM_DATA) info->dwItemData = it.data;
    if (mask & MIIM_BITMAP) info->hbmpItem = it.bitmap;
    // No check mark bitmaps are kept, so both come back null.
    if (mask & MIIM_CHECKMARKS) info->hbmpChecked = info->hbmpUnchecked = nullptr;
    // To read text of unknown length, call first with a null `dwTypeData`: `cch` comes back as the
    // length, and the second call needs a buffer of one more. For a bitmap item MIIM_TYPE puts the
    // bitmap's handle in `dwTypeData` instead.
    if ((mask & MIIM_STRING) ||
        ((mask & MIIM_TYPE) && !(it.type & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW))))
        CopyText(it.text, info->dwTypeData, &info->cch);
    else if ((mask & MIIM_TYPE) && (it.type & MF_BITMAP))
        info->dwTypeData = reinterpret_cast<LPSTR>(it.bitmap);
    return TRUE;
}

// -1 tells a bad handle from an empty menu, which gives 0.
int GetMenuItemCount(HMENU menu) {
    MenuRecord* m = Checked(menu);
    return m ? int(m->items.size()) : -1;
}

// A popup has no command id and gives UINT(-1), the same as a bad menu or position.
UINT GetMenuItemID(HMENU menu, int position) {
    MenuRecord* m = LookupMenu(menu);
    if (!m || position < 0 || size_t(position) >= m->items.size()) return UINT(-1);
    const MenuItemRecord& it = m->items[size_t(position)];
    return it.sub ? UINT(-1) : it.id;
}

// Null can mean a bad menu, a bad position or an item without a submenu; the last error is not set
// for any of them.
HMENU GetSubMenu(HMENU menu, int position) {
    MenuRecord* m = LookupMenu(menu);
    if (!m || position < 0 || size_t(position) >= m->items.size()) return nullptr;
    return m->items[size_t(position)].sub;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int maxChars, UINT flags) {
    MenuRecord* owner = nullptr;
    int index = 0;
    // The buffer is emptied before the search, so the caller finds an empty string in it when
    // there is no such item.
    if (buffer && maxChars > 0) buffer[0] = 0;
    if (!Locate(menu, item, flags & MF_BYPOSITION, &owner, &index)) return 0;
    const std::string& text = owner->items[size_t(index)].text;
    // Without a usable buffer the answer is the full length, without the terminator.
    if (!buffer || maxChars <= 0) return int(text.size());
    UINT cch = UINT(maxChars);
    CopyText(text, buffer, &cch);
    return int(cch);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    MenuRecord* owner = nullptr;
    int index = 0;
    if (!Locate(menu, item, flags & MF_BYPOSITION, &owner, &index)) return UINT(-1);
    const MenuItemRecord& it = owner->items[size_t(index)];
    UINT state = it.type | it.state;
    if (it.sub) {
        MenuRecord* sub = LookupMenu(it.sub);
        // A popup reports its flags in the low byte and its item count above them: a checked popup
        // with 3 items gives 0x300 | 0x10 | 0x08 = 0x318. Type bits above the low byte are cut off
        // so that they do not mix with the count. A submenu already destroyed on its own counts as
        // 0 items.
        state = (state & 0xFF) | MF_POPUP | (UINT(sub ? sub->items.size() : 0) << 8);
    }
    return state;
}

namespace {

// Puts the `mask` bits of `flags` into an item's state; the bits it had, or -1 for no such item.
DWORD ReplaceItemState(HMENU menu, UINT item, UINT flags, UINT mask) {
    MenuRecord* owner = nullptr;
    int index = 0;
    if (!Locate(menu, item, flags & MF_BYPOSITION, &owner, &index)) return DWORD(-1);
    MenuItemRecord& it = owner->items[size_t(index)];
    // The old bits are read before they are overwritten, since they are the return value.
    DWORD previous = it.state & mask;
    it.state = (it.state & ~mask) | (flags & mask);
    return previous;
}

} // namespace

// MF_UNCHECKED is 0, so passing it clears the mark. The answer is the former MF_CHECKED bit, or -1
// when the item is not found.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    return ReplaceItemState(menu, item, check, MF_CHECKED);
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    MenuRecord* m = Checked(menu);
    if (!m) return FALSE;
    MenuRecord* owner = m;
    int a = 0, b = 0, c = 0;
    bool byPosition = flags & MF_BYPOSITION;
    if (byPosition) {
        // By position the range must be in order and contain `check`; nothing has changed yet when
        // this fails.
        if (first > last || last >= m->items.size() || check < first || check > last) return FALSE;
        a = int(first), b = int(last), c = int(check);
    } else {
        // By command: the three commands must lie in one menu; the range is their positions.
        MenuRecord *o1 = nullptr, *o2 = nullptr, *o3 = nullptr;
        if (!Locate(menu, first, false, &o1, &a) || !Locate(menu, last, false, &o2, &b) ||
            !Locate(menu, check, false, &o3, &c) || o1 != o2 || o1 != o3)
            return FALSE;
        owner = o1;
        // The commands may stand in the menu in reverse order: positions 5 and 2 become the range
        // 2 to 5.
        if (a > b) std::swap(a, b);
    }
    // Unchecks the range except for the chosen item, which also gets the radio type. The others
    // lose just the check and keep their type.
    for (int i = a; i <= b; ++i) {
        MenuItemRecord& it = owner->items[size_t(i)];
        if (i == c)
            it.state |= MF_CHECKED, it.type |= MFT_RADIOCHECK;
        else
            it.state &= ~MF_CHECKED;
    }
    return TRUE;
}

// Returns the former state, not success: 0 means the item was enabled, and a missing item gives
// -1, which also counts as true. MF_ENABLED is 0 and so clears both bits.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    return BOOL(ReplaceItemState(menu, item, enable, MF_GRAYED | MF_DISABLED));
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
    MenuRecord* m = Checked(menu);
    if (!m) return FALSE;
    // -1 takes the default away and leaves the menu without one.
    if (item == UINT(-1)) {
        for (MenuItemRecord& it : m->items) it.state &= ~MF_DEFAULT;
        return TRUE;
    }
    // Only the menu's own items can be its default (no search into submenus).
    for (size_t i = 0; i < m->items.size(); ++i) {
        // By position a popup can become the default; by command popups are passed over, as in
        // Locate.
        bool hit = byPosition ? i == item : (!m->items[i].sub && m->items[i].id == item);
        if (!hit) continue;
        for (MenuItemRecord& it : m->items) it.state &= ~MF_DEFAULT;
        m->items[i].state |= MF_DEFAULT;
        return TRUE;
    }
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags) {
    MenuRecord* m = Checked(menu);
    if (!m) return UINT(-1);
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItemRecord& it = m->items[i];
        if (!(it.state & MF_DEFAULT)) continue;
        // A greyed or disabled default counts as none unless the caller asks for it with
        // GMDI_USEDISABLED.
        if ((it.state & (MF_GRAYED | MF_DISABLED)) && !(flags & GMDI_USEDISABLED)) return UINT(-1);
        // With GMDI_GOINTOPOPUPS a default popup hands the question to its submenu and answers for
        // itself only when nothing is found there. If popup 0 is the default and item 2 is the
        // default inside it, the position returned is 2, counted in the submenu; without the flag
        // it is 0.
        if (it.sub && (flags & GMDI_GOINTOPOPUPS)) {
            UINT inner = GetMenuDefaultItem(it.sub, byPosition, flags);
            if (inner != UINT(-1)) return inner;
        }
        return byPosition ? UINT(i) : it.id;
    }
    return UINT(-1);
}
