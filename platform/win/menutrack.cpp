// TrackPopupMenu: popup windows of the menu class "#32768" in a nested modal loop.
//
// The loop, as Windows runs it:
//  1. The owner gets WM_ENTERMENULOOP, then, before each popup opens, WM_INITMENUPOPUP (so that
//     update handlers can check and grey its items); TPM_NONOTIFY leaves out every notification
//     but the owner-draw requests.
//  2. An owner-drawn item is measured with WM_MEASUREITEM once and drawn with WM_DRAWITEM
//     (ODT_MENU, hwndItem = the menu handle) on every paint; the other items are painted here.
//  3. The root popup holds the mouse capture; the popups are Qt popups, so their keys reach the
//     innermost one and a click anywhere reaches the root. A click outside every popup cancels.
//  4. Keys act on the innermost popup: Up/Down move over the items that can be chosen, Right or
//     Enter opens a submenu, Left and Escape close one level (Escape at the root cancels),
//     Enter chooses, a mnemonic letter chooses its item or, when several share it, moves to the
//     next of them. Hovering a submenu item opens it after a short delay; clicking opens at once.
//  5. On the way out every open popup gets WM_UNINITMENUPOPUP (innermost first), then
//     WM_MENUSELECT (0xFFFF, 0) and WM_EXITMENULOOP. With TPM_RETURNCMD the chosen command is the
//     result and nothing is sent; otherwise it is posted to the owner as WM_COMMAND.
//  6. Popups stay inside the screen: a popup that would cross an edge is flipped to the other
//     side of its anchor and then moved inside.
#include "platform/sys/codepage.h"
#include "platform/sys/lasterror.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/menu.h"
#include "platform/win/window.h"

#include <algorithm>
#include <vector>

