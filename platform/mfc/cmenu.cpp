// CMenu over the window layer's menus (rules in cmenu.h).
#include "platform/mfc/cmenu.h"

#include "platform/mfc/cwnd.h"
#include "platform/win/menu.h"

#include <unordered_map>

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

// Menus held by a CMenu through Attach; Detach takes the entry out again.
std::unordered_map<HMENU, CMenu*> g_permanent;
// Wrappers FromHandle made for menus without a permanent object. They live until DeleteTempMap, so
// a pointer to one must not be kept past that call.
std::unordered_map<HMENU, CMenu*> g_temporary;

// The popup below `menu` (itself included) that holds a command item `id`; null when none.
HMENU PopupHolding(HMENU menu, UINT id) {
    // The count is -1 when the call fails, so the loop is skipped and the answer is null.
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        // The search goes depth first: a nested popup is looked through before the items after it,
        // which decides the winner when an id occurs twice.
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            if (HMENU inner = PopupHolding(sub, id)) return inner;
        } else if (::GetMenuItemID(menu, i) == id) {
            return menu;
        }
    }
    return nullptr;
}

// Picks the object whose virtual DrawItem or MeasureItem gets the call: the popup's own permanent
// CMenu, or else the one attached to the tracked menu, so one derived object can draw its submenus
// too. Temporary wrappers are passed over, as they are plain CMenu objects with empty handlers.
CMenu* DrawingMenu(HMENU popup) {
    if (CMenu* m = CMenu::FromHandlePermanent(popup)) return m;
    return CMenu::FromHandlePermanent(platform::win::TrackedMenu());
}

} // namespace

HMENU AfxSafeHmenu(const CMenu* menu) {
    return menu ? menu->m_hMenu : nullptr;
}

CMenu::~CMenu() {
    // An attached menu dies with its object; call Detach first to keep the menu.
    if (m_hMenu) DestroyMenu();
}

CMenu* CMenu::FromHandlePermanent(HMENU hMenu) {
    auto found = g_permanent.find(hMenu);
    return found == g_permanent.end() ? nullptr : found->second;
}

CMenu* CMenu::FromHandle(HMENU hMenu) {
    if (!hMenu) return nullptr;
    if (CMenu* m = FromHandlePermanent(hMenu)) return m;
    // The lookup inserts a null slot on first use and the reference fills it, so later calls with
    // the same handle get the same wrapper.
    CMenu*& temp = g_temporary[hMenu];
    if (!temp) {
        temp = new CMenu;
        temp->m_hMenu = hMenu;
    }
    return temp;
}

void CMenu::DeleteTempMap() {
    // The wrappers are moved out first, so the map is already empty while they are being deleted.
    auto temps = std::move(g_temporary);
    g_temporary.clear();
    for (auto& [h, m] : temps) {
        m->m_hMenu = nullptr; // a temporary object never destroys the menu
        delete m;
    }
}

