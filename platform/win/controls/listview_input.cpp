// Mouse and keys of the list view.
//
// 1. A left press selects: alone it selects only the row under it (focus and selection mark
//    move there), with Ctrl it toggles that row, with Shift it selects from the mark to it;
//    LVS_SINGLESEL ignores Ctrl and Shift. A press on empty space clears the selection unless
//    Ctrl or Shift is held. A press on the check box of a row only toggles the check box.
// 2. The release after a left press sends NM_CLICK, the right release NM_RCLICK followed by the
//    context-menu request; a double click sends NM_DBLCLK and no further NM_CLICK.
// 3. Keys: LVN_KEYDOWN first, then Up/Down/PageUp/PageDown/Home/End move the focus (with the
//    selection as for clicks: Shift extends from the mark, Ctrl moves only the focus), Space
//    toggles the focused row's check box (or, with Ctrl, its selection), Left/Right scroll.
// 4. Typed characters search the rows whose text begins with what was typed within the last
//    second, from the row after the focus (owner-data lists answer LVN_ODFINDITEM).
#include "platform/win/controls/listview.h"

#include <algorithm>

namespace platform::win::lv {
namespace {

constexpr DWORD kSearchPauseMs = 1000;

UINT KeyFlags() {
    UINT f = 0;
    if (GetKeyState(VK_MENU) < 0) f |= LVKF_ALT;
    if (GetKeyState(VK_CONTROL) < 0) f |= LVKF_CONTROL;
    if (GetKeyState(VK_SHIFT) < 0) f |= LVKF_SHIFT;
    return f;
}

void SendActivate(ListView& lv, UINT code, POINT pt) {
    LVHITTESTINFO info{};
    info.pt = pt;
    HitTest(lv, info, true);
    NMITEMACTIVATE nm{};
    nm.iItem = info.iItem;
    nm.iSubItem = info.iItem >= 0 ? info.iSubItem : 0;
    nm.ptAction = pt;
    nm.uKeyFlags = KeyFlags();
    if (info.iItem >= 0 && !lv.OwnerData()) nm.lParam = lv.items[size_t(info.iItem)]->lParam;
    SendNotify(lv, code, &nm.hdr);
}

void ToggleCheck(HWND hwnd, int i) {
    ListView* lv = Alive(hwnd);
    if (!lv) return;
    UINT image = (GetState(*lv, i) & LVIS_STATEIMAGEMASK) >> 12;
    ChangeState(hwnd, i, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

void SelectOnly(HWND hwnd, int i) {
    DeselectAllExcept(hwnd, i);
    ChangeState(hwnd, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (ListView* lv = Alive(hwnd)) lv->mark = i;
}

// Moves the focus to `target` with the selection rules of keys and clicks.
void MoveTo(HWND hwnd, int target, bool shift, bool ctrl) {
    ListView* lv = Alive(hwnd);
    if (!lv || !lv->Valid(target)) return;
    if (lv->SingleSel()) shift = ctrl = false;
    if (shift) {
        int anchor = lv->mark >= 0 ? lv->mark : target;
        SelectRange(hwnd, anchor, target);
        ChangeState(hwnd, target, LVIS_FOCUSED, LVIS_FOCUSED);
        if ((lv = Alive(hwnd)) && lv->mark < 0) lv->mark = anchor;
    } else if (ctrl) {
        ChangeState(hwnd, target, LVIS_FOCUSED, LVIS_FOCUSED);
    } else {
        SelectOnly(hwnd, target);
    }
    if ((lv = Alive(hwnd))) EnsureVisible(*lv, target, false);
}

int PageTarget(ListView& lv, bool down) {
    int page = std::max(1, PageRows(lv));
    int focus = lv.focus;
    if (focus < 0) return down ? std::min(lv.Count() - 1, lv.top + page - 1) : lv.top;
    if (down) {
        int last = lv.top + page - 1;
        return focus < last ? last : focus + page - 1;
    }
    return focus > lv.top ? lv.top : focus - (page - 1);
}

} // namespace

void OnButtonDown(HWND hwnd, bool right, bool dblClick, WPARAM keys, POINT pt) {
    if (GetFocus() != hwnd) SetFocus(hwnd);
    ListView* lv = Alive(hwnd);
    if (!lv) return;
    LVHITTESTINFO info{};
    info.pt = pt;
    int i = HitTest(*lv, info, false);
    bool ctrl = keys & MK_CONTROL, shift = keys & MK_SHIFT;
    if (lv->SingleSel()) ctrl = shift = false;
    if (!right && !dblClick && i >= 0 && (info.flags & LVHT_ONITEMSTATEICON) && lv->CheckBoxes()) {
        ToggleCheck(hwnd, i);
        if ((lv = Alive(hwnd))) lv->leftPressed = true;
        return;
    }
    if (i >= 0) {
        UINT state = GetState(*lv, i);
        if (right) {
            if (state & LVIS_SELECTED)
                ChangeState(hwnd, i, LVIS_FOCUSED, LVIS_FOCUSED);
            else
                SelectOnly(hwnd, i);
        } else if (ctrl) {
            ChangeState(hwnd, i, (state & LVIS_SELECTED) ? LVIS_FOCUSED : LVIS_SELECTED | LVIS_FOCUSED,
                        LVIS_SELECTED | LVIS_FOCUSED);
            if ((lv = Alive(hwnd))) lv->mark = i;
        } else if (shift) {
            MoveTo(hwnd, i, true, false);
        } else {
            SelectOnly(hwnd, i);
        }
    } else if (!ctrl && !shift) {
        DeselectAllExcept(hwnd, -1);
    }
    if (!(lv = Alive(hwnd))) return;
    if (dblClick) {
        lv->leftPressed = lv->rightPressed = false;
        SendActivate(*lv, right ? NM_RDBLCLK : NM_DBLCLK, pt);
        return;
    }
    (right ? lv->rightPressed : lv->leftPressed) = true;
}

void OnButtonUp(HWND hwnd, bool right, WPARAM, POINT pt) {
    ListView* lv = Alive(hwnd);
    if (!lv) return;
    bool& pressed = right ? lv->rightPressed : lv->leftPressed;
    if (!pressed) return;
    pressed = false;
    SendActivate(*lv, right ? NM_RCLICK : NM_CLICK, pt);
}

void OnKeyDown(HWND hwnd, int vk) {
    ListView* lv = Alive(hwnd);
    if (!lv) return;
    NMLVKEYDOWN nm{};
    nm.wVKey = WORD(vk);
    SendNotify(*lv, LVN_KEYDOWN, &nm.hdr);
    if (!(lv = Alive(hwnd)) || lv->Count() == 0) return;
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    int focus = lv->focus, last = lv->Count() - 1;
    int target;
    switch (vk) {
    case VK_UP:
        target = focus < 0 ? 0 : focus - 1;
        break;
    case VK_DOWN:
        target = focus < 0 ? 0 : focus + 1;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = last;
        break;
    case VK_PRIOR:
        target = PageTarget(*lv, false);
        break;
    case VK_NEXT:
        target = PageTarget(*lv, true);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        OnScroll(*lv, false, vk == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT);
        return;
    case VK_SPACE:
        if (focus < 0) return;
        if (lv->CheckBoxes() && !ctrl)
            ToggleCheck(hwnd, focus);
        else if (ctrl && !lv->SingleSel())
            ChangeState(hwnd, focus, (GetState(*lv, focus) & LVIS_SELECTED) ? 0 : LVIS_SELECTED,
                        LVIS_SELECTED);
        else
            SelectOnly(hwnd, focus);
        return;
    default:
        return;
    }
    MoveTo(hwnd, std::clamp(target, 0, last), shift, ctrl);
}

void OnChar(HWND hwnd, char ch) {
    ListView* lv = Alive(hwnd);
    if (!lv || (unsigned char)ch < 0x20 || lv->Count() == 0) return;
    DWORD now = GetTickCount();
    if (now - lv->searchTime > kSearchPauseMs) lv->search.clear();
    lv->searchTime = now;
    if (ch == ' ' && lv->search.empty()) return; // Space belongs to the check box and selection
    lv->search += ch;
    // A new search starts after the focused row; a growing one may stay on it.
    int start = lv->focus < 0 ? -1 : (lv->search.size() == 1 ? lv->focus : lv->focus - 1);
    LVFINDINFOA find{};
    find.flags = LVFI_STRING | LVFI_PARTIAL | LVFI_WRAP;
    find.psz = lv->search.c_str();
    int found = FindItem(*lv, start, find);
    if (found >= 0) MoveTo(hwnd, found, false, false);
}

} // namespace platform::win::lv