namespace platform::win {
namespace {

// The class name Windows itself gives its popup-menu windows, so a class lookup by that name finds
// these windows as well.
constexpr const char* kMenuClass = "#32768";
constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT kHoverDelayMs = 250;
// Layout of painted items.
constexpr int kCheckColumn = 22;
constexpr int kArrowColumn = 18;
// Added to the width only when at least one item of the popup has accelerator text; a popup
// without accelerators gets no empty gap.
constexpr int kAccelGap = 24;
// An odd height leaves a true middle row: for a separator at 0 to 7, PaintItem puts its one-pixel
// line at y = 3, with three rows above and three below.
constexpr int kSeparatorHeight = 7;

// One open popup. Its place in Tracker::levels is its depth, 0 being the root. `rects` is filled
// by Layout and runs parallel to the menu's items as they were then, so code that indexes it
// checks its size, and code that wants the item goes through ItemAt.
struct Level {
    HMENU menu = nullptr;
    HWND hwnd = nullptr;
    // Index of the highlighted item, -1 for none. It can rest on a greyed item, since the mouse
    // highlights those too; Selectable decides whether it can be chosen.
    int hot = -1;
    std::vector<RECT> rects; // item rectangles in client coordinates
    // Items whose highlight changed since the last paint. InvalidateItem adds to it and OnPaint
    // empties it, to tell an owner-drawn item ODA_SELECT instead of ODA_DRAWENTIRE.
    std::vector<int> selectChanged;
};

// The state of one TrackPopupMenuEx call, which keeps it on its stack for as long as the call
// runs. `levels` grows and shrinks at its end only, so the last entry is the innermost popup and
// the one that keys act on.
struct Tracker {
    HWND owner = nullptr;
    HMENU root = nullptr;
    HMENU measuring = nullptr;
    UINT flags = 0;
    std::vector<Level> levels;
    HFONT font = nullptr;
    HFONT bold = nullptr;
    int lineHeight = 16;
    UINT chosen = 0;
    // Set once and never cleared. From then on MenuWndProc ignores input, OpenLevel refuses to
    // open and Finish keeps the first result.
    bool done = false;
    int hoverLevel = -1; // the level whose hot item the hover timer acts on
    bool Notify() const { return !(flags & TPM_NONOTIFY); }
    HWND Root() const { return levels.empty() ? nullptr : levels.front().hwnd; }
};

// The innermost running tracker. A nested call (TPM_RECURSE) puts its own here and restores the
// outer one when it returns; the window procedure and the query functions below read it.
Tracker* g_tracker = nullptr;

// Looks the item up afresh and gives null for a dead menu or an index outside it, -1 included, so
// callers can pass `hot` unchecked. The pointer aims into the menu's item vector: adding or
// deleting items there can invalidate it.
const MenuItemRecord* ItemAt(HMENU menu, int index) {
    MenuRecord* m = LookupMenu(menu);
    if (!m || index < 0 || size_t(index) >= m->items.size()) return nullptr;
    return &m->items[size_t(index)];
}

bool Selectable(const MenuItemRecord& it) {
    return !(it.type & MF_SEPARATOR) && !(it.state & (MF_GRAYED | MF_DISABLED));
}

// ---- Layout -----------------------------------------------------------------------------------

// The size the owner gives an owner-drawn item, asked once (the handler may change the menu, so
// the item is looked up again afterwards).
SIZE MeasureOwnerDrawn(Tracker& t, HMENU menu, size_t index) {
    const MenuItemRecord* it = ItemAt(menu, int(index));
    if (it->measured) return it->measuredSize;
    // The owner sees a width of 0 and the height of a text item as starting values; with a line
    // height of 16 that is 24. A handler that sets nothing leaves these in place.
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, it->id, 0, UINT(t.lineHeight + 8), it->data};
    SendMessage(t.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    SIZE size{LONG(mis.itemWidth), LONG(mis.itemHeight)};
    if (MenuRecord* m = LookupMenu(menu); m && index < m->items.size()) {
        m->items[index].measuredSize = size;
        m->items[index].measured = true;
    }
    return size;
}

// Measures with DT_CALCRECT, which draws nothing. DrawText treats '&' as a mnemonic prefix here
// just as it does in PaintItem, so the measured width agrees with what is painted.
int TextWidth(HDC dc, HFONT font, const std::string& text) {
    if (text.empty()) return 0;
    HGDIOBJ old = SelectObject(dc, font);
    RECT r{0, 0, 0, 0};
    DrawText(dc, text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    SelectObject(dc, old);
    return r.right - r.left;
}

// Splits at the first tab: "Open\tCtrl+O" gives "Open" and "Ctrl+O". Without a tab, find returns
// npos, substr then takes the whole text as the label, and the accelerator is empty.
void SplitAccel(const std::string& text, std::string* label, std::string* accel) {
    size_t tab = text.find('\t');
    *label = text.substr(0, tab);
    *accel = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// Lays the items of a level out one under the other; returns the client size.
SIZE Layout(Tracker& t, Level& level) {
    level.rects.clear();
    HDC dc = CreateCompatibleDC(nullptr);
    // Lets MeasuringMenu answer while the owner handles WM_MEASUREITEM, as that message carries no
    // menu handle. It is cleared again after the last item.
    t.measuring = level.menu;
    int width = 0, labelWidth = 0, accelWidth = 0;
    std::vector<int> heights;
    // There is no item count taken in advance, because a WM_MEASUREITEM handler may change the
    // menu. Each step looks its item up again and the loop ends at the first index that has none.
    for (size_t i = 0;; ++i) {
        const MenuItemRecord* it = ItemAt(level.menu, int(i));
        if (!it) break;
        int h = t.lineHeight + 8;
        if (it->type & MF_OWNERDRAW) {
            SIZE s = MeasureOwnerDrawn(t, level.menu, i);
            width = std::max(width, int(s.cx));
            h = std::max(1, int(s.cy));
        } else if (it->type & MF_SEPARATOR) {
            h = kSeparatorHeight;
        } else {
            std::string label, accel;
            SplitAccel(it->text, &label, &accel);
            // The default item is painted in bold, which is wider, so it has to be measured in
            // bold as well.
            HFONT f = (it->state & MF_DEFAULT) ? t.bold : t.font;
            labelWidth = std::max(labelWidth, TextWidth(dc, f, label));
            accelWidth = std::max(accelWidth, TextWidth(dc, f, accel));
        }
        heights.push_back(h);
    }
    t.measuring = nullptr;
    DeleteDC(dc);
    // The widest label and the widest accelerator may come from different items, so that
    // accelerators share one right-hand column. With a label of 80 and an accelerator of 40 this
    // gives 22 + 80 + 24 + 40 + 18 = 184.
    int textColumns = kCheckColumn + labelWidth + (accelWidth ? kAccelGap + accelWidth : 0) + kArrowColumn;
    width = std::max({width, textColumns, 60});
    int y = 0;
    for (int h : heights) {
        // Every item gets the full width of the popup, so the highlight and the hit test cover the
        // row from edge to edge, and the rows touch without gaps.
        level.rects.push_back(RECT{0, y, width, y + h});
        y += h;
    }
    return SIZE{width, y};
}

// The top-left corner of a popup of `size` anchored at `x`, `y` with the TPM_ alignment flags,
// moved inside the screen; `flipX` is where it goes when it does not fit to the right.
POINT PlacePopup(int x, int y, SIZE size, UINT flags, int flipX) {
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    int left = x, top = y;
    if (flags & TPM_CENTERALIGN)
        left = x - size.cx / 2;
    else if (flags & TPM_RIGHTALIGN)
        left = x - size.cx;
    if (flags & TPM_VCENTERALIGN)
        top = y - size.cy / 2;
    else if (flags & TPM_BOTTOMALIGN)
        top = y - size.cy;
    // On a screen 1920 wide, a popup 200 wide at x = 1900 would end at 2100; with flipX = 1900 it
    // goes to 1700 instead. A submenu passes its parent's left edge as flipX, so it flips to the
    // far side of the parent and does not cover it.
    if (left + size.cx > sw) left = flipX - size.cx;
    if (top + size.cy > sh) top = (flags & TPM_BOTTOMALIGN) ? top : y - size.cy;
    // The outer max comes last, so a popup larger than the screen starts at 0 and keeps its
    // top-left corner visible.
    left = std::max(0, std::min(left, sw - int(size.cx)));
    top = std::max(0, std::min(top, sh - int(size.cy)));
    return POINT{left, top};
}

// ---- Opening and closing levels ---------------------------------------------------------------

LRESULT CALLBACK MenuWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Runs on the first popup and does nothing afterwards. There is no CS_DBLCLKS in the style;
// MenuWndProc still maps double clicks to plain presses.
void RegisterMenuClass() {
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = MenuWndProc;
    wc.lpszClassName = kMenuClass;
    wc.hbrBackground = GetSysColorBrush(COLOR_MENU);
    RegisterClass(&wc);
}

// Opens `menu` as a new innermost level; `parentItem` is its item in the previous level (-1 for
// the root). False when the menu is gone or empty.
bool OpenLevel(Tracker& t, HMENU menu, int parentItem, int x, int y, UINT flags, int flipX) {
    if (t.Notify())
        SendMessage(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                    MAKELPARAM(WORD(parentItem < 0 ? 0 : parentItem), FALSE));
    // These checks come after WM_INITMENUPOPUP because its handler may fill or empty the menu,
    // call EndMenu or destroy the owner. GetMenuItemCount gives -1 for a menu that is gone, which
    // the test also catches.
    if (t.done || GetMenuItemCount(menu) <= 0 || !IsWindow(t.owner)) return false;
    Level level;
    level.menu = menu;
    SIZE client = Layout(t, level);
    // Layout sends WM_MEASUREITEM, so the owner may have ended the menu in the meantime.
    if (t.done) return false;
    constexpr int border = 1;
    // Layout returns the client size; the one-pixel WS_BORDER on each side has to be added for the
    // window.
    SIZE outer{client.cx + 2 * border, client.cy + 2 * border};
    POINT at = PlacePopup(x, y, outer, flags, flipX);
    RegisterMenuClass();
    level.hwnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuClass, "", WS_POPUP | WS_BORDER, at.x,
                                at.y, outer.cx, outer.cy, t.owner, nullptr, nullptr, nullptr);
    if (!level.hwnd) return false;
    // The level is stored before the window is shown, because OnPaint finds its level by window
    // handle. This push can move the vector's storage, so a Level reference taken before OpenLevel
    // must not be used after it.
    t.levels.push_back(std::move(level));
    // Showing without activation leaves the owner window active while the menu is open.
    ShowWindow(t.levels.back().hwnd, SW_SHOWNOACTIVATE);
    return true;
}

// Closes from the innermost level outwards until `first` levels remain; 0 closes them all. Each
// level leaves the vector before its messages go out, so code that runs during them no longer
// finds it among the open popups.
void CloseLevelsFrom(Tracker& t, size_t first) {
    while (t.levels.size() > first) {
        Level level = t.levels.back();
        t.levels.pop_back();
        if (t.Notify() && IsMenu(level.menu))
            SendMessage(t.owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(level.menu), 0);
        DestroyWindow(level.hwnd);
    }
    // A pending hover timer must not act on a level that no longer exists.
    if (t.hoverLevel >= int(t.levels.size())) t.hoverLevel = -1;
}

// Records the result and ends the modal loop; the popups themselves are closed later, by
// RunTracker. The first call wins: a cancel that follows a choice changes nothing. With no root
// window yet there is no loop to end, and `done` alone stops the opening.
void Finish(Tracker& t, UINT chosen) {
    if (t.done) return;
    t.done = true;
    t.chosen = chosen;
    if (HWND root = t.Root()) EndModalLoop(root, 0);
}

// ---- Selection --------------------------------------------------------------------------------

void InvalidateItem(Level& level, int index) {
    if (index < 0 || size_t(index) >= level.rects.size()) return;
    level.selectChanged.push_back(index);
    InvalidateRect(level.hwnd, &level.rects[size_t(index)], FALSE);
}

// Moves the highlight and tells the owner. An index of -1 clears it, repaints the old item and
// sends no WM_MENUSELECT. Setting the same index again returns early, so mouse moves within one
// item do not flood the owner.
void SetHot(Tracker& t, size_t levelIndex, int index, bool byMouse) {
    Level& level = t.levels[levelIndex];
    if (level.hot == index) return;
    InvalidateItem(level, level.hot);
    level.hot = index;
    InvalidateItem(level, index);
    const MenuItemRecord* it = ItemAt(level.menu, index);
    if (!it || !t.Notify()) return;
    UINT flags = it->type | it->state | MF_HILITE | (byMouse ? MF_MOUSESELECT : 0);
    WORD item = WORD(it->id);
    // WM_MENUSELECT names a submenu item by its position, with MF_POPUP set, and a plain item by
    // its command id.
    if (it->sub) flags |= MF_POPUP, item = WORD(index);
    SendMessage(t.owner, WM_MENUSELECT, MAKEWPARAM(item, WORD(flags)), reinterpret_cast<LPARAM>(level.menu));
}

// Opens the submenu of the hot item of `levelIndex`, closing deeper levels first.
void OpenSubmenu(Tracker& t, size_t levelIndex, bool selectFirst);

void ChooseOrOpen(Tracker& t, size_t levelIndex, bool byKey) {
    Level& level = t.levels[levelIndex];
    const MenuItemRecord* it = ItemAt(level.menu, level.hot);
    if (!it || !Selectable(*it)) return;
    if (it->sub) {
        OpenSubmenu(t, levelIndex, byKey);
        return;
    }
    Finish(t, it->id);
}

// Steps through the menu with wrap-around, trying each item at most once. With four items, going
// up from 0 gives (0 - 1 + 4) % 4 = 3. A `from` of -1 starts at the first item going down and at
// the last going up. The starting item is tried last, so a lone selectable item keeps the
// highlight.
int NextSelectable(HMENU menu, int from, int step) {
    int count = GetMenuItemCount(menu);
    if (count <= 0) return -1;
    int i = from;
    for (int n = 0; n < count; ++n) {
        i = i < 0 ? (step > 0 ? 0 : count - 1) : (i + step + count) % count;
        const MenuItemRecord* it = ItemAt(menu, i);
        if (it && Selectable(*it)) return i;
    }
    return -1;
}

void OpenSubmenu(Tracker& t, size_t levelIndex, bool selectFirst) {
    CloseLevelsFrom(t, levelIndex + 1);
    Level& level = t.levels[levelIndex];
    const MenuItemRecord* it = ItemAt(level.menu, level.hot);
    if (!it || !it->sub || !Selectable(*it) || !LookupMenu(it->sub)) return;
    RECT item = level.rects[size_t(level.hot)];
    RECT popup;
    GetWindowRect(level.hwnd, &popup);
    POINT origin{0, 0};
    ClientToScreen(level.hwnd, &origin);
    // The handle and the index are copied because OpenLevel sends messages that may change the
    // menu, and because it adds to `levels`, which can leave `level` dangling.
    HMENU sub = it->sub;
    int parentItem = level.hot;
    // The submenu overlaps its parent by two pixels on whichever side it opens. Starting one pixel
    // above the item makes up for the border, so the submenu's first row lines up with the item.
    if (!OpenLevel(t, sub, parentItem, popup.right - 2, origin.y + item.top - 1, TPM_LEFTALIGN,
                   popup.left + 2))
        return;
    // A submenu opened by key starts with its first selectable item highlighted; one opened by
    // mouse starts with none.
    if (selectFirst) SetHot(t, t.levels.size() - 1, NextSelectable(sub, -1, 1), false);
}

// ---- Input ------------------------------------------------------------------------------------

int MnemonicOf(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return cp1252::ToUpper(static_cast<unsigned char>(text[i + 1]));
    }
    return -1;
}

void OnMnemonic(Tracker& t, unsigned char ch) {
    size_t li = t.levels.size() - 1;
    Level& level = t.levels[li];
    int count = GetMenuItemCount(level.menu);
    int upper = cp1252::ToUpper(ch);
    std::vector<int> hits;
    for (int i = 0; i < count; ++i) {
        const MenuItemRecord* it = ItemAt(level.menu, i);
        if (it && !(it->type & (MF_SEPARATOR | MF_OWNERDRAW)) && MnemonicOf(it->text) == upper)
            hits.push_back(i);
    }
    if (hits.empty()) return;
    if (hits.size() == 1) {
        SetHot(t, li, hits[0], false);
        ChooseOrOpen(t, li, true);
        return;
    }
    // `hits` is in ascending order, so this finds the first match below the highlight. With
    // matches at 1, 4 and 6, a highlight on 4 moves to 6, one on 6 wraps to 1, and no highlight
    // (-1) gives 1.
    auto next = std::upper_bound(hits.begin(), hits.end(), level.hot);
    SetHot(t, li, next == hits.end() ? hits[0] : *next, false);
}

void OnKey(Tracker& t, WPARAM vk) {
    size_t li = t.levels.size() - 1;
    Level& level = t.levels[li];
    switch (vk) {
    case VK_UP:
    case VK_DOWN:
        SetHot(t, li, NextSelectable(level.menu, level.hot, vk == VK_DOWN ? 1 : -1), false);
        break;
    case VK_HOME:
        SetHot(t, li, NextSelectable(level.menu, -1, 1), false);
        break;
    case VK_END:
        SetHot(t, li, NextSelectable(level.menu, -1, -1), false);
        break;
    // Opens submenus but never chooses a command, unlike Enter.
    case VK_RIGHT:
        if (const MenuItemRecord* it = ItemAt(level.menu, level.hot); it && it->sub) OpenSubmenu(t, li, true);
        break;
    case VK_LEFT:
        if (li > 0) CloseLevelsFrom(t, li);
        break;
    case VK_ESCAPE:
        if (li > 0)
            CloseLevelsFrom(t, li);
        else
            Finish(t, 0);
        break;
    case VK_RETURN:
        ChooseOrOpen(t, li, true);
        break;
    // Alt and F10 leave the whole menu at once, however deep it is, where Escape goes back one
    // level.
    case VK_MENU:
    case VK_F10:
        Finish(t, 0);
        break;
    }
}

// The level and item under a screen point; level -1 when the point is outside every popup.
std::pair<int, int> HitTest(Tracker& t, POINT screen) {
    for (int li = int(t.levels.size()) - 1; li >= 0; --li) {
        Level& level = t.levels[size_t(li)];
        RECT wr;
        if (!GetWindowRect(level.hwnd, &wr) || !PtInRect(&wr, screen)) continue;
        POINT pt = screen;
        ScreenToClient(level.hwnd, &pt);
        for (size_t i = 0; i < level.rects.size(); ++i)
            if (PtInRect(&level.rects[i], pt)) return {li, int(i)};
        return {li, -1};
    }
    return {-1, -1};
}

void OnMouse(Tracker& t, UINT message, POINT screen) {
    auto [li, index] = HitTest(t, screen);
    bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
    // A left release chooses without asking for an earlier press on the item, so press, drag and
    // release works. A right release counts only with TPM_RIGHTBUTTON.
    bool up = message == WM_LBUTTONUP || (message == WM_RBUTTONUP && (t.flags & TPM_RIGHTBUTTON));
    if (li < 0) {
        // Only a press cancels. A release outside is ignored, so letting go of the button that
        // brought up the menu does not close it.
        if (down) Finish(t, 0);
        // Leaving the popups takes the highlight off the innermost one unless a submenu hangs there.
        if (message == WM_MOUSEMOVE && !t.levels.empty()) {
            Level& top = t.levels.back();
            const MenuItemRecord* it = ItemAt(top.menu, top.hot);
            if (!(it && it->sub)) SetHot(t, t.levels.size() - 1, -1, true);
        }
        return;
    }
    const MenuItemRecord* it = ItemAt(t.levels[size_t(li)].menu, index);
    if (it && (it->type & MF_SEPARATOR)) it = nullptr, index = -1;
    if (message == WM_MOUSEMOVE) {
        if (index < 0) return;
        SetHot(t, size_t(li), index, true);
        // Deeper levels close, or this item's submenu opens, once the pointer rests.
        bool settled =
            size_t(li) + 1 < t.levels.size() && t.levels[size_t(li) + 1].menu == (it ? it->sub : nullptr);
        if (!settled && (size_t(li) + 1 < t.levels.size() || (it && it->sub))) {
            t.hoverLevel = li;
            // Setting the same timer again restarts its delay, so it fires after the pointer has
            // been still for 250 ms.
            SetTimer(t.Root(), kHoverTimer, kHoverDelayMs, nullptr);
        }
        return;
    }
    if (!it) return;
    SetHot(t, size_t(li), index, true);
    if (down && it->sub && Selectable(*it)) {
        OpenSubmenu(t, size_t(li), false);
    } else if (up && !it->sub && Selectable(*it)) {
        Finish(t, it->id);
    }
}

void OnHoverTimer(Tracker& t) {
    // Windows timers repeat, so this one is stopped to make it fire once per rest.
    KillTimer(t.Root(), kHoverTimer);
    int li = t.hoverLevel;
    t.hoverLevel = -1;
    if (li < 0 || size_t(li) >= t.levels.size()) return;
    // Uses the item highlighted now, not the one that started the timer; the highlight may have
    // moved on within the level since.
    const MenuItemRecord* it = ItemAt(t.levels[size_t(li)].menu, t.levels[size_t(li)].hot);
    if (size_t(li) + 1 < t.levels.size() && it && t.levels[size_t(li) + 1].menu == it->sub) return;
    if (it && it->sub)
        OpenSubmenu(t, size_t(li), false);
    else
        CloseLevelsFrom(t, size_t(li) + 1);
}

// ---- Painting ---------------------------------------------------------------------------------

UINT OwnerDrawState(const MenuItemRecord& it, bool hot) {
    UINT s = 0;
    if (hot) s |= ODS_SELECTED;
    if (it.state & MF_GRAYED) s |= ODS_GRAYED;
    if (it.state & MF_DISABLED) s |= ODS_DISABLED;
    if (it.state & MF_CHECKED) s |= ODS_CHECKED;
    if (it.state & MF_DEFAULT) s |= ODS_DEFAULT;
    return s;
}

void PaintCheck(HDC dc, const RECT& r, COLORREF colour, bool radio) {
    int cx = r.left + kCheckColumn / 2, cy = (r.top + r.bottom) / 2;
    HPEN pen = CreatePen(PS_SOLID, 2, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    if (radio) {
        HBRUSH brush = CreateSolidBrush(colour);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        // Ellipse leaves out the right and bottom edge of its box, so -3 to +4 gives a dot seven
        // pixels wide centred on cx.
        Ellipse(dc, cx - 3, cy - 3, cx + 4, cy + 4);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
    } else {
        MoveToEx(dc, cx - 4, cy, nullptr);
        LineTo(dc, cx - 1, cy + 3);
        LineTo(dc, cx + 5, cy - 4);
    }
    // The old pen goes back first, since a GDI object must not be deleted while it is selected
    // into a device context.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void PaintArrow(HDC dc, const RECT& r, COLORREF colour) {
    int x = r.right - kArrowColumn / 2 - 2, cy = (r.top + r.bottom) / 2;
    // With the arrow column 18 wide, the base lies 11 pixels and the tip 7 pixels from the right
    // edge of the row.
    POINT pts[3] = {{x, cy - 4}, {x + 4, cy}, {x, cy + 4}};
    HBRUSH brush = CreateSolidBrush(colour);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    Polygon(dc, pts, 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void PaintItem(Tracker& t, HDC dc, const MenuItemRecord& it, RECT r, bool hot) {
    if (it.type & MF_SEPARATOR) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_MENU));
        int y = (r.top + r.bottom) / 2;
        RECT line{r.left + 2, y, r.right - 2, y + 1};
        FillRect(dc, &line, GetSysColorBrush(COLOR_3DSHADOW));
        return;
    }
    bool disabled = it.state & (MF_GRAYED | MF_DISABLED);
    FillRect(dc, &r, GetSysColorBrush(hot ? COLOR_HIGHLIGHT : COLOR_MENU));
    COLORREF text = GetSysColor(disabled ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    if (it.state & MF_CHECKED) PaintCheck(dc, r, text, it.type & MFT_RADIOCHECK);
    if (it.sub) PaintArrow(dc, r, text);
    std::string label, accel;
    SplitAccel(it.text, &label, &accel);
    HGDIOBJ oldFont = SelectObject(dc, (it.state & MF_DEFAULT) ? t.bold : t.font);
    SetTextColor(dc, text);
    SetBkMode(dc, TRANSPARENT);
    // Label and accelerator share this rectangle, one aligned left and the other right. They do
    // not meet, because Layout made room for the widest of each plus the gap.
    RECT tr{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom};
    DrawText(dc, label.c_str(), int(label.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (!accel.empty())
        DrawText(dc, accel.c_str(), int(accel.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    SelectObject(dc, oldFont);
}

void OnPaint(Tracker& t, HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    auto found =
        std::find_if(t.levels.begin(), t.levels.end(), [&](const Level& l) { return l.hwnd == hwnd; });
    if (found != t.levels.end() && dc) {
        Level& level = *found;
        std::vector<int> changed;
        // Taken out before any item is drawn, so highlight changes made from here on are kept for
        // the next paint.
        changed.swap(level.selectChanged);
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
        for (size_t i = 0; i < level.rects.size(); ++i) {
            const MenuItemRecord* it = ItemAt(level.menu, int(i));
            RECT inter;
            if (!it || !IntersectRect(&inter, &level.rects[i], &ps.rcPaint)) continue;
            bool hot = level.hot == int(i);
            if (!(it->type & MF_OWNERDRAW)) {
                PaintItem(t, dc, *it, level.rects[i], hot);
                continue;
            }
            bool selectOnly = std::find(changed.begin(), changed.end(), int(i)) != changed.end();
            DRAWITEMSTRUCT dis{ODT_MENU,
                               0,
                               it->id,
                               UINT(selectOnly ? ODA_SELECT : ODA_DRAWENTIRE),
                               OwnerDrawState(*it, hot),
                               reinterpret_cast<HWND>(level.menu),
                               dc,
                               level.rects[i],
                               it->data};
            // The owner may select its own fonts, brushes and colours into the device context;
            // restoring the saved state keeps them from affecting the next item.
            int saved = SaveDC(dc);
            SendMessage(t.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
            RestoreDC(dc, saved);
        }
    }
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK MenuWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Tracker* t = g_tracker;
    // While a tracker is finishing or has no level yet, as during creation of the root window,
    // input goes to the default handling; painting still works in a tracker that is done.
    if (!t || t->done || t->levels.empty()) {
        if (message == WM_PAINT && t) OnPaint(*t, hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    switch (message) {
    case WM_PAINT:
        OnPaint(*t, hwnd);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased, since OnPaint fills it itself; a separate erase would
        // flicker.
        return 1;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The root's capture brings it mouse messages for points over other popups too, in its own
        // client coordinates and possibly negative. Screen coordinates let HitTest compare them
        // with every level.
        ClientToScreen(hwnd, &pt);
        UINT m = message == WM_LBUTTONDBLCLK   ? WM_LBUTTONDOWN
                 : message == WM_RBUTTONDBLCLK ? WM_RBUTTONDOWN
                                               : message;
        OnMouse(*t, m, pt);
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        OnKey(*t, wParam);
        return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
        // Leaves out space and the control characters: Enter, Escape and the like also arrive as
        // characters, and OnKey has already handled them.
        if (wParam > ' ') OnMnemonic(*t, static_cast<unsigned char>(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == kHoverTimer) OnHoverTimer(*t);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the menu gives up, as on Windows.
        if (hwnd == t->Root() && reinterpret_cast<HWND>(lParam) != hwnd) Finish(*t, 0);
        return 0;
    case WM_CANCELMODE:
        Finish(*t, 0);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) Finish(*t, 0);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A 9-point font: at 96 dpi MulDiv gives 12. The negative height asks for the character height
// without internal leading.
HFONT MenuFont(int weight) {
    return CreateFont(-MulDiv(9, GetDpiForWindow(nullptr), 72), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                      DEFAULT_CHARSET, 0, 0, 0, 0, "Segoe UI");
}

UINT RunTracker(Tracker& t, HMENU menu, int x, int y) {
    t.font = MenuFont(FW_NORMAL);
    t.bold = MenuFont(FW_BOLD);
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, t.font);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        t.lineHeight = std::max(8, int(tm.tmHeight));
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    if (t.Notify()) SendMessage(t.owner, WM_ENTERMENULOOP, TRUE, 0);
    if (OpenLevel(t, menu, -1, x, y, t.flags, x)) {
        HWND root = t.Root();
        SetCapture(root);
        // A handler may have called EndMenu while the root was opening or taking the capture. Its
        // request to end the loop came before there was one, so the loop must not be entered.
        if (!t.done) RunModalLoop(root);
        KillTimer(root, kHoverTimer);
        // Set before the capture is released, so the WM_CAPTURECHANGED that follows is not handled
        // as a cancel.
        t.done = true;
        if (GetCapture() == root) ReleaseCapture();
    }
    t.done = true;
    CloseLevelsFrom(t, 0);
    // Sent even when the root popup did not open, so that each WM_ENTERMENULOOP is matched as long
    // as the owner still exists. The handlers run up to here may have destroyed it.
    if (t.Notify() && IsWindow(t.owner)) {
        SendMessage(t.owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessage(t.owner, WM_EXITMENULOOP, TRUE, 0);
    }
    // The fonts are deleted after the levels are closed, because painting uses them.
    DeleteObject(t.font);
    DeleteObject(t.bold);
    return t.chosen;
}

} // namespace

HMENU TrackedMenu() {
    return g_tracker ? g_tracker->root : nullptr;
}

HMENU MeasuringMenu() {
    return g_tracker ? g_tracker->measuring : nullptr;
}

HWND TrackedMenuOwner() {
    return g_tracker ? g_tracker->owner : nullptr;
}

std::vector<HWND> OpenMenuWindows() {
    std::vector<HWND> out;
    if (g_tracker)
        for (const Level& l : g_tracker->levels) out.push_back(l.hwnd);
    return out;
}

} // namespace platform::win

using namespace platform::win;

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS) {
    if (!LookupMenu(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (!IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A second menu while one is being tracked needs TPM_RECURSE.
    if (g_tracker && !(flags & TPM_RECURSE)) {
        SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
        return FALSE;
    }
    Tracker t;
    t.owner = owner;
    t.root = menu;
    t.flags = flags;
    Tracker* outer = g_tracker;
    g_tracker = &t;
    UINT chosen = RunTracker(t, menu, x, y);
    g_tracker = outer;
    // 0 means cancelled, so an item whose id is 0 cannot be told apart from a cancel. The id is
    // returned in full here, while WM_COMMAND carries its low 16 bits.
    if (flags & TPM_RETURNCMD) return BOOL(chosen);
    // Posted, not sent: the handler runs after this call has returned, when this menu is closed
    // and the outer tracker is back in place.
    if (chosen && IsWindow(owner)) PostMessage(owner, WM_COMMAND, MAKEWPARAM(WORD(chosen), 0), 0);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

// Works for menus open in the innermost tracker; `item` is a position and the result is in screen
// coordinates. The window argument is ignored.
BOOL GetMenuItemRect(HWND, HMENU menu, UINT item, LPRECT rect) {
    if (!rect || !g_tracker) return FALSE;
    for (const Level& level : g_tracker->levels) {
        if (level.menu != menu || item >= level.rects.size()) continue;
        *rect = level.rects[item];
        POINT origin{0, 0};
        ClientToScreen(level.hwnd, &origin);
        OffsetRect(rect, origin.x, origin.y);
        return TRUE;
    }
    return FALSE;
}

// Cancels the innermost tracker. The popups are still open when this returns; RunTracker closes
// them once its modal loop has ended.
BOOL EndMenu() {
    if (!g_tracker) return FALSE;
    Finish(*g_tracker, 0);
    return TRUE;
}
