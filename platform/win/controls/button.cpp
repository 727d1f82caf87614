// The "Button" class. The low four style bits (BS_TYPEMASK) choose the kind; a table gives
// each kind its dialog code, colour message and check states.
//
// 1. Press and release: a left button press takes the capture and the focus and shows the
//    button pushed; moving shows it pushed only while the mouse is inside; the release inside
//    clicks, the release outside (or losing the capture) does not. The space key presses and
//    releases the same way. BM_CLICK clicks an enabled button as a press and release would.
// 2. A click first moves the check state of the automatic kinds (check box: 0/1; three-state:
//    0 -> 1 -> 2 -> 0; radio: checked, and the other automatic radio buttons of its group
//    unchecked, the group being the siblings between the WS_GROUP boundaries around it), then
//    sends BN_CLICKED to the parent (WM_COMMAND, id | code << 16, the button).
// 3. BN_DOUBLECLICKED is sent for a double click with BS_NOTIFY and for radio, user and
//    owner-drawn buttons; other kinds take a double click as a second press.
//    BS_NOTIFY also sends BN_SETFOCUS/BN_KILLFOCUS.
// 4. BM_SETCHECK clamps to the kind's states (indeterminate only for three-state kinds; kinds
//    without a check state keep none); a radio button takes WS_TABSTOP while checked.
// 5. BM_SETSTYLE replaces the low word of the style (the kind and the BS_ layout bits), as the
//    control converter relies on to make any button owner-drawn, and redraws when asked.
// 6. Painting asks the parent for colours first: WM_CTLCOLORBTN for push and owner-drawn
//    buttons, WM_CTLCOLORSTATIC for check boxes, radio buttons and group boxes, whose background
//    is the answered brush and whose text uses the DC's text colour and background mode as the
//    parent left them. Owner-drawn buttons are painted by the parent through WM_DRAWITEM
//    (ODT_BUTTON) with the state (ODS_SELECTED, ODS_FOCUS, ODS_DISABLED) and the reason
//    (ODA_DRAWENTIRE, or ODA_SELECT/ODA_FOCUS when a press or the focus changed).
#include "platform/win/controls/button.h"

#include "platform/win/controls/controls.h"

#include "platform/win/controls/labelcontrol.h"
#include "platform/win/controls/paint3d.h"
#include "platform/win/resources.h"
#include "platform/win/window.h"

#include <algorithm>

