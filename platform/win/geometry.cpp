// Window geometry, the non-client area, showing, enabling and invalidation.
//
// 1. The non-client area is computed from the styles: a thin border (WS_BORDER without
//    WS_DLGFRAME) 1 pixel, a dialog frame 3, a sizing frame SM_CXFRAME, WS_EX_CLIENTEDGE 2,
//    WS_EX_STATICEDGE 1, and the window's own scroll bars (WS_VSCROLL/WS_HSCROLL). For a
//    top-level window with a caption or a sizing frame the caption and frame are the window
//    manager's (`frameMargins`); everything else is ours to paint (`selfMargins`).
// 2. SetWindowPos sends WM_WINDOWPOSCHANGING (whose handler may change the position), then
//    WM_NCCALCSIZE when the size or the frame changes, applies the change, and sends
//    WM_WINDOWPOSCHANGED, whose default sends WM_MOVE and WM_SIZE when the client area moved or
//    changed its size (SWP_NOCLIENTMOVE/SWP_NOCLIENTSIZE tell the handler).
// 3. Coordinates are worked out from the records, never read back from Qt, so they are the same
//    with and without a window manager.
// 4. ShowWindow sends WM_SHOWWINDOW only when the visibility changes; showing a top-level
//    window activates it unless the command says otherwise.
// 5. A top-level window with a sizing frame is asked for its minimum tracking size
//    (WM_GETMINMAXINFO) whenever SetWindowPos sizes or shows it: sizes set here never go below
//    it, and the window manager is told, so the user cannot drag the window smaller either.
// 6. Every move of a top-level window, by SetWindowPos or by the window manager, is noted for
//    the centred windows (centring.cpp): a window centred over its owner that moves otherwise
//    stays put, and the windows centred over a window that moved, changed its size or showed
//    are centred on it again. The toolkit's moves while ApplyGeometry places the widgets are the
//    record's own.
#include "platform/win/dialog_p.h"
#include "platform/win/monitor.h"
#include "platform/win/qtbridge.h"
#include "platform/win/window.h"

#include "platform/sys/lasterror.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace platform::win {
namespace {

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

bool Decorated(const WindowRecord* rec) {
    return !(rec->style & WS_CHILD) &&
           (((rec->style & WS_CAPTION) == WS_CAPTION) || (rec->style & WS_THICKFRAME));
}

RECT ClientRectInWidget(const WindowRecord* rec) {
    const RECT& m = rec->selfMargins;
    int w = Width(rec->rect) - rec->frameMargins.left - rec->frameMargins.right;
    int h = Height(rec->rect) - rec->frameMargins.top - rec->frameMargins.bottom;
    RECT r{m.left, m.top, std::max<LONG>(m.left, w - m.right), std::max<LONG>(m.top, h - m.bottom)};
    return r;
}

void MoveInZOrder(WindowRecord* rec, HWND after) {
    std::vector<HWND>* list;
    if (rec->parent) {
        WindowRecord* p = Lookup(rec->parent);
        if (!p) return;
        list = &p->children;
    } else {
        list = const_cast<std::vector<HWND>*>(&TopLevelWindows());
    }
    list->erase(std::remove(list->begin(), list->end(), rec->hwnd), list->end());
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        list->insert(list->begin(), rec->hwnd);
        rec->frame->raise();
    } else if (after == HWND_BOTTOM) {
        list->push_back(rec->hwnd);
        rec->frame->lower();
    } else {
        auto it = std::find(list->begin(), list->end(), after);
        if (it == list->end()) {
            list->insert(list->begin(), rec->hwnd);
            rec->frame->raise();
        } else {
            list->insert(it + 1, rec->hwnd);
            if (WindowRecord* a = Lookup(after)) rec->frame->stackUnder(a->frame);
        }
    }
    if (after == HWND_TOPMOST) rec->exStyle |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST) rec->exStyle &= ~WS_EX_TOPMOST;
}

void SetVisibleFlag(WindowRecord* rec, bool visible) {
    if (visible)
        rec->style |= WS_VISIBLE;
    else
        rec->style &= ~WS_VISIBLE;
    rec->frame->setVisible(visible);
}

