// The "ComboBox" class: a selection field (an "Edit" child with id 1001 for CBS_DROPDOWN and
// CBS_SIMPLE, painted by the combo box itself for CBS_DROPDOWNLIST) and a drop-down list, a
// "ComboLBox" popup window that holds the items and paints the rows with the list box's code.
//
// 1. The window is always as high as the selection field; the height it was created or sized
//    with is the dropped height (field and list together).
// 2. Notifications, in this order:
//    - opening (button, F4, Alt+Down, CB_SHOWDROPDOWN): CBN_DROPDOWN, then the list shows;
//    - a row chosen with the mouse or Enter: CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE;
//    - Escape, a click outside the list or the focus leaving: CBN_SELENDCANCEL, CBN_CLOSEUP
//      (the row the mouse hovered is forgotten);
//    - arrow keys and type-ahead letters, open or closed: CBN_SELCHANGE at once;
//    - the edit field's EN_UPDATE/EN_CHANGE become CBN_EDITUPDATE/CBN_EDITCHANGE;
//    - CBN_SETFOCUS/CBN_KILLFOCUS when the focus enters or leaves the combo box and its field.
//    Messages (CB_SETCURSEL ...) send none of them.
// 3. WM_CTLCOLOR* of the field and the list go to the combo box first and on to its parent.
// 4. Owner drawing (CBS_OWNERDRAWFIXED): WM_MEASUREITEM for item -1 (the field) and then for
//    the rows; the field is drawn with WM_DRAWITEM (ODT_COMBOBOX, ODS_COMBOBOXEDIT).
#include "platform/win/controls/common.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/controls/controls.h"
#include "platform/win/controls/listbox.h"
#include "platform/win/controls/rowdraw.h"
#include "platform/win/qtbridge.h"
#include "platform/win/window.h"

#include <algorithm>
#include <string>

namespace platform::win::controls {
namespace {

// Each combo box window keeps one heap-allocated ComboState in its window slot, and the hidden
// list window is the real store of items and selection. Messages enter through ComboProc, which
// sends layout, focus and keys to helpers here and turns the CB_ messages into their LB_
// counterparts for the list. The list reports back through OnComboListEvent, which ends in Pick,
// Cancel or Moved. Notifying the parent can run code that destroys the combo box, so the
// multi-step paths look the state up again by window handle before going on. Creation builds
// state, list, final height and edit field in that order, because each step uses the one before.
constexpr int kEditId = 1001;
// Counted once on each side, so the default field height of 16 gives a window height of 16 + 2 * 3
// = 22.
constexpr int kFrame = 3; // the field's border and inner margin

// Created in OnCreate and deleted on WM_NCDESTROY. The window handles are null until their windows
// exist, and edit stays null for CBS_DROPDOWNLIST, which is how the code tells whether there is an
// edit field.
struct ComboState {
    HWND hwnd = nullptr;
    HWND edit = nullptr;
    HWND list = nullptr;
    // Field and list together, as the caller sized the control; PlaceList subtracts the window's
    // own height to get the room for rows.
    int droppedHeight = 100;
    // A minimum only: the list is at least as wide as the combo box, so 0 means the window's
    // width.
    int droppedWidth = 0;
    int fieldHeight = 16; // the item height of the selection field (item -1)
    HFONT font = nullptr;
    bool dropped = false;
    bool focused = false;
    // The row that Cancel goes back to. DropDown records it and Moved updates it.
    int selAtDrop = -1;

