// Scroll bars: the "ScrollBar" control (SB_CTL) and the window's own bars (SB_HORZ, SB_VERT)
// share their values, layout, painting and mouse tracking here.
//
// 1. Values (ScrollState in the window record) stay valid after every change: max >= min, the
//    page at most max - min + 1, and min <= pos <= max - max(page - 1, 0).
// 2. A bar is scrollable when min < max and the page does not cover the range. A window bar
//    that stops being scrollable after a range or page change is hidden (WS_HSCROLL/WS_VSCROLL
//    removed), or only disabled with SIF_DISABLENOSCROLL; one that becomes scrollable is shown.
// 3. Layout along the bar: arrow, page area, thumb, page area, arrow. Arrows are as long as the
//    bar is thick (halved on a bar too short for both); the thumb is proportional to the page
//    (a fixed length without a page) and is left out when the bar cannot scroll, is disabled or
//    has no room for it.
// 4. A button press on an arrow or a page area sends SB_LINE*/SB_PAGE* at once and repeats it
//    after a delay while the mouse stays on that part; on the thumb, each move that changes the
//    track position sends SB_THUMBTRACK. The release sends SB_THUMBPOSITION (thumb only) and
//    then SB_ENDSCROLL. The owner moves the position itself (SetScrollPos/SetScrollInfo);
//    until it does, the thumb stays where the values say.
// 5. Notifications: WM_VSCROLL/WM_HSCROLL with the code in the low word and the position (for
//    the thumb codes) in the high word; a control sends them to its parent with lParam = the
//    control, a window bar to its own window with lParam = 0.
// 6. While the mouse is tracked, an application event filter takes every mouse event, so no
//    window sees the moves and the release that belong to the bar.
#include "platform/win/controls/scrollbar.h"