POINT ClientOrigin(const WindowRecord* rec) {
    return ClientOriginOnScreen(rec);
}

} // namespace

static int BorderWidth(DWORD s, DWORD ex) {
    if ((s & WS_CAPTION) == WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
    if (s & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    if ((s & WS_DLGFRAME) || (ex & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
    return 0;
}

// The window manager's frame around a decorated top-level window of these styles.
static RECT DecorationMargins(DWORD s, DWORD ex) {
    const int border = BorderWidth(s, ex);
    RECT frame{border, border, border, border};
    if ((s & WS_CAPTION) == WS_CAPTION)
        frame.top +=
            (ex & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
    return frame;
}

void ComputeMargins(const WindowRecord* rec, RECT* self, RECT* frame) {
    *self = RECT{};
    *frame = RECT{};
    DWORD s = rec->style, ex = rec->exStyle;
    const int border = BorderWidth(s, ex);
    if (Decorated(rec)) {
        *frame = DecorationMargins(s, ex);
    } else {
        *self = RECT{border, border, border, border};
        if ((s & WS_CAPTION) == WS_CAPTION && (s & WS_CHILD)) self->top += GetSystemMetrics(SM_CYCAPTION);
    }
    int edge = (ex & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE) : (ex & WS_EX_STATICEDGE) ? 1 : 0;
    self->left += edge;
    self->top += edge;
    self->right += edge;
    self->bottom += edge;
    if (s & WS_VSCROLL) self->right += GetSystemMetrics(SM_CXVSCROLL);
    if (s & WS_HSCROLL) self->bottom += GetSystemMetrics(SM_CYHSCROLL);
}

POINT ClientOriginOnScreen(const WindowRecord* rec) {
    POINT p{rec->rect.left + rec->frameMargins.left + rec->selfMargins.left,
            rec->rect.top + rec->frameMargins.top + rec->selfMargins.top};
    if (rec->parent)
        if (WindowRecord* pr = Lookup(rec->parent)) {
            POINT o = ClientOriginOnScreen(pr);
            p.x += o.x;
            p.y += o.y;
        }
    return p;
}

// The window's answer to WM_GETMINMAXINFO, also handed to the window manager.
static SIZE MinTrackSize(WindowRecord* rec) {
    HWND hwnd = rec->hwnd;
    MINMAXINFO info{};
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (!(rec = Lookup(hwnd))) return SIZE{0, 0};
    const RECT& f = rec->frameMargins;
    rec->frame->setMinimumSize(std::max<LONG>(0, info.ptMinTrackSize.x - f.left - f.right),
                               std::max<LONG>(0, info.ptMinTrackSize.y - f.top - f.bottom));
    return SIZE{info.ptMinTrackSize.x, info.ptMinTrackSize.y};
}

// The window whose widgets ApplyGeometry is placing: the moves the toolkit reports meanwhile
// are the record's own, not the window manager's.
static HWND g_applying = nullptr;

void ApplyGeometry(WindowRecord* rec) {
    if (!rec->frame) return;
    const HWND outer = g_applying;
    const HWND hwnd = rec->hwnd;
    g_applying = hwnd;
    const RECT r = rec->rect, f = rec->frameMargins;
    const int w = std::max<LONG>(0, Width(r) - f.left - f.right),
              h = std::max<LONG>(0, Height(r) - f.top - f.bottom);
    // A captioned top-level window without a sizing frame has exactly its size: the window
    // manager then offers neither maximise nor a resize handle for it.
    if (!rec->parent && !(rec->style & WS_THICKFRAME) && (rec->style & WS_CAPTION) == WS_CAPTION)
        rec->frame->setFixedSize(w, h);
    rec->frame->setGeometry(r.left + f.left, r.top + f.top, w, h);
    g_applying = outer;
    if (!(rec = Lookup(hwnd))) return;
    RECT c = ClientRectInWidget(rec);
    rec->client->setGeometry(c.left, c.top, Width(c), Height(c));
}

void AdoptClientRect(WindowRecord* rec, const RECT& c) {
    RECT self, frame;
    ComputeMargins(rec, &self, &frame);
    // What the WM_NCCALCSIZE handler left of the window rectangle is the client area; the
    // frame part stays the window manager's.
    rec->frameMargins = frame;
    rec->selfMargins = RECT{std::max<LONG>(0, c.left - rec->rect.left - frame.left),
                            std::max<LONG>(0, c.top - rec->rect.top - frame.top),
                            std::max<LONG>(0, rec->rect.right - c.right - frame.right),
                            std::max<LONG>(0, rec->rect.bottom - c.bottom - frame.bottom)};
}

// Recomputes the non-client area through WM_NCCALCSIZE and reports a changed client area.
static void RecalcFrame(WindowRecord* rec, UINT flags) {
    HWND hwnd = rec->hwnd;
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = rec->rect;
    WINDOWPOS wp{hwnd, nullptr, rec->rect.left, rec->rect.top, Width(rec->rect), Height(rec->rect), flags};
    params.lppos = &wp;
    SendMessage(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    if (!(rec = Lookup(hwnd))) return;
    AdoptClientRect(rec, params.rgrc[0]);
}

void FrameChanged(WindowRecord* rec) {
    SetWindowPos(rec->hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TakeOverGeometry(WindowRecord* rec, const RECT& rect, int sizeKind) {
    HWND hwnd = rec->hwnd;
    RECT oldClient = ClientRectInWidget(rec);
    POINT oldOrigin = ClientOrigin(rec);
    WINDOWPOS wp{
        hwnd, nullptr, rect.left, rect.top, Width(rect), Height(rect), SWP_NOZORDER | SWP_NOACTIVATE};
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(rec = Lookup(hwnd))) return;
    if ((rect.left != rec->rect.left || rect.top != rec->rect.top) && hwnd != g_applying)
        NoteWindowMoved(rec);
    rec->rect = rect;
    rec->sizeKind = sizeKind;
    if (sizeKind == SIZE_MINIMIZED)
        rec->style = (rec->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    else if (sizeKind == SIZE_MAXIMIZED)
        rec->style = (rec->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
    else
        rec->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    RECT c = ClientRectInWidget(rec);
    rec->client->setGeometry(c.left, c.top, Width(c), Height(c));
    POINT origin = ClientOrigin(rec);
    if (Width(c) == Width(oldClient) && Height(c) == Height(oldClient) && sizeKind == SIZE_RESTORED)
        wp.flags |= SWP_NOCLIENTSIZE;
    if (origin.x == oldOrigin.x && origin.y == oldOrigin.y) wp.flags |= SWP_NOCLIENTMOVE;
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    RecentreWindowsOver(hwnd);
}

bool DoShowWindow(WindowRecord* rec, int cmd) {
    HWND hwnd = rec->hwnd;
    bool was = rec->style & WS_VISIBLE;
    bool show = cmd != SW_HIDE;
    if (show && rec->destroying) return was;
    if (show != was) SendMessage(hwnd, WM_SHOWWINDOW, show, 0);
    if (!(rec = Lookup(hwnd))) return was;
    bool activate = show && !(rec->style & WS_CHILD) && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE &&
                    cmd != SW_SHOWMINNOACTIVE && cmd != SW_MINIMIZE && !(rec->exStyle & WS_EX_NOACTIVATE);
    if (show != was)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                         (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    if (!(rec = Lookup(hwnd))) return was;
    if (!(rec->style & WS_CHILD)) {
        switch (cmd) {
        case SW_SHOWMAXIMIZED:
            rec->frame->showMaximized();
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            rec->frame->showMinimized();
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            if (rec->frame->isMinimized() || rec->frame->isMaximized()) rec->frame->showNormal();
            break;
        }
    }
    if (!(rec = Lookup(hwnd))) return was;
    if (activate) SetActiveWindow(hwnd);
    if (!show && (GetFocus() == hwnd || IsChild(hwnd, GetFocus())) && !(rec->style & WS_CHILD))
        SetFocus(nullptr);
    return was;
}

namespace {

// Centres the window of `dialog` (its size plus the frame of a captioned sizable dialog) on
// the owner's top-level window. Only moves it: the dialog keeps the size it takes itself.
void PlaceOnOwner(QWidget* dialog, HWND owner) {
    const RECT frame = DecorationMargins(WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0);
    const QSize size = dialog->size();
    const RECT r = CenterRectOver(
        owner ? GetAncestor(owner, GA_ROOT) : nullptr,
        SIZE{size.width() + frame.left + frame.right, size.height() + frame.top + frame.bottom});
    dialog->move(r.left + frame.left, r.top + frame.top);
}

// Places the dialog when it is about to show: by then it has filled itself in (the print
// dialog its printers and output file) and taken the size that shows them, and the window is
// not yet on the screen, so it appears where it belongs at the size it needs.
class PlaceWhenShown : public QObject {
public:
    PlaceWhenShown(QWidget* dialog, HWND owner) : QObject(dialog), m_dialog(dialog), m_owner(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_dialog && event->type() == QEvent::Show) PlaceOnOwner(m_dialog, m_owner);
        return false;
    }

private:
    QWidget* m_dialog;
    HWND m_owner;
};

} // namespace

void CenterDialogOnOwner(QWidget* dialog, HWND owner) {
    if (!dialog) return;
    dialog->installEventFilter(new PlaceWhenShown(dialog, owner));
    // A toolkit dialog may still grow once it stands: placed again then.
    QPointer<QWidget> guarded(dialog);
    QTimer::singleShot(0, dialog, [guarded, owner] {
        if (guarded) PlaceOnOwner(guarded, owner);
    });
}

} // namespace platform::win

using namespace platform::win;

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec || !rect) return FALSE;
    *rect = rec->rect;
    if (rec->parent)
        if (WindowRecord* p = Lookup(rec->parent)) {
            POINT o = ClientOriginOnScreen(p);
            OffsetRect(rect, o.x, o.y);
        }
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec || !rect) return FALSE;
    RECT c = ClientRectInWidget(rec);
    *rect = RECT{0, 0, Width(c), Height(c)};
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (flags & SWP_NOMOVE) x = rec->rect.left, y = rec->rect.top;
    if (flags & SWP_NOSIZE) cx = Width(rec->rect), cy = Height(rec->rect);
    if (!(rec->style & WS_CHILD) && (rec->style & WS_THICKFRAME) &&
        (!(flags & SWP_NOSIZE) || (flags & SWP_SHOWWINDOW))) {
        SIZE least = MinTrackSize(rec);
        if (!(rec = Lookup(hwnd))) return FALSE;
        if (!(flags & SWP_NOSIZE)) cx = std::max(cx, int(least.cx)), cy = std::max(cy, int(least.cy));
    }
    WINDOWPOS wp{hwnd, after, x, y, cx, cy, flags};
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (!(rec = Lookup(hwnd))) return FALSE;
    }
    RECT oldClient = ClientRectInWidget(rec);
    POINT oldOrigin = ClientOrigin(rec);
    RECT newRect{wp.x, wp.y, wp.x + std::max(0, wp.cx), wp.y + std::max(0, wp.cy)};
    bool sized = Width(newRect) != Width(rec->rect) || Height(newRect) != Height(rec->rect);
    bool moved = newRect.left != rec->rect.left || newRect.top != rec->rect.top;
    if (moved) NoteWindowMoved(rec);
    rec->rect = newRect;
    if (sized || (wp.flags & SWP_FRAMECHANGED)) {
        RecalcFrame(rec, wp.flags);
        if (!(rec = Lookup(hwnd))) return FALSE;
    }
    if (!(wp.flags & SWP_NOZORDER)) MoveInZOrder(rec, wp.hwndInsertAfter);
    if (sized || moved || (wp.flags & SWP_FRAMECHANGED)) ApplyGeometry(rec);
    if (wp.flags & SWP_SHOWWINDOW) SetVisibleFlag(rec, true);
    if (wp.flags & SWP_HIDEWINDOW) SetVisibleFlag(rec, false);
    if (wp.flags & SWP_FRAMECHANGED) rec->frame->update();
    RECT newClient = ClientRectInWidget(rec);
    if (sized && !(wp.flags & SWP_NOREDRAW)) {
        UINT cs = rec->cls->style;
        if ((cs & CS_HREDRAW && Width(newClient) != Width(oldClient)) ||
            (cs & CS_VREDRAW && Height(newClient) != Height(oldClient)))
            InvalidateRect(hwnd, nullptr, TRUE);
    }
    POINT origin = ClientOrigin(rec);
    if (Width(newClient) == Width(oldClient) && Height(newClient) == Height(oldClient))
        wp.flags |= SWP_NOCLIENTSIZE;
    if (origin.x == oldOrigin.x && origin.y == oldOrigin.y) wp.flags |= SWP_NOCLIENTMOVE;
    if ((wp.flags & SWP_SHOWWINDOW) && !(rec->style & WS_CHILD) && !(wp.flags & SWP_NOACTIVATE))
        SetActiveWindow(hwnd);
    if (!Lookup(hwnd)) return FALSE;
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if ((sized || moved || (wp.flags & SWP_SHOWWINDOW)) && (rec = Lookup(hwnd)) && !(rec->style & WS_CHILD))
        RecentreWindowsOver(hwnd);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT a{0, 0}, b{0, 0};
    if (from) {
        WindowRecord* r = Lookup(from);
        if (!r) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        a = ClientOriginOnScreen(r);
    }
    if (to) {
        WindowRecord* r = Lookup(to);
        if (!r) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        b = ClientOriginOnScreen(r);
    }
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    SetLastError(0);
    return MAKELONG(WORD(short(dx)), WORD(short(dy)));
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
    if (!Lookup(hwnd) || !pt) return FALSE;
    MapWindowPoints(hwnd, nullptr, pt, 1);
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
    if (!Lookup(hwnd) || !pt) return FALSE;
    MapWindowPoints(nullptr, hwnd, pt, 1);
    return TRUE;
}

static HWND ChildAt(HWND parent, POINT screen) {
    WindowRecord* rec = Lookup(parent);
    if (!rec) return nullptr;
    for (HWND c : rec->children) {
        WindowRecord* cr = Lookup(c);
        if (!cr || !(cr->style & WS_VISIBLE)) continue;
        RECT r;
        GetWindowRect(c, &r);
        if (PtInRect(&r, screen)) {
            RECT client;
            GetClientRect(c, &client);
            POINT cp = screen;
            ScreenToClient(c, &cp);
            if (!PtInRect(&client, cp)) return c;
            HWND inner = ChildAt(c, screen);
            return inner ? inner : c;
        }
    }
    return nullptr;
}

HWND WindowFromPoint(POINT pt) {
    for (HWND t : TopLevelWindows()) {
        WindowRecord* rec = Lookup(t);
        if (!rec || !(rec->style & WS_VISIBLE)) continue;
        RECT r;
        GetWindowRect(t, &r);
        if (!PtInRect(&r, pt)) continue;
        HWND c = ChildAt(t, pt);
        return c ? c : t;
    }
    return nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    WindowRecord* rec = Lookup(parent);
    if (!rec) return nullptr;
    RECT client;
    GetClientRect(parent, &client);
    if (!PtInRect(&client, pt)) return nullptr;
    for (HWND c : rec->children)
        if (WindowRecord* cr = Lookup(c); cr && PtInRect(&cr->rect, pt)) return c;
    return parent;
}

BOOL ShowWindow(HWND hwnd, int command) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return FALSE;
    return DoShowWindow(rec, command) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    WindowRecord* rec = Lookup(hwnd);
    while (rec) {
        if (!(rec->style & WS_VISIBLE)) return FALSE;
        if (!(rec->style & WS_CHILD) || !rec->parent) return TRUE;
        rec = Lookup(rec->parent);
    }
    return FALSE;
}

BOOL IsIconic(HWND hwnd) {
    WindowRecord* rec = Lookup(hwnd);
    return rec && (rec->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    WindowRecord* rec = Lookup(hwnd);
    return rec && (rec->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return FALSE;
    bool wasDisabled = rec->style & WS_DISABLED;
    if (bool(enable) == !wasDisabled) return wasDisabled;
    if (enable) {
        rec->style &= ~WS_DISABLED;
    } else {
        rec->style |= WS_DISABLED;
        if (GetFocus() == hwnd || IsChild(hwnd, GetFocus())) {
            KeepFocusBeforeDisabling(hwnd);
            SetFocus(nullptr);
        }
        // A disabled window keeps no capture, nor does a window inside it (a bar's hover).
        if (HWND capture = GetCapture(); capture && (capture == hwnd || IsChild(hwnd, capture)))
            ReleaseCapture();
    }
    if (!(rec = Lookup(hwnd))) return wasDisabled;
    SetWidgetEnabled(rec, enable);
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    WindowRecord* rec = Lookup(hwnd);
    return rec && !(rec->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec || !wp) return FALSE;
    wp->flags = 0;
    wp->showCmd = !(rec->style & WS_VISIBLE)   ? SW_HIDE
                  : (rec->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                  : (rec->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                               : SW_SHOWNORMAL;
    wp->ptMinPosition = POINT{-1, -1};
    wp->ptMaxPosition = POINT{-1, -1};
    if (!(rec->style & WS_CHILD) && (rec->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        QRect n = rec->frame->normalGeometry();
        const RECT& f = rec->frameMargins;
        wp->rcNormalPosition = RECT{n.left() - f.left, n.top() - f.top, n.left() + n.width() + f.right,
                                    n.top() + n.height() + f.bottom};
    } else {
        wp->rcNormalPosition = rec->rect;
    }
    return TRUE;
}

// ---- Invalidation -----------------------------------------------------------------------------

static QRect ToQRect(const RECT& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd) {
        for (HWND t : TopLevelWindows())
            RedrawWindow(t, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
        return TRUE;
    }
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return FALSE;
    QRect r = rect ? ToQRect(*rect) : rec->client->rect();
    r &= rec->client->rect();
    if (r.isEmpty()) return TRUE;
    rec->updateRegion += r;
    if (erase) rec->erasePending = true;
    if (!rec->redrawOff) rec->client->update(r);
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN, BOOL erase) {
    // Region contents belong to the graphics layer; the whole client area is a safe superset.
    return InvalidateRect(hwnd, nullptr, erase);
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return FALSE;
    if (rect)
        rec->updateRegion -= ToQRect(*rect);
    else
        rec->updateRegion = QRegion();
    if (rec->updateRegion.isEmpty()) rec->erasePending = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return FALSE;
    QRect b = rec->updateRegion.boundingRect();
    if (rect) *rect = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    return b.isEmpty() ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return FALSE;
    if (!rec->updateRegion.isEmpty() && !rec->redrawOff && rec->client->isVisible())
        rec->client->repaint(rec->updateRegion);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return FALSE;
    if (flags & RDW_INVALIDATE) {
        if (region)
            InvalidateRgn(hwnd, region, (flags & RDW_ERASE) != 0);
        else
            InvalidateRect(hwnd, rect, (flags & RDW_ERASE) != 0);
        if (flags & RDW_FRAME) rec->frame->update();
    }
    if (flags & RDW_VALIDATE) ValidateRect(hwnd, rect);
    if (flags & RDW_ALLCHILDREN) {
        std::vector<HWND> kids = rec->children;
        for (HWND c : kids) RedrawWindow(c, nullptr, nullptr, flags & ~RDW_UPDATENOW & ~RDW_ERASENOW);
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        UpdateWindow(hwnd);
        if ((flags & RDW_ALLCHILDREN) && (rec = Lookup(hwnd))) {
            std::vector<HWND> kids = rec->children;
            for (HWND c : kids) RedrawWindow(c, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
    }
    return TRUE;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT*) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return FALSE;
    if (scrollRect) {
        rec->client->scroll(dx, dy, ToQRect(*scrollRect));
    } else {
        // Children move with the contents.
        for (HWND c : rec->children)
            if (WindowRecord* cr = Lookup(c)) OffsetRect(&cr->rect, dx, dy);
        rec->client->scroll(dx, dy);
    }
    return TRUE;
}
