// The "msctls_updown32" class.
//
// 1. The range runs from the lower to the upper end (100 and 0 at creation: the upper end may
//    lie below the lower one); the position (0 at creation) stays inside it. UDM_SETRANGE takes
//    the upper end in the low word and the lower end in the high word of lParam, and
//    UDM_GETRANGE answers them the same way. UDM_SETPOS (the position in the low word of
//    lParam, held inside the range) answers the old position, UDM_GETPOS the position.
// 2. The up arrow (the right one with UDS_HORZ) steps towards the upper end, the other arrow
//    towards the lower end: the proposed delta is +1 or -1 by the way the range runs, so on a
//    control whose range was never set the up arrow proposes -1.
// 3. Every step first asks the parent with WM_NOTIFY UDN_DELTAPOS (NMUPDOWN with the position
//    and the proposed delta), also at an end of the range, where the parent may still act on
//    it; an answer other than 0 refuses the step, and the parent may change the delta. The
//    position then moves by the delta, held at the ends of the range, or carried round to the
//    other end with UDS_WRAP.
// 4. A left button press on an arrow of an enabled control shows it pushed, takes the capture
//    (not the focus) and steps once; while the button stays down over that arrow the step
//    repeats, first after a delay, then at a steady interval. The release or a lost capture
//    ends it.
// 5. With UDS_ARROWKEYS the focused control steps on the arrow keys of its direction (left and
//    right with UDS_HORZ, up and down without), once for every key press the keyboard sends;
//    it answers WM_GETDLGCODE with DLGC_WANTARROWS so that a dialog leaves those keys to it.
// 6. Painting: two raised button faces with an arrow each, the pushed one sunken, grey arrows
//    when disabled, and a focus rectangle inside the faces while the control has the focus.
#include "platform/win/controls/updown.h"

#include "platform/win/controls/controls.h"

#include "platform/win/controls/paint3d.h"
#include "platform/win/window.h"

#include <algorithm>

namespace platform::win {
namespace {

constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kRepeatDelayMs = 400;
constexpr UINT kRepeatIntervalMs = 100;

// The two arrows; kLower steps towards the lower end of the range.
enum Arrow { kNoArrow = -1, kLower = 0, kUpper = 1 };

struct UpDownState {
    int lower = 100;
    int upper = 0;
    int pos = 0;
    int held = kNoArrow; // the arrow the mouse holds down
    bool over = false;   // the mouse is over the held arrow
    bool repeating = false;
    bool focused = false;
};

UpDownState* State(HWND hwnd) {
    return controls::StateOf<UpDownState>(hwnd);
}

DWORD Style(HWND hwnd) {
    return DWORD(GetWindowLong(hwnd, GWL_STYLE));
}

bool Horizontal(HWND hwnd) {
    return Style(hwnd) & UDS_HORZ;
}

// Horizontal: the lower arrow on the left, the upper on the right; vertical: the upper on top.
RECT ArrowRect(HWND hwnd, int arrow) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (Horizontal(hwnd)) {
        const int mid = (rc.left + rc.right) / 2;
        return arrow == kLower ? RECT{rc.left, rc.top, mid, rc.bottom}
                               : RECT{mid, rc.top, rc.right, rc.bottom};
    }
    const int mid = (rc.top + rc.bottom) / 2;
    return arrow == kUpper ? RECT{rc.left, rc.top, rc.right, mid} : RECT{rc.left, mid, rc.right, rc.bottom};
}

int ArrowAt(HWND hwnd, LPARAM l) {
    const POINT pt{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    for (int arrow : {kLower, kUpper}) {
        const RECT r = ArrowRect(hwnd, arrow);
        if (PtInRect(&r, pt)) return arrow;
    }
    return kNoArrow;
}

int Low(const UpDownState* st) {
    return std::min(st->lower, st->upper);
}

int High(const UpDownState* st) {
    return std::max(st->lower, st->upper);
}

void MoveTo(HWND hwnd, UpDownState* st, long long target) {
    int pos = int(std::clamp<long long>(target, Low(st), High(st)));
    if (target != pos && (Style(hwnd) & UDS_WRAP)) pos = target < Low(st) ? High(st) : Low(st);
    st->pos = pos;
}

// One step of `arrow`, offered to the parent first.
void Step(HWND hwnd, int arrow) {
    UpDownState* st = State(hwnd);
    if (!st) return;
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = hwnd;
    nm.hdr.idFrom = UINT_PTR(GetDlgCtrlID(hwnd));
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = st->pos;
    nm.iDelta = (arrow == kUpper) == (st->upper >= st->lower) ? 1 : -1;
    if (SendMessage(GetParent(hwnd), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) != 0) return;
    st = State(hwnd); // the parent may have destroyed the control
    if (st) MoveTo(hwnd, st, (long long)st->pos + nm.iDelta);
}

void Redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, FALSE);
}

void EndHold(HWND hwnd, UpDownState* st) {
    if (st->held == kNoArrow) return;
    st->held = kNoArrow;
    st->over = false;
    st->repeating = false;
    KillTimer(hwnd, kRepeatTimer);
    if (GetCapture() == hwnd) ReleaseCapture();
    Redraw(hwnd);
}