#include "platform/win/controls/paint3d.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/qtbridge.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace platform::win {
namespace {

constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 50;
constexpr int kMinThumb = 8;

enum Part { kNone, kArrow1, kPage1, kThumb, kPage2, kArrow2 };

struct Layout {
    bool vertical = true;
    int start = 0;    // first pixel of the bar along its axis
    int length = 0;   // pixels along the axis
    int arrow = 0;    // length of each arrow
    int thumbPos = 0; // offset of the thumb from `start`; thumbLen 0: no thumb
    int thumbLen = 0;
};

bool Scrollable(const ScrollState& s) {
    return s.min < s.max && int(s.page) <= s.max - s.min;
}

int MaxPos(const ScrollState& s) {
    return std::max(s.min, s.max - std::max(int(s.page) - 1, 0));
}

void Normalize(ScrollState& s) {
    if (s.max < s.min) s.max = s.min;
    long long size = (long long)s.max - s.min + 1;
    if ((long long)s.page > size) s.page = UINT(size);
    s.pos = std::clamp(s.pos, s.min, MaxPos(s));
}

bool IsVertical(const WindowRecord* rec, int bar) {
    return bar == SB_VERT || (bar == SB_CTL && (rec->style & SBS_VERT));
}

bool BarEnabled(const WindowRecord* rec, int bar) {
    if (rec->style & WS_DISABLED) return false;
    return (rec->scroll[bar].disabledArrows & ESB_DISABLE_BOTH) != ESB_DISABLE_BOTH;
}

Layout MakeLayout(const RECT& r, bool vertical, const ScrollState& s, bool enabled) {
    Layout l;
    l.vertical = vertical;
    l.start = vertical ? r.top : r.left;
    l.length = vertical ? r.bottom - r.top : r.right - r.left;
    int thickness = vertical ? r.right - r.left : r.bottom - r.top;
    l.arrow = std::min(thickness, l.length / 2);
    int track = l.length - 2 * l.arrow;
    if (!enabled || !Scrollable(s) || track <= 0) return l;
    int range = s.max - s.min;
    int len = s.page ? int((long long)track * s.page / ((long long)range + 1)) : thickness;
    len = std::max(len, std::min(kMinThumb, track));
    if (len > track) return l;
    int span = MaxPos(s) - s.min;
    int shown = s.tracking ? s.trackPos : s.pos;
    l.thumbLen = len;
    l.thumbPos = l.arrow + (span > 0 ? int((long long)(track - len) * (shown - s.min) / span) : 0);
    return l;
}

Part HitPart(const Layout& l, int along) {
    int o = along - l.start;
    if (o < 0 || o >= l.length) return kNone;
    if (o < l.arrow) return kArrow1;
    if (o >= l.length - l.arrow) return kArrow2;
    if (!l.thumbLen) return kNone;
    if (o < l.thumbPos) return kPage1;
    if (o < l.thumbPos + l.thumbLen) return kThumb;
    return kPage2;
}

RECT PartRect(const RECT& r, const Layout& l, int from, int to) {
    return l.vertical ? RECT{r.left, l.start + from, r.right, l.start + to}
                      : RECT{l.start + from, r.top, l.start + to, r.bottom};
}

void PaintArrow(HDC dc, const RECT& rc, int direction, bool pressed, bool enabled) {
    controls::FillSys(dc, rc, COLOR_3DFACE);
    if (pressed)
        controls::Edge1(dc, rc, COLOR_3DSHADOW, COLOR_3DSHADOW);
    else
        controls::RaisedEdge(dc, rc);
    RECT g = rc;
    if (pressed) OffsetRect(&g, 1, 1);
    controls::Arrow(dc, g, direction, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
}

// Paints one bar into `r` of `dc`; `track` fills the page areas; `pressed` is the part held down.
void PaintBar(HDC dc, const RECT& r, const WindowRecord* rec, int bar, HBRUSH track, Part pressed) {
    const ScrollState& s = rec->scroll[bar];
    bool vertical = IsVertical(rec, bar);
    bool enabled = BarEnabled(rec, bar);
    Layout l = MakeLayout(r, vertical, s, enabled);
    FillRect(dc, &r, track);
    RECT a1 = PartRect(r, l, 0, l.arrow), a2 = PartRect(r, l, l.length - l.arrow, l.length);
    bool e1 = enabled && !(s.disabledArrows & ESB_DISABLE_LTUP) && Scrollable(s);
    bool e2 = enabled && !(s.disabledArrows & ESB_DISABLE_RTDN) && Scrollable(s);
    PaintArrow(dc, a1, vertical ? 1 : 0, pressed == kArrow1, e1);
    PaintArrow(dc, a2, vertical ? 3 : 2, pressed == kArrow2, e2);
    if (!l.thumbLen) return;
    if (pressed == kPage1 || pressed == kPage2) {
        RECT pr = pressed == kPage1 ? PartRect(r, l, l.arrow, l.thumbPos)
                                    : PartRect(r, l, l.thumbPos + l.thumbLen, l.length - l.arrow);
        controls::FillSys(dc, pr, COLOR_3DDKSHADOW);
    }
    RECT t = PartRect(r, l, l.thumbPos, l.thumbPos + l.thumbLen);
    controls::FillSys(dc, t, COLOR_3DFACE);
    controls::RaisedEdge(dc, t);
}

// The bar's rectangle in screen coordinates.
RECT BarRectOnScreen(HWND hwnd, int bar) {
    RECT c{};
    GetClientRect(hwnd, &c);
    RECT r = c;
    if (bar == SB_VERT) r = RECT{c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom};
    if (bar == SB_HORZ) r = RECT{c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void RedrawBar(HWND hwnd, int bar) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return;
    if (bar == SB_CTL)
        InvalidateRect(hwnd, nullptr, FALSE);
    else if (rec->frame)
        rec->frame->update();
}

void Notify(HWND hwnd, int bar, int code, int pos) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return;
    UINT message = IsVertical(rec, bar) ? WM_VSCROLL : WM_HSCROLL;
    WPARAM w = MAKEWPARAM(WORD(code), WORD((code == SB_THUMBTRACK || code == SB_THUMBPOSITION) ? pos : 0));
    if (bar == SB_CTL) {
        if (HWND parent = GetParent(hwnd)) SendMessage(parent, message, w, reinterpret_cast<LPARAM>(hwnd));
    } else {
        SendMessage(hwnd, message, w, 0);
    }
}

// ---- Mouse tracking ------------------------------------------------------------------------------

class Tracker : public QObject {
public:
    Tracker(HWND hwnd, int bar, Part part, int grip) : m_hwnd(hwnd), m_bar(bar), m_part(part), m_grip(grip) {
        m_timer.setSingleShot(false);
        connect(&m_timer, &QTimer::timeout, this, [this] { Repeat(); });
    }
    HWND Window() const { return m_hwnd; }
    int Bar() const { return m_bar; }
    Part Pressed() const { return m_over ? m_part : kNone; }
    void Start(POINT screen);

protected:
    bool eventFilter(QObject*, QEvent* e) override;

private:
    Layout CurrentLayout(RECT* r) const;
    Part PartAt(POINT screen) const;
    void Repeat();
    void Move(POINT screen);
    void Finish();
    int Code() const;
    HWND m_hwnd;
    int m_bar;
    Part m_part;
    int m_grip; // mouse offset inside the thumb
    bool m_over = true;
    POINT m_last{};
    QTimer m_timer;
};

std::unique_ptr<Tracker> g_tracker;

Layout Tracker::CurrentLayout(RECT* r) const {
    *r = BarRectOnScreen(m_hwnd, m_bar);
    WindowRecord* rec = Lookup(m_hwnd);
    return MakeLayout(*r, IsVertical(rec, m_bar), rec->scroll[m_bar], BarEnabled(rec, m_bar));
}

Part Tracker::PartAt(POINT p) const {
    if (!Lookup(m_hwnd)) return kNone;
    RECT r;
    Layout l = CurrentLayout(&r);
    if (!PtInRect(&r, p)) return kNone;
    return HitPart(l, l.vertical ? p.y : p.x);
}

int Tracker::Code() const {
    switch (m_part) {
    case kArrow1:
        return SB_LINEUP;
    case kArrow2:
        return SB_LINEDOWN;
    case kPage1:
        return SB_PAGEUP;
    default:
        return SB_PAGEDOWN;
    }
}

void Tracker::Start(POINT screen) {
    m_last = screen;
    qApp->installEventFilter(this);
    WindowRecord* rec = Lookup(m_hwnd);
    if (m_part == kThumb) {
        ScrollState& s = rec->scroll[m_bar];
        s.tracking = true;
        s.trackPos = s.pos;
    } else {
        Notify(m_hwnd, m_bar, Code(), 0);
        m_timer.start(kRepeatDelayMs);
    }
    RedrawBar(m_hwnd, m_bar);
}

void Tracker::Repeat() {
    m_timer.setInterval(kRepeatIntervalMs);
    if (!Lookup(m_hwnd)) return Finish();
    if (PartAt(m_last) == m_part) Notify(m_hwnd, m_bar, Code(), 0);
}

void Tracker::Move(POINT p) {
    m_last = p;
    WindowRecord* rec = Lookup(m_hwnd);
    if (!rec) return Finish();
    if (m_part != kThumb) {
        bool over = PartAt(p) == m_part;
        if (over != m_over) {
            m_over = over;
            RedrawBar(m_hwnd, m_bar);
        }
        return;
    }
    RECT r;
    Layout l = CurrentLayout(&r);
    ScrollState& s = rec->scroll[m_bar];
    int track = l.length - 2 * l.arrow - l.thumbLen;
    if (track <= 0) return;
    int offset = (l.vertical ? p.y : p.x) - l.start - l.arrow - m_grip;
    int span = MaxPos(s) - s.min;
    int pos = s.min + int(((long long)std::clamp(offset, 0, track) * span + track / 2) / track);
    if (pos == s.trackPos) return;
    s.trackPos = pos;
    RedrawBar(m_hwnd, m_bar);
    Notify(m_hwnd, m_bar, SB_THUMBTRACK, pos);
}

void Tracker::Finish() {
    qApp->removeEventFilter(this);
    m_timer.stop();
    HWND hwnd = m_hwnd;
    int bar = m_bar;
    bool thumb = m_part == kThumb;
    // The tracker goes first, so that the notifications below may start a new one; it is
    // deleted once the event that ended it has been handled.
    g_tracker.release();
    deleteLater();
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return;
    if (thumb) {
        int pos = rec->scroll[bar].trackPos;
        Notify(hwnd, bar, SB_THUMBPOSITION, pos);
        if ((rec = Lookup(hwnd))) rec->scroll[bar].tracking = false;
    }
    Notify(hwnd, bar, SB_ENDSCROLL, 0);
    RedrawBar(hwnd, bar);
}

bool Tracker::eventFilter(QObject*, QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseMove: {
        QPoint g = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        Move(POINT{g.x(), g.y()});
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) Finish();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

void StartTracking(HWND hwnd, int bar, POINT screen) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec || g_tracker || !BarEnabled(rec, bar)) return;
    RECT r = BarRectOnScreen(hwnd, bar);
    Layout l = MakeLayout(r, IsVertical(rec, bar), rec->scroll[bar], true);
    int along = l.vertical ? screen.y : screen.x;
    Part part = HitPart(l, along);
    if (part == kNone) return;
    const ScrollState& s = rec->scroll[bar];
    if ((part == kArrow1 && (s.disabledArrows & ESB_DISABLE_LTUP)) ||
        (part == kArrow2 && (s.disabledArrows & ESB_DISABLE_RTDN)) || !Scrollable(s))
        return;
    g_tracker = std::make_unique<Tracker>(hwnd, bar, part, along - l.start - l.thumbPos);
    g_tracker->Start(screen);
}

Part PressedPart(HWND hwnd, int bar) {
    return g_tracker && g_tracker->Window() == hwnd && g_tracker->Bar() == bar ? g_tracker->Pressed() : kNone;
}

// ---- Values --------------------------------------------------------------------------------------

int ApplyInfo(HWND hwnd, int bar, const SCROLLINFO* info, bool redraw) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec || !info || bar < SB_HORZ || bar > SB_CTL) return 0;
    ScrollState& s = rec->scroll[bar];
    bool wasScrollable = Scrollable(s);
    if (info->fMask & SIF_RANGE) s.min = info->nMin, s.max = info->nMax;
    if (info->fMask & SIF_PAGE) s.page = info->nPage;
    if (info->fMask & SIF_POS) s.pos = info->nPos;
    Normalize(s);
    int pos = s.pos;
    if ((info->fMask & (SIF_RANGE | SIF_PAGE)) && bar != SB_CTL) {
        bool scrollable = Scrollable(s);
        if (info->fMask & SIF_DISABLENOSCROLL) {
            if (scrollable != wasScrollable || !scrollable) {
                s.disabledArrows = scrollable ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
                ShowScrollBar(hwnd, bar, TRUE);
            }
        } else {
            if (scrollable) s.disabledArrows = ESB_ENABLE_BOTH;
            ShowScrollBar(hwnd, bar, scrollable);
        }
    }
    if (redraw) RedrawBar(hwnd, bar);
    return pos;
}