    DWORD Style() const { return DWORD(GetWindowLong(hwnd, GWL_STYLE)); }
    // The low two style bits hold CBS_SIMPLE, CBS_DROPDOWN or CBS_DROPDOWNLIST as a number, so the
    // result is compared with == and not tested as flags.
    DWORD Kind() const { return Style() & 3; }
    bool OwnerDraw() const { return Style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE); }
    int WindowHeight() const { return fieldHeight + 2 * kFrame; }
};

// Gives null before WM_CREATE has stored the state and after WM_NCDESTROY has cleared it. Callers
// use that to find out whether the window survived a message they sent.
ComboState* State(HWND hwnd) {
    return StateOf<ComboState>(hwnd);
}

// Needs a live list window. ComboProc keeps window messages away from this path while s->list is
// null.
LRESULT ToList(ComboState* s, UINT m, WPARAM w = 0, LPARAM l = 0) {
    return SendMessage(s->list, m, w, l);
}

int CurSel(ComboState* s) {
    return int(ToList(s, LB_GETCURSEL));
}

std::string ItemText(ComboState* s, int i) {
    LRESULT n = ToList(s, LB_GETTEXTLEN, WPARAM(i));
    if (n == LB_ERR) return std::string();
    // A list without strings answers LB_GETTEXT with the item data, so the buffer has room for a
    // ULONG_PTR even when the text is shorter. A length of 3 in a 64-bit build allocates 8 + 1
    // bytes, and the resize below cuts the result back to 3.
    std::string t(size_t(std::max<LRESULT>(n, sizeof(ULONG_PTR))) + 1, '\0');
    ToList(s, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(t.data()));
    t.resize(size_t(n));
    return t;
}

RECT ButtonRect(const ComboState* s) {
    RECT rc;
    GetClientRect(s->hwnd, &rc);
    int cx = GetSystemMetrics(SM_CXVSCROLL);
    // Stays one pixel inside the client area so the frame drawn by Paint remains visible. With a
    // 120 x 22 client area and a scroll bar width of 17 the button covers x 102 to 119 and y 1 to
    // 21.
    return RECT{rc.right - cx - 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
}

RECT FieldRect(const ComboState* s) {
    RECT rc;
    GetClientRect(s->hwnd, &rc);
    RECT b = ButtonRect(s);
    // Ends one pixel before the button. In a 120 x 22 client area with a 17 pixel button this is x
    // 3 to 101 and y 3 to 19, which leaves exactly the field height of 16.
    return RECT{rc.left + kFrame, rc.top + kFrame, b.left - 1, rc.bottom - kFrame};
}

// The edit field shows the selected row's text.
void ShowSelectionInField(ComboState* s) {
    // Without an edit field the repaint below is enough, because DrawField reads the current row
    // from the list itself.
    if (s->edit) {
        std::string t = ItemText(s, CurSel(s));
        SendMessage(s->edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
        // Selects the whole text, so the next typed character replaces it.
        SendMessage(s->edit, EM_SETSEL, 0, -1);
    }
    InvalidateRect(s->hwnd, nullptr, TRUE);
}

void Notify(ComboState* s, UINT code) {
    NotifyParent(s->hwnd, code);
}

// ---- Dropping and closing ------------------------------------------------------------------------

void PlaceList(ComboState* s) {
    RECT wr;
    GetWindowRect(s->hwnd, &wr);
    int width = std::max<int>(s->droppedWidth, wr.right - wr.left);
    int rowH = int(ToList(s, LB_GETITEMHEIGHT));
    int count = int(ToList(s, LB_GETCOUNT));
    // Leaves room for at least one row, even if the control was sized no higher than its field.
    int room = std::max(rowH, s->droppedHeight - (wr.bottom - wr.top));
    // An empty list still gets the height of one row, and the 2 pixels are for the top and bottom
    // border. With a dropped height of 100, a window height of 22 and rows of 16, three items give
    // min(78, 48) + 2 = 50, and ten items give min(78, 160) + 2 = 80.
    int height = std::min(room, std::max(1, count) * rowH) + 2;
    SetWindowPos(s->list, nullptr, wr.left, wr.bottom, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void DropDown(ComboState* s) {
    if (s->dropped || s->Kind() == CBS_SIMPLE) return;
    HWND hwnd = s->hwnd;
    Notify(s, CBN_DROPDOWN);
    // The CBN_DROPDOWN handler may destroy the combo box or open the list itself, so both are
    // checked before going on.
    if (!(s = State(hwnd)) || s->dropped) return;
    // Read after CBN_DROPDOWN, because parents often fill the list or set the selection in that
    // handler, and Cancel must return to the row as it stands then.
    s->selAtDrop = CurSel(s);
    s->dropped = true;
    PlaceList(s);
    SetComboListOpen(s->list, true);
    ShowWindow(s->list, SW_SHOWNA);
    // With the capture the list also receives clicks outside its window, which is how it can learn
    // that it should close.
    SetCapture(s->list);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void CloseUp(ComboState* s) {
    if (!s->dropped) return;
    // Cleared before the capture and the window are given up. If either step leads back to CloseUp
    // or Cancel, they return at once and CBN_CLOSEUP is not sent twice.
    s->dropped = false;
    SetComboListOpen(s->list, false);
    if (GetCapture() == s->list) ReleaseCapture();
    ShowWindow(s->list, SW_HIDE);
    InvalidateRect(s->hwnd, nullptr, TRUE);
    // Comes last because the handler may destroy the combo box; s is not used after it.
    Notify(s, CBN_CLOSEUP);
}

// Accepts a row for good. It also works while the list is closed, since CloseUp then does nothing,
// and CBN_SELCHANGE is sent even if the row is the one selected before.
void Pick(ComboState* s, int index) {
    HWND hwnd = s->hwnd;
    // A negative index, as CurSel gives when no row is selected, leaves the list's selection as it
    // is.
    if (index >= 0) ToList(s, LB_SETCURSEL, WPARAM(index));
    ShowSelectionInField(s);
    Notify(s, CBN_SELENDOK);
    // The selection is already in place when the parent hears of it, and each notification may end
    // the window, so the state is fetched again before the next step.
    if ((s = State(hwnd))) CloseUp(s);
    if ((s = State(hwnd))) Notify(s, CBN_SELCHANGE);
}

void Cancel(ComboState* s) {
    if (!s->dropped) return;
    HWND hwnd = s->hwnd;
    // Undoes rows that were only hovered. If nothing was selected at opening this passes -1, which
    // clears the selection.
    ToList(s, LB_SETCURSEL, WPARAM(s->selAtDrop));
    ShowSelectionInField(s);
    Notify(s, CBN_SELENDCANCEL);
    if ((s = State(hwnd))) CloseUp(s);
}

void Moved(ComboState* s, int index) {
    // A row reached by key is already accepted, so a later Cancel must keep it. If the list opens
    // on row 2, a key moves to 3 and the mouse hovers 5, Escape goes back to 3.
    s->selAtDrop = index;
    ShowSelectionInField(s);
    Notify(s, CBN_SELCHANGE);
}

// ---- Painting ----------------------------------------------------------------------------------

void DrawButton(ComboState* s, HDC dc) {
    RECT b = ButtonRect(s);
    FillRect(dc, &b, GetSysColorBrush(COLOR_3DFACE));
    int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    // A downward triangle, 8 pixels wide and 4 high, around the button's centre. It is filled
    // without an outline, hence the null pen.
    POINT tri[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
    bool enabled = IsWindowEnabled(s->hwnd);
    HBRUSH arrow = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    HGDIOBJ oldBrush = SelectObject(dc, arrow);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, tri, 3);
    // The old objects go back into the DC because it belongs to the caller; the system colour
    // brush and stock pen need no deletion.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

void DrawField(ComboState* s, HDC dc, COLORREF text) {
    RECT f = FieldRect(s);
    int cur = CurSel(s);
    // While the list is open it shows the selected row, so the field drops its highlight.
    bool highlight = s->focused && !s->dropped;
    if (!s->OwnerDraw()) {
        DrawTextRow(dc, f, ItemText(s, cur), highlight, highlight, text);
        return;
    }
    UINT state = ODS_COMBOBOXEDIT | (highlight ? ODS_SELECTED | ODS_FOCUS : 0) |
                 (IsWindowEnabled(s->hwnd) ? 0 : ODS_DISABLED);
    // With no row selected the item data is 0, so the parent does not get the list's error value
    // as data.
    ULONG_PTR data = cur >= 0 ? ULONG_PTR(ToList(s, LB_GETITEMDATA, WPARAM(cur))) : 0;
    SendRowDrawItem(GetParent(s->hwnd), dc, ODT_COMBOBOX, s->hwnd, cur, state, f, data);
}

void Paint(ComboState* s) {
    HWND hwnd = s->hwnd;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    SelectObject(dc, s->font ? s->font : DefaultControlFont());
    // A disabled field asks for colours as static text does, following the usual edit control
    // convention.
    UINT msg = IsWindowEnabled(hwnd) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessage(GetParent(hwnd), msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    // The parent's colour handler may have destroyed the combo box. Drawing is then skipped, but
    // EndPaint still runs to match BeginPaint.
    if ((s = State(hwnd))) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(dc, &rc, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
        HBRUSH frame = GetSysColorBrush(COLOR_3DSHADOW);
        FrameRect(dc, &rc, frame);
        DrawButton(s, dc);
        // The text colour is read back from the DC after the parent has had the chance to set it
        // there.
        if (s->Kind() == CBS_DROPDOWNLIST) DrawField(s, dc, GetTextColor(dc));
    }
    EndPaint(hwnd, &ps);
}

// ---- Creation and layout -----------------------------------------------------------------------

void LayoutEdit(ComboState* s) {
    if (!s->edit) return;
    RECT f = FieldRect(s);
    MoveWindow(s->edit, f.left, f.top, f.right - f.left, f.bottom - f.top, TRUE);
}

void MeasureField(ComboState* s) {
    s->fieldHeight = FontRowHeight(s->font);
    if (!(s->Style() & CBS_OWNERDRAWFIXED)) return;
    RECT rc;
    GetClientRect(s->hwnd, &rc);
    // Starts with the font's row height, so a parent that leaves the structure alone gets that
    // height. Item -1 stands for the field.
    MEASUREITEMSTRUCT m{ODT_COMBOBOX,   UINT(GetDlgCtrlID(s->hwnd)), UINT(-1),
                        UINT(rc.right), UINT(s->fieldHeight),        0};
    SendMessage(GetParent(s->hwnd), WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
    // Answers of 0 or above 255 are ignored and the font's height stays, the same limits that
    // SetItemHeight applies.
    if (m.itemHeight > 0 && m.itemHeight <= 255) s->fieldHeight = int(m.itemHeight);
}

// Set fieldHeight before calling this. OnWindowPosChanging then sees the height it expects and
// leaves droppedHeight alone.
void FitHeight(ComboState* s) {
    RECT wr;
    GetWindowRect(s->hwnd, &wr);
    SetWindowPos(s->hwnd, nullptr, 0, 0, wr.right - wr.left, s->WindowHeight(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

DWORD ListStyle(DWORD combo) {
    // LBS_NOINTEGRALHEIGHT keeps the list at the exact height PlaceList chose instead of shrinking
    // it to whole rows.
    DWORD style = WS_POPUP | WS_BORDER | LBS_COMBOBOX | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY;
    if (combo & WS_VSCROLL) style |= WS_VSCROLL;
    if (combo & CBS_OWNERDRAWFIXED) style |= LBS_OWNERDRAWFIXED;
    if (combo & CBS_HASSTRINGS) style |= LBS_HASSTRINGS;
    if (combo & CBS_SORT) style |= LBS_SORT;
    if (combo & CBS_DISABLENOSCROLL) style |= LBS_DISABLENOSCROLL;
    return style;
}

HWND CreateEditField(ComboState* s) {
    DWORD cs = s->Style();
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (cs & CBS_AUTOHSCROLL) style |= ES_AUTOHSCROLL;
    if (cs & CBS_UPPERCASE) style |= ES_UPPERCASE;
    if (cs & CBS_LOWERCASE) style |= ES_LOWERCASE;
    RECT f = FieldRect(s);
    return CreateWindowEx(0, "Edit", "", style, f.left, f.top, f.right - f.left, f.bottom - f.top, s->hwnd,
                          reinterpret_cast<HMENU>(intptr_t(kEditId)), nullptr, nullptr);
}

LRESULT OnCreate(HWND hwnd, const CREATESTRUCT* cs) {
    auto* s = new ComboState;
    s->hwnd = hwnd;
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(s));
    // Saved first, because FitHeight below shrinks the window. A control created 120 high keeps
    // 120 here and becomes 22 high with a field height of 16.
    s->droppedHeight = cs->cy;
    MeasureField(s);
    if (!(s = State(hwnd))) return -1;
    s->list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kComboListClass, "",
                             ListStyle(cs->style), 0, 0, std::max(1, cs->cx), std::max(1, cs->cy), hwnd,
                             nullptr, nullptr, hwnd);
    // Returning -1 makes the window creation fail; the state is then freed through WM_NCDESTROY.
    if (!(s = State(hwnd)) || !s->list) return -1;
    if (QWidget* frame = FrameWidgetOf(s->list)) {
        // A window that floats over the others and never takes the activation from the dialog.
        frame->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                              Qt::WindowDoesNotAcceptFocus);
        frame->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    FitHeight(s);
    // Created after FitHeight so that FieldRect works from the final client size.
    if ((cs->style & 3) != CBS_DROPDOWNLIST) s->edit = CreateEditField(s);
    return 0;
}

// ---- Focus and keys ----------------------------------------------------------------------------

bool OwnsWindow(const ComboState* s, HWND h) {
    // The null test matters: edit may be null, and a focus that goes to no window must count as
    // leaving.
    return h && (h == s->hwnd || h == s->edit || h == s->list);
}

// May be reached from the combo box or from its edit field; the focused flag keeps it to one
// CBN_SETFOCUS per visit.
void FocusIn(ComboState* s) {
    if (s->focused) return;
    s->focused = true;
    InvalidateRect(s->hwnd, nullptr, TRUE);
    Notify(s, CBN_SETFOCUS);
}

void FocusOut(ComboState* s, HWND next) {
    // Focus moving between the combo box, its field and its list is not a loss. When WM_SETFOCUS
    // hands the focus on to the edit field, the resulting WM_KILLFOCUS stops here.
    if (!s->focused || OwnsWindow(s, next)) return;
    HWND hwnd = s->hwnd;
    // Closes the list while the combo box still counts as focused, so the parent receives the
    // cancel and close notifications before CBN_KILLFOCUS.
    Cancel(s);
    if (!(s = State(hwnd))) return;
    s->focused = false;
    InvalidateRect(hwnd, nullptr, TRUE);
    Notify(s, CBN_KILLFOCUS);
}

bool OnKey(ComboState* s, WPARAM vk, bool alt) {
    if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
        if (s->dropped)
            Pick(s, CurSel(s));
        else
            DropDown(s);
        return true;
    }
    if (alt) return false;
    switch (vk) {
    case VK_RETURN:
        if (s->dropped) Pick(s, CurSel(s));
        return s->dropped;
    case VK_ESCAPE:
        if (s->dropped) Cancel(s);
        return s->dropped;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
        // The list moves its own selection, and the change comes back through OnComboListEvent as
        // Moved, which updates the field and notifies the parent.
        ToList(s, WM_KEYDOWN, vk);
        return true;
    case VK_HOME:
    case VK_END:
        // In an edit field these keys move the caret.
        if (!s->edit || s->dropped) ToList(s, WM_KEYDOWN, vk);
        return !s->edit || s->dropped;
    }
    return false;
}

void OnButtonDown(ComboState* s, LPARAM l) {
    HWND hwnd = s->hwnd;
    // Taking the focus first means CBN_SETFOCUS reaches the parent before CBN_DROPDOWN. Its
    // handler may destroy the window, hence the new lookup.
    SetFocus(s->edit ? s->edit : hwnd);
    if (!(s = State(hwnd))) return;
    POINT pt{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    RECT b = ButtonRect(s);
    // A drop-down list opens or closes from a click anywhere on it; with an edit field only the
    // button does so.
    if (s->Kind() == CBS_DROPDOWNLIST || PtInRect(&b, pt)) {
        if (s->dropped)
            Cancel(s);
        else
            DropDown(s);
    }
}

// ---- Messages ----------------------------------------------------------------------------------

LRESULT OnChildCommand(ComboState* s, WPARAM w, LPARAM l) {
    // The second test is needed because a menu or accelerator command has a null window, which
    // would otherwise equal the null edit of a drop-down list.
    if (reinterpret_cast<HWND>(l) != s->edit || !s->edit) return 0;
    switch (HIWORD(w)) {
    case EN_UPDATE:
        Notify(s, CBN_EDITUPDATE);
        break;
    case EN_CHANGE:
        Notify(s, CBN_EDITCHANGE);
        break;
    case EN_SETFOCUS:
        FocusIn(s);
        break;
    case EN_KILLFOCUS:
        // EN_KILLFOCUS does not carry the window that gains the focus, so it is asked for here.
        FocusOut(s, GetFocus());
        break;
    }
    return 0;
}

// Updates list and field without notifying the parent, as CB_SETCURSEL requires.
LRESULT SetCurSel(ComboState* s, WPARAM w) {
    LRESULT r = ToList(s, LB_SETCURSEL, w);
    ShowSelectionInField(s);
    return r;
}

LRESULT GetDroppedRect(ComboState* s, LPARAM l) {
    auto* r = reinterpret_cast<RECT*>(l);
    if (!r) return CB_ERR;
    GetWindowRect(s->hwnd, r);
    r->right = r->left + std::max<int>(s->droppedWidth, r->right - r->left);
    // The dropped height already includes the field, so it counts from the window's top. The
    // result is never smaller than the closed window.
    r->bottom = r->top + std::max(s->droppedHeight, s->WindowHeight());
    return TRUE;
}

LRESULT GetInfo(ComboState* s, LPARAM l) {
    auto* info = reinterpret_cast<COMBOBOXINFO*>(l);
    if (!info) return FALSE;
    info->rcItem = FieldRect(s);
    info->rcButton = ButtonRect(s);
    info->stateButton = 0;
    info->hwndCombo = s->hwnd;
    info->hwndItem = s->edit;
    info->hwndList = s->list;
    return TRUE;
}

LRESULT SetItemHeight(ComboState* s, WPARAM w, LPARAM l) {
    if (LOWORD(l) == 0 || LOWORD(l) > 255) return CB_ERR;
    // The int cast treats a 32-bit and a 64-bit -1 alike. Index -1 means the field, and other
    // indexes go to the list's rows.
    if (int(w) != -1) return ToList(s, LB_SETITEMHEIGHT, w, l);
    s->fieldHeight = LOWORD(l);
    FitHeight(s);
    if ((s = State(s->hwnd))) LayoutEdit(s);
    return 0;
}

// Most cases can return the list's answer unchanged because CB_ERR and LB_ERR are both -1.
LRESULT ComboMessage(ComboState* s, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case CB_ADDSTRING:
        return ToList(s, LB_ADDSTRING, w, l);
    case CB_INSERTSTRING:
        return ToList(s, LB_INSERTSTRING, w, l);
    case CB_DELETESTRING:
        return ToList(s, LB_DELETESTRING, w, l);
    case CB_RESETCONTENT:
        ToList(s, LB_RESETCONTENT);
        // The edit field holds its own copy of the text, which would otherwise outlive the removed
        // items.
        if (s->edit) SendMessage(s->edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        InvalidateRect(s->hwnd, nullptr, TRUE);
        return CB_OKAY;
    case CB_GETCOUNT:
        return ToList(s, LB_GETCOUNT);
    case CB_GETCURSEL:
        return CurSel(s);
    case CB_SETCURSEL:
        return SetCurSel(s, w);
    case CB_GETLBTEXT:
        return ToList(s, LB_GETTEXT, w, l);
    case CB_GETLBTEXTLEN:
        return ToList(s, LB_GETTEXTLEN, w, l);
    case CB_SETITEMDATA:
        return ToList(s, LB_SETITEMDATA, w, l);
    case CB_GETITEMDATA:
        return ToList(s, LB_GETITEMDATA, w, l);
    case CB_FINDSTRING:
        return ToList(s, LB_FINDSTRING, w, l);
    case CB_FINDSTRINGEXACT:
        return ToList(s, LB_FINDSTRINGEXACT, w, l);
    case CB_SELECTSTRING: {
        LRESULT r = ToList(s, LB_SELECTSTRING, w, l);
        if (r != CB_ERR) ShowSelectionInField(s);
        return r;
    }
    case CB_SETITEMHEIGHT:
        return SetItemHeight(s, w, l);
    case CB_GETITEMHEIGHT:
        return int(w) == -1 ? s->fieldHeight : ToList(s, LB_GETITEMHEIGHT, w);
    case CB_SHOWDROPDOWN:
        if (w)
            DropDown(s);
        else
            CloseUp(s);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s->dropped;
    case CB_SETDROPPEDWIDTH:
        // Only stored here; PlaceList applies it the next time the list opens.
        s->droppedWidth = int(w);
        return s->droppedWidth;
    case CB_GETDROPPEDWIDTH:
        return std::max<LRESULT>(s->droppedWidth, [&] {
            RECT r;
            GetWindowRect(s->hwnd, &r);
            return LRESULT(r.right - r.left);
        }());
    case CB_GETDROPPEDCONTROLRECT:
        return GetDroppedRect(s, l);
    case CB_LIMITTEXT:
        if (!s->edit) return CB_ERR;
        SendMessage(s->edit, EM_LIMITTEXT, w, 0);
        return TRUE;
    case CB_SETEDITSEL:
        if (!s->edit) return CB_ERR;
        // Both ends are packed as signed 16-bit values. The short cast turns 0xFFFF back into -1,
        // so a start of 0 with an end of -1 selects the whole text.
        SendMessage(s->edit, EM_SETSEL, WPARAM(short(LOWORD(l))), LPARAM(short(HIWORD(l))));
        return TRUE;
    case CB_GETEDITSEL:
        return s->edit ? SendMessage(s->edit, EM_GETSEL, w, l) : CB_ERR;
    case CB_GETCOMBOBOXINFO:
        return GetInfo(s, l);
    }
    return DefWindowProc(s->hwnd, m, w, l);
}

LRESULT OnSetText(ComboState* s, LPCSTR text) {
    if (s->edit) return SendMessage(s->edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    // Without an edit field, setting the text means selecting the item with exactly that text.
    // Starting after -1 searches from the first item, and if none matches the selection stays as
    // it was.
    LRESULT i = ToList(s, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text ? text : ""));
    if (i == LB_ERR) return CB_ERR;
    SetCurSel(s, WPARAM(i));
    return TRUE;
}

LRESULT OnGetText(ComboState* s, WPARAM w, LPARAM l) {
    if (s->edit) return SendMessage(s->edit, WM_GETTEXT, w, l);
    auto* buffer = reinterpret_cast<char*>(l);
    if (!buffer || w == 0) return 0;
    std::string t = ItemText(s, CurSel(s));
    // The buffer size w includes the closing zero. "Monday" with a size of 4 copies "Mon" and
    // returns 3.
    size_t n = std::min(t.size(), size_t(w) - 1);
    std::copy_n(t.data(), n, buffer);
    buffer[n] = 0;
    return LRESULT(n);
}

LRESULT OnWindowPosChanging(ComboState* s, LPARAM l) {
    auto* wp = reinterpret_cast<WINDOWPOS*>(l);
    if (!wp || (wp->flags & SWP_NOSIZE)) return 0;
    // A new height is taken as the dropped height, while the window keeps the height of its field.
    // With a field height of 16, a request for 120 stores 120 and sets 22; a request for 22
    // changes only the width and keeps the stored value.
    if (wp->cy != s->WindowHeight()) s->droppedHeight = wp->cy;
    wp->cy = s->WindowHeight();
    return 0;
}

LRESULT WindowMessage(ComboState* s, UINT m, WPARAM w, LPARAM l) {
    HWND hwnd = s->hwnd;
    switch (m) {
    case WM_PAINT:
        Paint(s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_WINDOWPOSCHANGING:
        return OnWindowPosChanging(s, l);
    case WM_SIZE:
        LayoutEdit(s);
        return 0;
    case WM_SETTEXT:
        return OnSetText(s, reinterpret_cast<LPCSTR>(l));
    case WM_GETTEXT:
        return OnGetText(s, w, l);
    case WM_GETTEXTLENGTH:
        return s->edit ? SendMessage(s->edit, WM_GETTEXTLENGTH, 0, 0)
                       : LRESULT(ItemText(s, CurSel(s)).size());
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(w);
        if (s->edit) SendMessage(s->edit, WM_SETFONT, w, l);
        SendMessage(s->list, WM_SETFONT, w, l);
        // Owner-drawn fields keep the height their parent measured or set, whatever the font.
        if (!(s->Style() & CBS_OWNERDRAWFIXED)) {
            s->fieldHeight = FontRowHeight(s->font);
            FitHeight(s);
        }
        // FitHeight sends window messages, so the state is looked up again; the edit field then
        // follows the new field rectangle.
        if ((s = State(hwnd))) LayoutEdit(s);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SETFOCUS:
        if (s->edit)
            SetFocus(s->edit);
        else
            FocusIn(s);
        return 0;
    case WM_KILLFOCUS:
        FocusOut(s, reinterpret_cast<HWND>(w));
        return 0;
    case WM_COMMAND:
        return OnChildCommand(s, w, l);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnButtonDown(s, l);
        return 0;
    case WM_KEYDOWN:
        OnKey(s, w, false);
        return 0;
    case WM_SYSKEYDOWN:
        if (!OnKey(s, w, true)) return DefWindowProc(hwnd, m, w, l);
        return 0;
    case WM_CHAR:
        if (!s->edit) ToList(s, WM_CHAR, w);
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        const MSG* msg = reinterpret_cast<const MSG*>(l);
        // While the list is open the combo box claims Enter and Escape, which the dialog would
        // otherwise use for its default and cancel buttons.
        if (s->dropped && msg && msg->message == WM_KEYDOWN &&
            (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_ENABLE:
        if (s->edit) EnableWindow(s->edit, BOOL(w));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // The arguments go on unchanged, so the parent sees the handle of the field or list that
        // asked and can choose colours for it.
        return GetParent(hwnd) ? SendMessage(GetParent(hwnd), m, w, l) : DefWindowProc(hwnd, m, w, l);
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
        return GetParent(hwnd) ? SendMessage(GetParent(hwnd), m, w, l) : 0;
    }
    return ComboMessage(s, m, w, l);
}

// WS_VSCROLL and WS_HSCROLL of a combo box concern its list, not the combo box itself.
LRESULT OnNcCalcSize(HWND hwnd, WPARAM w, LPARAM l) {
    // The default handling takes the scroll bars off the client area, and the lines below add them
    // back. With 17 pixel bars, a client width cut from 120 to 103 becomes 120 again.
    LRESULT r = DefWindowProc(hwnd, WM_NCCALCSIZE, w, l);
    DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    if (!l) return r;
    // With a nonzero w the new window rectangle is the first entry of NCCALCSIZE_PARAMS; otherwise
    // l points to a plain RECT.
    RECT* rc = w ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0] : reinterpret_cast<RECT*>(l);
    if (style & WS_VSCROLL) rc->right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) rc->bottom += GetSystemMetrics(SM_CYHSCROLL);
    return r;
}

LRESULT CALLBACK ComboProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CREATE) return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCT*>(l));
    // Handled before the state lookup because this message also arrives before WM_CREATE has made
    // the state.
    if (m == WM_NCCALCSIZE) return OnNcCalcSize(hwnd, w, l);
    ComboState* s = State(hwnd);
    if (!s) return DefWindowProc(hwnd, m, w, l);
    if (m == WM_DESTROY) {
        if (s->dropped) CloseUp(s);
        if ((s = State(hwnd)) && s->list) {
            HWND list = s->list;
            // Cleared before the list is destroyed, so messages reaching the combo box meanwhile
            // take the default path below and are not sent on to a list that is going away.
            s->list = nullptr;
            DestroyWindow(list);
        }
        return 0;
    }
    if (m == WM_NCDESTROY) {
        // The slot is emptied before the delete, so State gives null from here on and not a stale
        // pointer.
        SetWindowLongPtr(hwnd, 0, 0);
        delete s;
        return 0;
    }
    // Covers both ends of the window's life: the list is null while OnCreate is still building it
    // and again after WM_DESTROY.
    if (!s->list) return DefWindowProc(hwnd, m, w, l);
    return WindowMessage(s, m, w, l);
}

} // namespace

// The way back from the list window. An event that arrives when the combo box has no state is
// dropped.
void OnComboListEvent(HWND combo, ComboListEvent event, int index) {
    ComboState* s = State(combo);
    if (!s) return;
    switch (event) {
    case ComboListEvent::Pick:
        Pick(s, index);
        break;
    case ComboListEvent::Cancel:
        Cancel(s);
        break;
    case ComboListEvent::Moved:
        Moved(s, index);
        break;
    }
}

void RegisterComboBoxClass() {
    RegisterControlClass("ComboBox", ComboProc, CS_DBLCLKS);
}

} // namespace platform::win::controls