BOOL CMenu::Attach(HMENU hMenu) {
    // The null test also carries a failed CreateMenu, CreatePopupMenu or LoadMenu back to its
    // caller as FALSE. An object holds one menu at a time, so detach or destroy the old one first.
    if (!hMenu || m_hMenu) return FALSE;
    m_hMenu = hMenu;
    g_permanent[hMenu] = this;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    if (h) {
        auto found = g_permanent.find(h);
        // The entry is erased only if it still names this object; another CMenu attached to the
        // same handle later keeps its own.
        if (found != g_permanent.end() && found->second == this) g_permanent.erase(found);
    }
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::CreateMenu() {
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu() {
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(UINT nIDResource) {
    return Attach(::LoadMenu(nullptr, MAKEINTRESOURCE(nIDResource)));
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) {
    return Attach(::LoadMenu(nullptr, lpszResourceName));
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    // Detach runs as the argument, before the destroy, so the permanent map has no entry left for
    // the dead handle, which the system may reuse.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}
BOOL CMenu::InsertMenuItem(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos) {
    return ::InsertMenuItem(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}
BOOL CMenu::GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos) {
    return ::GetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}
BOOL CMenu::SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos) {
    return ::SetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    return UINT(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    return UINT(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}
BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) {
    return ::SetMenuDefaultItem(m_hMenu, uItem, UINT(fByPos));
}
UINT CMenu::GetDefaultItem(UINT gmdiFlags, BOOL fByPos) {
    // The Win32 call takes the by-position flag ahead of the gmdi flags, the reverse of this
    // method's order.
    return ::GetMenuDefaultItem(m_hMenu, UINT(fByPos), gmdiFlags);
}
UINT CMenu::GetMenuItemCount() const {
    return UINT(::GetMenuItemCount(m_hMenu));
}
UINT CMenu::GetMenuItemID(int nPos) const {
    return ::GetMenuItemID(m_hMenu, nPos);
}
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
    return ::GetMenuState(m_hMenu, nID, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const {
    return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    // With no buffer the call only measures. A text of 4 characters gives n = 4, so the buffer is
    // 5 to leave room for the terminator, and ReleaseBuffer then sets the length to the number
    // copied.
    int n = ::GetMenuString(m_hMenu, nIDItem, nullptr, 0, nFlags);
    LPTSTR buffer = rString.GetBuffer(n + 1);
    n = ::GetMenuString(m_hMenu, nIDItem, buffer, n + 1, nFlags);
    rString.ReleaseBuffer(n);
    return n;
}
// Null for an item that opens no popup; otherwise possibly a temporary wrapper, valid only until
// DeleteTempMap.
CMenu* CMenu::GetSubMenu(int nPos) const {
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->GetSafeHwnd(), lpRect);
}

BOOL CMenu::TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm) {
    return ::TrackPopupMenuEx(m_hMenu, fuFlags, x, y, pWnd->GetSafeHwnd(), lptpm);
}

// Empty defaults for AfxOwnerDrawMenu to call; a class with owner-drawn items overrides both.
void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

// TRUE means a CMenu was found and given the message. Items of controls, menus without a permanent
// object and other messages answer FALSE, so the caller can handle them.
BOOL AfxOwnerDrawMenu(UINT message, LPARAM lParam) {
    if (message == WM_DRAWITEM) {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (!dis || dis->CtlType != ODT_MENU) return FALSE;
        // For ODT_MENU the hwndItem field carries the menu handle rather than a window, hence the
        // cast.
        CMenu* m = DrawingMenu(reinterpret_cast<HMENU>(dis->hwndItem));
        if (!m) return FALSE;
        m->DrawItem(dis);
        return TRUE;
    }
    if (message == WM_MEASUREITEM) {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (!mis || mis->CtlType != ODT_MENU) return FALSE;
        HMENU popup = platform::win::MeasuringMenu();
        // A measure request names the item but not its menu, so without a popup from MeasuringMenu
        // the tracked menu is searched for the item's id.
        if (!popup) popup = PopupHolding(platform::win::TrackedMenu(), mis->itemID);
        CMenu* m = DrawingMenu(popup);
        if (!m) return FALSE;
        m->MeasureItem(mis);
        return TRUE;
    }
    return FALSE;
}

void AfxUpdateMenuCommands(CMenu* pPopup, CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    if (!pPopup || !pTarget) return;
    CCmdUI state;
    state.m_pMenu = pPopup;
    state.m_nIndexMax = pPopup->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pPopup->GetMenuItemID(int(state.m_nIndex));
        state.m_pSubMenu = nullptr;
        if (state.m_nID == 0) continue; // separator
        BOOL disable = bDisableIfNoHndler;
        if (state.m_nID == UINT(-1)) {
            // A popup item follows the state of its first command.
            state.m_pSubMenu = pPopup->GetSubMenu(int(state.m_nIndex));
            if (!state.m_pSubMenu) continue;
            state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
            // A separator, a nested popup or an empty submenu gives no command to ask about, so
            // the item keeps its present state.
            if (state.m_nID == 0 || state.m_nID == UINT(-1)) continue;
            // A missing handler for the first command must not grey the popup item, as that would
            // shut off the other commands below it.
            disable = FALSE;
        }
        // Ids from 0xF000 up are not disabled for lack of a handler: 0xEFFF passes the caller's
        // flag on, 0xF000 passes FALSE. An update handler can still set their state.
        state.DoUpdate(pTarget, disable && state.m_nID < 0xF000);
        // A handler may have removed items; the walk ends at the new count.
        UINT count = pPopup->GetMenuItemCount();
        state.m_nIndexMax = count;
    }
}