BOOL ReadInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec || !info || bar < SB_HORZ || bar > SB_CTL) return FALSE;
    const ScrollState& s = rec->scroll[bar];
    if (info->fMask & SIF_RANGE) info->nMin = s.min, info->nMax = s.max;
    if (info->fMask & SIF_PAGE) info->nPage = s.page;
    if (info->fMask & SIF_POS) info->nPos = s.pos;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.tracking ? s.trackPos : s.pos;
    return TRUE;
}

// The scroll-bar painter of the window layer's non-client area.
void PaintWindowBars(HWND hwnd, QPainter& p, const QRect& vbar, const QRect& hbar) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return;
    auto paint = [&](int bar, const QRect& area) {
        if (area.isEmpty()) return;
        QImage image(area.size(), QImage::Format_RGB32);
        HDC dc = gdi::CreateImageDC(&image);
        RECT r{0, 0, area.width(), area.height()};
        PaintBar(dc, r, rec, bar, GetSysColorBrush(COLOR_SCROLLBAR), PressedPart(hwnd, bar));
        DeleteDC(dc);
        p.drawImage(area.topLeft(), image);
    };
    paint(SB_VERT, vbar);
    paint(SB_HORZ, hbar);
    if (!vbar.isEmpty() && !hbar.isEmpty()) {
        DWORD c = GetSysColor(COLOR_3DFACE);
        p.fillRect(QRect(vbar.left(), hbar.top(), vbar.width(), hbar.height()),
                   QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
}

// ---- The control -------------------------------------------------------------------------------

int KeyCode(WPARAM key, bool vertical) {
    switch (key) {
    case VK_UP:
        return vertical ? SB_LINEUP : -1;
    case VK_DOWN:
        return vertical ? SB_LINEDOWN : -1;
    case VK_LEFT:
        return vertical ? -1 : SB_LINELEFT;
    case VK_RIGHT:
        return vertical ? -1 : SB_LINERIGHT;
    case VK_PRIOR:
        return SB_PAGEUP;
    case VK_NEXT:
        return SB_PAGEDOWN;
    case VK_HOME:
        return SB_TOP;
    case VK_END:
        return SB_BOTTOM;
    }
    return -1;
}

void PaintControl(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (WindowRecord* rec = Lookup(hwnd)) {
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH brush = controls::ControlColour(hwnd, WM_CTLCOLORSCROLLBAR, dc);
        if ((rec = Lookup(hwnd))) PaintBar(dc, r, rec, SB_CTL, brush, PressedPart(hwnd, SB_CTL));
    }
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return 0;
    switch (m) {
    case WM_PAINT:
        PaintControl(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (rec->style & WS_TABSTOP) SetFocus(hwnd);
        POINT pt{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        ClientToScreen(hwnd, &pt);
        StartTracking(hwnd, SB_CTL, pt);
        return 0;
    }
    case WM_KEYDOWN: {
        int code = KeyCode(w, rec->style & SBS_VERT);
        if (code >= 0 && BarEnabled(rec, SB_CTL)) {
            Notify(hwnd, SB_CTL, code, 0);
            Notify(hwnd, SB_CTL, SB_ENDSCROLL, 0);
        }
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case SBM_SETPOS: {
        int old = rec->scroll[SB_CTL].pos;
        SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, int(w), 0};
        ApplyInfo(hwnd, SB_CTL, &si, l != 0);
        return old;
    }
    case SBM_GETPOS:
        return rec->scroll[SB_CTL].pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        int old = rec->scroll[SB_CTL].pos;
        SCROLLINFO si{sizeof si, SIF_RANGE, int(w), int(l), 0, 0, 0};
        ApplyInfo(hwnd, SB_CTL, &si, m == SBM_SETRANGEREDRAW);
        return old;
    }
    case SBM_GETRANGE:
        if (w) *reinterpret_cast<int*>(w) = rec->scroll[SB_CTL].min;
        if (l) *reinterpret_cast<int*>(l) = rec->scroll[SB_CTL].max;
        return 0;
    case SBM_ENABLE_ARROWS:
        rec->scroll[SB_CTL].disabledArrows = UINT(w) & ESB_DISABLE_BOTH;
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    case SBM_SETSCROLLINFO:
        return ApplyInfo(hwnd, SB_CTL, reinterpret_cast<const SCROLLINFO*>(l), w != 0);
    case SBM_GETSCROLLINFO:
        return ReadInfo(hwnd, SB_CTL, reinterpret_cast<SCROLLINFO*>(l));
    }
    return DefWindowProc(hwnd, m, w, l);
}

} // namespace