namespace platform::win {
namespace {

constexpr int kCheckSize = 13;

enum class Kind { Push, Check, Radio, Group, Owner };

struct KindInfo {
    Kind kind;
    bool automatic;
    UINT maxCheck; // highest check state (0: none)
    UINT dlgCode;
};

KindInfo Info(DWORD style) {
    switch (style & BS_TYPEMASK) {
    case BS_DEFPUSHBUTTON:
        return {Kind::Push, false, 0, DLGC_BUTTON | DLGC_DEFPUSHBUTTON};
    case BS_CHECKBOX:
        return {Kind::Check, false, BST_CHECKED, DLGC_BUTTON};
    case BS_AUTOCHECKBOX:
        return {Kind::Check, true, BST_CHECKED, DLGC_BUTTON};
    case BS_RADIOBUTTON:
        return {Kind::Radio, false, BST_CHECKED, DLGC_BUTTON | DLGC_RADIOBUTTON};
    case BS_3STATE:
        return {Kind::Check, false, BST_INDETERMINATE, DLGC_BUTTON};
    case BS_AUTO3STATE:
        return {Kind::Check, true, BST_INDETERMINATE, DLGC_BUTTON};
    case BS_GROUPBOX:
        return {Kind::Group, false, 0, DLGC_STATIC};
    case BS_AUTORADIOBUTTON:
        return {Kind::Radio, true, BST_CHECKED, DLGC_BUTTON | DLGC_RADIOBUTTON};
    case BS_OWNERDRAW:
        return {Kind::Owner, false, 0, DLGC_BUTTON};
    default: // push, user and push-box buttons
        return {Kind::Push, false, 0, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON};
    }
}

struct ButtonState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;   // shown pressed (BST_PUSHED)
    bool focused = false;  // has the focus (BST_FOCUS)
    bool pressing = false; // a mouse press or the space key is under way
    bool spaceDown = false;
    HFONT font = nullptr;
    controls::LabelPicture picture;
    UINT pendingAction = 0; // owner drawing: why the next paint happens
};

ButtonState* State(HWND hwnd) {
    return controls::StateOf<ButtonState>(hwnd);
}

DWORD Style(HWND hwnd) {
    return DWORD(GetWindowLong(hwnd, GWL_STYLE));
}

void Redraw(HWND hwnd, ButtonState* st, UINT action) {
    if (Info(Style(hwnd)).kind == Kind::Owner) st->pendingAction |= action;
    InvalidateRect(hwnd, nullptr, FALSE);
}

// ---- Painting ------------------------------------------------------------------------------------

UINT TextFormat(DWORD style, Kind kind) {
    UINT f = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    switch (style & BS_CENTER) {
    case BS_LEFT:
        f |= DT_LEFT;
        break;
    case BS_RIGHT:
        f |= DT_RIGHT;
        break;
    case BS_CENTER:
        f |= DT_CENTER;
        break;
    default:
        f |= kind == Kind::Push ? DT_CENTER : DT_LEFT;
    }
    switch (style & BS_VCENTER) {
    case BS_TOP:
        f |= DT_TOP;
        break;
    case BS_BOTTOM:
        f |= DT_BOTTOM;
        break;
    default:
        f |= DT_VCENTER;
    }
    return f;
}

// Draws the caption (or the image of BS_BITMAP/BS_ICON) into `rc` with DrawText's rules for
// "&" mnemonics; a multi-line caption is placed vertically by measuring it first.
RECT DrawCaption(HWND hwnd, HDC dc, RECT rc, DWORD style, Kind kind, const ButtonState* st) {
    char text[1024];
    int n = GetWindowText(hwnd, text, sizeof text);
    UINT f = TextFormat(style, kind);
    RECT calc = rc;
    DrawText(dc, text, n, &calc, (f & ~(DT_VCENTER | DT_BOTTOM | DT_CENTER | DT_RIGHT)) | DT_CALCRECT);
    int h = calc.bottom - calc.top, w = calc.right - calc.left;
    RECT out = rc;
    if (f & DT_VCENTER) out.top = rc.top + (rc.bottom - rc.top - h) / 2;
    if (f & DT_BOTTOM) out.top = rc.bottom - h;
    // The text is placed here, so DrawText only lays it out from the top of `out`.
    out.bottom = std::min(rc.bottom, out.top + h);
    f &= ~(DT_VCENTER | DT_BOTTOM);
    if ((style & (BS_BITMAP | BS_ICON)) && st->picture.image)
        return controls::DrawImageCentred(dc, rc, st->picture.image, st->picture.type);
    if (n > 0) DrawText(dc, text, n, &out, f);
    // The area the text took, for the focus rectangle.
    int left = (f & DT_CENTER)  ? rc.left + (rc.right - rc.left - w) / 2
               : (f & DT_RIGHT) ? rc.right - w
                                : rc.left;
    return RECT{left, out.top, left + w, out.top + h};
}

void PaintPush(HWND hwnd, HDC dc, const RECT& rc, DWORD style, const ButtonState* st, bool enabled) {
    controls::ControlColour(hwnd, WM_CTLCOLORBTN, dc);
    RECT r = rc;
    controls::FillSys(dc, r, COLOR_3DFACE);
    if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        controls::Edge1(dc, r, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
        InflateRect(&r, -1, -1);
    }
    if (st->pushed || st->check == BST_CHECKED) {
        controls::Edge1(dc, r, COLOR_3DSHADOW, COLOR_3DSHADOW);
    } else {
        controls::RaisedEdge(dc, r);
    }
    RECT text = rc;
    InflateRect(&text, -4, -3);
    if (st->pushed) OffsetRect(&text, 1, 1);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawCaption(hwnd, dc, text, style, Kind::Push, st);
    if (st->focused) {
        RECT f = rc;
        InflateRect(&f, -4, -4);
        DrawFocusRect(dc, &f);
    }
}

void PaintCheckOrRadio(HWND hwnd, HDC dc, const RECT& rc, DWORD style, Kind kind, const ButtonState* st,
                       bool enabled) {
    controls::FillParentBrush(hwnd, dc, rc, WM_CTLCOLORSTATIC);
    bool boxRight = style & BS_LEFTTEXT;
    int top = rc.top + (rc.bottom - rc.top - kCheckSize) / 2;
    if ((style & BS_VCENTER) == BS_TOP) top = rc.top;
    if ((style & BS_VCENTER) == BS_BOTTOM) top = rc.bottom - kCheckSize;
    int left = boxRight ? rc.right - kCheckSize : rc.left;
    RECT box{left, top, left + kCheckSize, top + kCheckSize};
    COLORREF mark = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    int fill = st->pushed || !enabled ? COLOR_3DFACE : COLOR_WINDOW;
    if (kind == Kind::Radio) {
        HBRUSH b = CreateSolidBrush(GetSysColor(fill));
        HPEN p = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
        HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, p);
        Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
        if (st->check == BST_CHECKED) {
            HBRUSH dot = CreateSolidBrush(mark);
            SelectObject(dc, dot);
            SelectObject(dc, GetStockObject(NULL_PEN));
            // Seven pixels across: smaller circles come out square without smoothing.
            Ellipse(dc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
            SelectObject(dc, b);
            DeleteObject(dot);
        }
        SelectObject(dc, ob);
        SelectObject(dc, op);
        DeleteObject(b);
        DeleteObject(p);
    } else {
        controls::FillSys(dc, box, st->check == BST_INDETERMINATE ? COLOR_3DLIGHT : fill);
        controls::SunkenEdge(dc, box);
        if (st->check != BST_UNCHECKED)
            controls::CheckMark(dc, box, st->check == BST_INDETERMINATE ? GetSysColor(COLOR_3DSHADOW) : mark);
    }
    RECT text = rc;
    if (boxRight)
        text.right -= kCheckSize + 4;
    else
        text.left += kCheckSize + 4;
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    RECT used = DrawCaption(hwnd, dc, text, style, kind, st);
    if (st->focused) {
        InflateRect(&used, 1, 1);
        IntersectRect(&used, &used, &rc);
        DrawFocusRect(dc, &used);
    }
}

void PaintGroup(HWND hwnd, HDC dc, const RECT& rc, DWORD style, const ButtonState* st, bool enabled) {
    HBRUSH brush = controls::ControlColour(hwnd, WM_CTLCOLORSTATIC, dc);
    char text[512];
    int n = GetWindowText(hwnd, text, sizeof text);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int mid = rc.top + tm.tmHeight / 2;
    RECT frame{rc.left, mid, rc.right, rc.bottom};
    controls::Edge1(dc, frame, COLOR_3DSHADOW, COLOR_3DHILIGHT);
    controls::Edge1(dc, RECT{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1},
                    COLOR_3DHILIGHT, COLOR_3DSHADOW);
    if (n <= 0) return;
    RECT calc{0, 0, rc.right - rc.left - 16, tm.tmHeight};
    DrawText(dc, text, n, &calc, DT_SINGLELINE | DT_CALCRECT);
    int w = std::min<int>(calc.right, rc.right - rc.left - 16);
    int x = (style & BS_CENTER) == BS_CENTER  ? rc.left + (rc.right - rc.left - w) / 2
            : (style & BS_CENTER) == BS_RIGHT ? rc.right - 8 - w
                                              : rc.left + 8;
    RECT label{x - 2, rc.top, x + w + 2, rc.top + tm.tmHeight};
    FillRect(dc, &label, brush);
    RECT t{x, rc.top, x + w, rc.top + tm.tmHeight};
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawText(dc, text, n, &t, DT_SINGLELINE | DT_LEFT | DT_TOP);
    (void)st;
}

// Called from the window procedure, which has made sure the state is there.
void PaintContent(HWND hwnd, HDC dc, const RECT& rc, ButtonState* st) {
    DWORD style = Style(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    Kind kind = Info(style).kind;
    switch (kind) {
    case Kind::Owner: {
        controls::ControlColour(hwnd, WM_CTLCOLORBTN, dc);
        UINT action = st->pendingAction ? st->pendingAction : ODA_DRAWENTIRE;
        st->pendingAction = 0;
        UINT state =
            (st->pushed ? ODS_SELECTED : 0) | (st->focused ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
        controls::SendDrawItem(hwnd, dc, ODT_BUTTON, action, state);
        break;
    }
    case Kind::Check:
    case Kind::Radio:
        if (style & BS_PUSHLIKE)
            PaintPush(hwnd, dc, rc, style, st, enabled);
        else
            PaintCheckOrRadio(hwnd, dc, rc, style, kind, st, enabled);
        break;
    case Kind::Group:
        PaintGroup(hwnd, dc, rc, style, st, enabled);
        break;
    default:
        PaintPush(hwnd, dc, rc, style, st, enabled);
    }
}

void Paint(HWND hwnd, ButtonState* st) {
    controls::PaintWithFont(hwnd, st->font, [&](HDC dc, const RECT& rc) { PaintContent(hwnd, dc, rc, st); });
}

// ---- Behaviour -----------------------------------------------------------------------------------

void SetPushed(HWND hwnd, ButtonState* st, bool pushed) {
    if (st->pushed == pushed) return;
    st->pushed = pushed;
    Redraw(hwnd, st, ODA_SELECT);
}

// Unchecks the automatic radio buttons of `hwnd`'s group other than itself.
void UncheckGroup(HWND hwnd) {
    WindowRecord* self = Lookup(hwnd);
    if (!self || !GetParent(hwnd)) return;
    // The group starts at the nearest sibling at or before `hwnd` with WS_GROUP.
    HWND first = hwnd;
    for (HWND h = hwnd; h; h = GetWindow(h, GW_HWNDPREV)) {
        first = h;
        if (GetWindowLong(h, GWL_STYLE) & WS_GROUP) break;
    }
    for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (h != first && (GetWindowLong(h, GWL_STYLE) & WS_GROUP)) break;
        if (h == hwnd) continue;
        WindowRecord* other = Lookup(h);
        bool isButton = other && other->cls == self->cls;
        if (isButton && (other->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessage(h, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

void Click(HWND hwnd, ButtonState* st) {
    DWORD style = Style(hwnd);
    KindInfo info = Info(style);
    if (info.automatic) {
        if (info.kind == Kind::Radio) {
            SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
            if (IsWindow(hwnd)) UncheckGroup(hwnd);
        } else {
            UINT next = (st->check + 1) % (info.maxCheck + 1);
            SendMessage(hwnd, BM_SETCHECK, next, 0);
        }
    }
    if (IsWindow(hwnd)) controls::NotifyParent(hwnd, BN_CLICKED);
}

// The end of a press by mouse or space key: a release over the button clicks it.
void Release(HWND hwnd, ButtonState* st, bool inside) {
    if (!st->pressing) return;
    st->pressing = false;
    st->spaceDown = false;
    bool wasPushed = st->pushed;
    SetPushed(hwnd, st, false);
    if (GetCapture() == hwnd) ReleaseCapture();
    if (wasPushed && inside && IsWindow(hwnd)) Click(hwnd, st);
}

void Press(HWND hwnd, ButtonState* st) {
    st->pressing = true;
    SetCapture(hwnd);
    if (GetFocus() != hwnd) SetFocus(hwnd);
    if (IsWindow(hwnd)) SetPushed(hwnd, st, true);
}

bool Inside(HWND hwnd, LPARAM l) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return PtInRect(&rc, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
}

UINT SetCheck(HWND hwnd, ButtonState* st, WPARAM w) {
    DWORD style = Style(hwnd);
    KindInfo info = Info(style);
    if (!info.maxCheck) return 0;
    UINT check = std::min<UINT>(UINT(w), info.maxCheck);
    if (info.kind == Kind::Radio) {
        DWORD ns = check ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
        if (ns != style) SetWindowLong(hwnd, GWL_STYLE, LONG(ns));
    }
    if (check != st->check) {
        st->check = check;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    return 0;
}

LRESULT OnMouse(HWND hwnd, ButtonState* st, UINT m, WPARAM w, LPARAM l) {
    DWORD style = Style(hwnd);
    KindInfo info = Info(style);
    switch (m) {
    case WM_LBUTTONDBLCLK:
        if ((style & BS_NOTIFY) || info.kind == Kind::Owner || (style & BS_TYPEMASK) == BS_RADIOBUTTON ||
            (style & BS_TYPEMASK) == BS_USERBUTTON) {
            controls::NotifyParent(hwnd, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        Press(hwnd, st);
        return 0;
    case WM_MOUSEMOVE:
        if (st->pressing && !st->spaceDown && GetCapture() == hwnd) SetPushed(hwnd, st, Inside(hwnd, l));
        return 0;
    case WM_LBUTTONUP:
        if (!st->spaceDown) Release(hwnd, st, Inside(hwnd, l));
        return 0;
    }
    (void)w;
    return 0;
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NCCREATE) SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new ButtonState));
    ButtonState* st = State(hwnd);
    if (!st) return DefWindowProc(hwnd, m, w, l);
    DWORD style = Style(hwnd);
    KindInfo info = Info(style);
    switch (m) {
    case WM_NCDESTROY:
        SetWindowLongPtr(hwnd, 0, 0);
        delete st;
        return DefWindowProc(hwnd, m, w, l);
    case WM_PAINT:
        Paint(hwnd, st);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return info.dlgCode;
    case WM_ENABLE:
    case WM_STYLECHANGED:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        st->focused = true;
        Redraw(hwnd, st, ODA_FOCUS);
        if (style & BS_NOTIFY) controls::NotifyParent(hwnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        st->focused = false;
        Redraw(hwnd, st, ODA_FOCUS);
        if (st->spaceDown) Release(hwnd, st, false);
        if (IsWindow(hwnd) && (style & BS_NOTIFY)) controls::NotifyParent(hwnd, BN_KILLFOCUS);
        return 0;
    case WM_CAPTURECHANGED:
        if (st->pressing && !st->spaceDown && reinterpret_cast<HWND>(l) != hwnd) {
            st->pressing = false;
            SetPushed(hwnd, st, false);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        if (info.kind == Kind::Group) return 0;
        return OnMouse(hwnd, st, m, w, l);
    case WM_KEYDOWN:
        if (w == VK_SPACE && info.kind != Kind::Group && !st->pressing) {
            st->spaceDown = true;
            Press(hwnd, st);
        }
        return 0;
    case WM_KEYUP:
        if (w == VK_SPACE && st->spaceDown) Release(hwnd, st, true);
        return 0;
    case WM_NCHITTEST:
        if (info.kind == Kind::Group) return HTTRANSPARENT;
        break;
    case BM_GETCHECK:
        return info.maxCheck ? st->check : 0;
    case BM_SETCHECK:
        return SetCheck(hwnd, st, w);
    case BM_GETSTATE:
        return (info.maxCheck ? st->check : 0) | (st->pushed ? BST_PUSHED : 0) |
               (st->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        SetPushed(hwnd, st, w != 0);
        return 0;
    case BM_SETSTYLE: {
        DWORD ns = (style & 0xFFFF0000u) | (DWORD(w) & 0xFFFFu);
        if (ns != style) SetWindowLong(hwnd, GWL_STYLE, LONG(ns));
        if (l) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case BM_CLICK:
        if (IsWindowEnabled(hwnd) && info.kind != Kind::Group) {
            SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
            if (IsWindow(hwnd)) SendMessage(hwnd, WM_LBUTTONUP, 0, 0);
        }
        return 0;
    case BM_SETIMAGE: {
        HANDLE old = controls::SwapPicture(st->picture, UINT(w), reinterpret_cast<HANDLE>(l));
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
        return controls::PictureOfType(st->picture, UINT(w));
    }
    LRESULT r = 0;
    if (controls::LabelTextMessage(hwnd, st->font, m, w, l, &r)) return r;
    return DefWindowProc(hwnd, m, w, l);
}

} // namespace

void RegisterButtonClass() {
    RegisterControlClass("Button", ButtonProc,
                         CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_PARENTDC | CS_GLOBALCLASS);
}

} // namespace platform::win
