// The "msctls_progress32" class.
//
// 1. The range is low..high (0..100 at creation); the position stays inside it. PBM_SETRANGE
//    takes two 16-bit values, PBM_SETRANGE32 two ints; both answer the old range as
//    MAKELONG(low, high). PBM_SETPOS, PBM_DELTAPOS and PBM_STEPIT answer the old position;
//    PBM_STEPIT starts over from the low end once it passes the high end.
// 2. Workers move the bar with SendMessage from their own thread; the window layer hands such
//    messages to the user-interface thread, so the state is only touched there.
// 3. Painting: the background colour (PBM_SETBKCOLOR, the button face by default) inside a
//    sunken one-pixel edge, the done part in the bar colour (PBM_SETBARCOLOR, the highlight
//    colour by default) as blocks, or as one bar with PBS_SMOOTH; PBS_VERTICAL fills upwards.
#include "platform/win/controls/progress.h"

#include "platform/win/controls/controls.h"

#include "platform/win/controls/paint3d.h"
#include "platform/win/window.h"

#include <algorithm>

namespace platform::win {
namespace {

struct ProgressState {
    int low = 0;
    int high = 100;
    int pos = 0;
    int step = 10;
    COLORREF bar = CLR_DEFAULT;
    COLORREF background = CLR_DEFAULT;
};

ProgressState* State(HWND hwnd) {
    return controls::StateOf<ProgressState>(hwnd);
}

int Clamp(const ProgressState* st, long long pos) {
    int lo = std::min(st->low, st->high), hi = std::max(st->low, st->high);
    return int(std::clamp<long long>(pos, lo, hi));
}

LRESULT SetPos(HWND hwnd, ProgressState* st, long long pos) {
    int old = st->pos;
    int now = Clamp(st, pos);
    if (now != old) {
        st->pos = now;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    return old;
}

LRESULT SetRange(HWND hwnd, ProgressState* st, int low, int high) {
    LRESULT old = MAKELONG(WORD(st->low), WORD(st->high));
    st->low = low;
    st->high = high;
    st->pos = Clamp(st, st->pos);
    InvalidateRect(hwnd, nullptr, FALSE);
    return old;
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    ProgressState* st = State(hwnd);
    if (!st || !dc) {
        EndPaint(hwnd, &ps);
        return;
    }
    RECT rc;
    GetClientRect(hwnd, &rc);
    controls::FillColour(dc, rc, st->background == CLR_DEFAULT ? GetSysColor(COLOR_3DFACE) : st->background);
    controls::Edge1(dc, rc, COLOR_3DSHADOW, COLOR_3DHILIGHT);
    RECT in{rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2};
    long long span = (long long)st->high - st->low;
    DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    bool vertical = style & PBS_VERTICAL;
    int length = vertical ? in.bottom - in.top : in.right - in.left;
    int done = span > 0 && length > 0 ? int(length * ((long long)st->pos - st->low) / span) : 0;
    COLORREF colour = st->bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : st->bar;
    if (done <= 0) {
        EndPaint(hwnd, &ps);
        return;
    }
    RECT full = vertical ? RECT{in.left, in.bottom - done, in.right, in.bottom}
                         : RECT{in.left, in.top, in.left + done, in.bottom};
    if (style & PBS_SMOOTH) {
        controls::FillColour(dc, full, colour);
    } else {
        // Blocks two thirds as wide as the bar is thick, with a gap of two pixels.
        int thick = vertical ? in.right - in.left : in.bottom - in.top;
        int block = std::max(2, thick * 2 / 3);
        for (int o = 0; o < done; o += block + 2) {
            int e = std::min(done, o + block);
            RECT b = vertical ? RECT{in.left, in.bottom - e, in.right, in.bottom - o}
                              : RECT{in.left + o, in.top, in.left + e, in.bottom};
            controls::FillColour(dc, b, colour);
        }
    }
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK ProgressProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NCCREATE) SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new ProgressState));
    ProgressState* st = State(hwnd);
    if (!st) return DefWindowProc(hwnd, m, w, l);
    switch (m) {
    case WM_NCDESTROY:
        SetWindowLongPtr(hwnd, 0, 0);
        delete st;
        return DefWindowProc(hwnd, m, w, l);
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case PBM_SETRANGE:
        return SetRange(hwnd, st, LOWORD(l), HIWORD(l));
    case PBM_SETRANGE32:
        return SetRange(hwnd, st, int(w), int(l));
    case PBM_GETRANGE:
        if (auto* r = reinterpret_cast<PBRANGE*>(l)) r->iLow = st->low, r->iHigh = st->high;
        return w ? st->low : st->high;
    case PBM_SETPOS:
        return SetPos(hwnd, st, int(w));
    case PBM_DELTAPOS:
        return SetPos(hwnd, st, (long long)st->pos + int(w));
    case PBM_GETPOS:
        return st->pos;
    case PBM_SETSTEP: {
        int old = st->step;
        st->step = int(w);
        return old;
    }
    case PBM_STEPIT: {
        long long next = (long long)st->pos + st->step;
        if (next > st->high) next = st->low + (next - st->high);
        if (next < st->low) next = st->high - (st->low - next);
        return SetPos(hwnd, st, next);
    }
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
        COLORREF& c = m == PBM_SETBARCOLOR ? st->bar : st->background;
        COLORREF old = c;
        c = COLORREF(l);
        InvalidateRect(hwnd, nullptr, FALSE);
        return old;
    }
    }
    return DefWindowProc(hwnd, m, w, l);
}

} // namespace

void RegisterProgressClass() {
    RegisterControlClass(PROGRESS_CLASS, ProgressProc, CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS);
}

} // namespace platform::win