void RegisterScrollBarClass() {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
    wc.lpfnWndProc = ScrollBarProc;
    wc.lpszClassName = "ScrollBar";
    RegisterClass(&wc);
    SetScrollBarPainter(&PaintWindowBars);
}

void TrackWindowScrollBar(HWND hwnd, int bar, POINT screen) {
    StartTracking(hwnd, bar, screen);
}

} // namespace platform::win

using namespace platform::win;

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
    if (bar == SB_CTL)
        return int(SendMessage(hwnd, SBM_SETSCROLLINFO, WPARAM(redraw), reinterpret_cast<LPARAM>(info)));
    return ApplyInfo(hwnd, bar, info, redraw);
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
    if (bar == SB_CTL) return BOOL(SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    return ReadInfo(hwnd, bar, info);
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, bar, &si)) return 0;
    int old = si.nPos;
    si.nPos = pos;
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    if (!IsWindow(hwnd)) return FALSE;
    SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, bar, &si)) return FALSE;
    if (minPos) *minPos = si.nMin;
    if (maxPos) *maxPos = si.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return FALSE;
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL | WS_VSCROLL;
    DWORD style = show ? (rec->style | bits) : (rec->style & ~bits);
    if (style != rec->style) SetWindowLong(hwnd, GWL_STYLE, LONG(style));
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return FALSE;
    if (bar == SB_CTL) return BOOL(SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
    for (int b : {SB_HORZ, SB_VERT})
        if (UINT(b) == bar || bar == SB_BOTH) {
            rec->scroll[b].disabledArrows = arrows & ESB_DISABLE_BOTH;
            RedrawBar(hwnd, b);
        }
    return TRUE;
}