void Press(HWND hwnd, UpDownState* st, LPARAM l) {
    const int arrow = ArrowAt(hwnd, l);
    if (arrow == kNoArrow || !IsWindowEnabled(hwnd)) return;
    st->held = arrow;
    st->over = true;
    SetCapture(hwnd);
    SetTimer(hwnd, kRepeatTimer, kRepeatDelayMs, nullptr);
    Redraw(hwnd);
    Step(hwnd, arrow);
}

void Repeat(HWND hwnd, UpDownState* st) {
    if (st->held == kNoArrow) {
        KillTimer(hwnd, kRepeatTimer);
        return;
    }
    if (!st->repeating) {
        st->repeating = true;
        SetTimer(hwnd, kRepeatTimer, kRepeatIntervalMs, nullptr);
    }
    if (st->over) Step(hwnd, st->held);
}

// The arrow a key stands for, kNoArrow for any other key or without UDS_ARROWKEYS.
int ArrowOfKey(HWND hwnd, WPARAM key) {
    if (!(Style(hwnd) & UDS_ARROWKEYS)) return kNoArrow;
    const bool horizontal = Horizontal(hwnd);
    if (key == (horizontal ? VK_RIGHT : VK_UP)) return kUpper;
    if (key == (horizontal ? VK_LEFT : VK_DOWN)) return kLower;
    return kNoArrow;
}

void PaintArrow(HWND hwnd, HDC dc, const UpDownState* st, int arrow, bool enabled) {
    RECT r = ArrowRect(hwnd, arrow);
    controls::FillSys(dc, r, COLOR_3DFACE);
    const bool pushed = st->held == arrow && st->over;
    if (pushed)
        controls::Edge1(dc, r, COLOR_3DSHADOW, COLOR_3DSHADOW);
    else
        controls::RaisedEdge(dc, r);
    if (pushed) OffsetRect(&r, 1, 1);
    const int direction = Horizontal(hwnd) ? (arrow == kLower ? 0 : 2) : (arrow == kUpper ? 1 : 3);
    controls::Arrow(dc, r, direction, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    if (st->focused) {
        RECT f = ArrowRect(hwnd, arrow);
        InflateRect(&f, -3, -3);
        DrawFocusRect(dc, &f);
    }
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (const UpDownState* st = State(hwnd); st && dc) {
        const bool enabled = IsWindowEnabled(hwnd);
        PaintArrow(hwnd, dc, st, kLower, enabled);
        PaintArrow(hwnd, dc, st, kUpper, enabled);
    }
    EndPaint(hwnd, &ps);
}

LRESULT OnInput(HWND hwnd, UpDownState* st, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        Press(hwnd, st, l);
        return 0;
    case WM_MOUSEMOVE:
        if (st->held != kNoArrow && st->over != (ArrowAt(hwnd, l) == st->held)) {
            st->over = !st->over;
            Redraw(hwnd);
        }
        return 0;
    case WM_LBUTTONUP:
        EndHold(hwnd, st);
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(l) != hwnd) EndHold(hwnd, st);
        return 0;
    case WM_TIMER:
        if (w == kRepeatTimer) Repeat(hwnd, st);
        return 0;
    case WM_KEYDOWN: {
        const int arrow = ArrowOfKey(hwnd, w);
        if (arrow != kNoArrow && IsWindowEnabled(hwnd)) Step(hwnd, arrow);
        return 0;
    }
    }
    return 0;
}

LRESULT CALLBACK UpDownProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NCCREATE) SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new UpDownState));
    UpDownState* st = State(hwnd);
    if (!st) return DefWindowProc(hwnd, m, w, l);
    switch (m) {
    case WM_NCDESTROY:
        KillTimer(hwnd, kRepeatTimer);
        SetWindowLongPtr(hwnd, 0, 0);
        delete st;
        return DefWindowProc(hwnd, m, w, l);
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_ENABLE:
        if (!w) EndHold(hwnd, st);
        Redraw(hwnd);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        st->focused = m == WM_SETFOCUS;
        Redraw(hwnd);
        return 0;
    case WM_GETDLGCODE:
        return (Style(hwnd) & UDS_ARROWKEYS) ? DLGC_WANTARROWS : 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_CAPTURECHANGED:
    case WM_TIMER:
    case WM_KEYDOWN:
        return OnInput(hwnd, st, m, w, l);
    case UDM_SETRANGE:
        st->upper = short(LOWORD(l));
        st->lower = short(HIWORD(l));
        MoveTo(hwnd, st, st->pos);
        return 0;
    case UDM_GETRANGE:
        return MAKELONG(WORD(st->upper), WORD(st->lower));
    case UDM_SETPOS: {
        const int old = st->pos;
        st->pos = std::clamp<int>(short(LOWORD(l)), Low(st), High(st));
        return old;
    }
    case UDM_GETPOS:
        return st->pos;
    }
    return DefWindowProc(hwnd, m, w, l);
}

} // namespace

void RegisterUpDownClass() {
    RegisterControlClass(UPDOWN_CLASS, UpDownProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS);
}

} // namespace platform::win
