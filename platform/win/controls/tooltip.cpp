// The "tooltips_class32" class: a top-level popup owned by the window that made it.
//
// 1. Tools: a rectangle of a window (hwnd + id) or a whole window (TTF_IDISHWND, the id being
//    the window's handle). TTM_ADDTOOL copies the tool; a tool with the same window and id
//    replaces the old one. Texts are copied, or a string id with its instance, or
//    LPSTR_TEXTCALLBACK: then the tool's window is asked with WM_NOTIFY TTN_GETDISPINFO each
//    time the tip shows.
// 2. The tip learns of the mouse from TTM_RELAYEVENT (the owner passes its mouse messages),
//    and for TTF_SUBCLASS tools by watching the tool's window itself. A move onto a tool starts
//    the initial delay, after which the tip shows below the mouse (kept inside the work area of
//    the mouse's screen: moved left at the right edge, above the mouse at the bottom); moving within the same
//    tool changes nothing; leaving it, a button press, TTM_POP or TTM_ACTIVATE(FALSE) hides the tip, and
//    after a press the tool stays quiet until the mouse leaves it. The tip hides by itself after the auto-pop
//    delay.
// 3. The tip's window text is the text shown; it paints with the info colours and wraps at
//    TTM_SETMAXTIPWIDTH when one is set.
#include "platform/win/controls/tooltip.h"

#include "platform/win/controls/controls.h"

#include "platform/win/controls/paint3d.h"
#include "platform/win/qtbridge.h"
#include "platform/win/resources.h"
#include "platform/win/monitor.h"
#include "platform/win/window.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace platform::win {
namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;

struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE instance = nullptr;
    bool callback = false;
    std::string text;
    UINT textId = 0;
    LPARAM lParam = 0;
};

class Watcher;

struct TipState {
    std::vector<Tool> tools;
    bool active = true;
    int maxWidth = -1;
    int initialDelay = 500;
    int popDelay = 5000;
    int current = -1;   // tool under the mouse
    bool quiet = false; // a press hid the tip: wait until the mouse leaves the tool
    bool shown = false;
    POINT mouse{};
    HFONT font = nullptr;
    std::vector<QPointer<Watcher>> watchers;
};

TipState* State(HWND hwnd) {
    return controls::StateOf<TipState>(hwnd);
}

HWND ToolWindow(const Tool& t) {
    return (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd;
}

int FindTool(const TipState* st, HWND hwnd, UINT_PTR id) {
    for (size_t i = 0; i < st->tools.size(); ++i)
        if (st->tools[i].hwnd == hwnd && st->tools[i].id == id) return int(i);
    return -1;
}

// The tool at a point of `hwnd`'s client area, or -1.
int ToolAt(const TipState* st, HWND hwnd, POINT pt) {
    for (size_t i = 0; i < st->tools.size(); ++i) {
        const Tool& t = st->tools[i];
        if ((t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) == hwnd
                                     : (t.hwnd == hwnd && PtInRect(&t.rect, pt)))
            return int(i);
    }
    return -1;
}

void Hide(HWND tip, TipState* st) {
    KillTimer(tip, kShowTimer);
    KillTimer(tip, kPopTimer);
    if (st->shown) {
        st->shown = false;
        ShowWindow(tip, SW_HIDE);
    }
}

std::string TextOf(HWND tip, const Tool& t) {
    if (!t.callback) {
        if (!t.textId) return t.text;
        char buf[512];
        int n = LoadString(t.instance, t.textId, buf, sizeof buf);
        return std::string(buf, size_t(std::max(0, n)));
    }
    NMTTDISPINFO nm{};
    nm.hdr.hwndFrom = tip;
    nm.hdr.idFrom = t.id;
    nm.hdr.code = TTN_GETDISPINFOA;
    nm.lpszText = nm.szText;
    nm.uFlags = t.flags;
    nm.lParam = t.lParam;
    SendMessage(t.hwnd, WM_NOTIFY, WPARAM(t.id), reinterpret_cast<LPARAM>(&nm));
    if (nm.hinst && nm.lpszText && IS_INTRESOURCE(nm.lpszText)) {
        char buf[512];
        int n = LoadString(nm.hinst, UINT(reinterpret_cast<uintptr_t>(nm.lpszText)), buf, sizeof buf);
        return std::string(buf, size_t(std::max(0, n)));
    }
    if (!nm.lpszText || nm.lpszText == LPSTR_TEXTCALLBACK || IS_INTRESOURCE(nm.lpszText))
        return std::string();
    if (nm.lpszText == nm.szText) return std::string(nm.szText, strnlen(nm.szText, sizeof nm.szText));
    return std::string(nm.lpszText);
}

// Below the mouse, inside the work area of the mouse's screen: a tip at the right edge moves
// left, one at the bottom goes above the mouse.
RECT PlaceBelowMouse(POINT mouse, SIZE size) {
    RECT r{mouse.x, mouse.y + 20, mouse.x + size.cx, mouse.y + 20 + size.cy};
    MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
    if (!GetMonitorInfo(MonitorFromPoint(mouse, MONITOR_DEFAULTTONEAREST), &info)) return r;
    if (r.bottom > info.rcWork.bottom) OffsetRect(&r, 0, mouse.y - 2 - r.bottom);
    KeepRectInside(r, info.rcWork);
    return r;
}

// Sizes the tip to `text` and shows it below the mouse (see PlaceBelowMouse).
void Show(HWND tip, TipState* st) {
    if (st->current < 0 || !st->active) return;
    std::string text = TextOf(tip, st->tools[size_t(st->current)]);
    if (!IsWindow(tip) || (st = State(tip)) == nullptr) return;
    if (text.empty()) return;
    SetWindowText(tip, text.c_str());
    HDC dc = GetDC(tip);
    HGDIOBJ old = SelectObject(dc, controls::ControlFont(st->font));
    RECT r{0, 0, st->maxWidth > 0 ? st->maxWidth : 4000, 0};
    DrawText(dc, text.c_str(), int(text.size()), &r,
             DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (st->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    ReleaseDC(tip, dc);
    int w = r.right + 8, h = r.bottom + 6;
    RECT place = PlaceBelowMouse(st->mouse, SIZE{w, h});
    SetWindowPos(tip, HWND_TOPMOST, place.left, place.top, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    st->shown = true;
    SetTimer(tip, kPopTimer, UINT(st->popDelay), nullptr);
}

void Relay(HWND tip, TipState* st, const MSG* msg) {
    if (!msg || !IsWindow(msg->hwnd)) return;
    switch (msg->message) {
    case WM_MOUSEMOVE: {
        POINT pt{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
        st->mouse = pt;
        ClientToScreen(msg->hwnd, &st->mouse);
        int tool = ToolAt(st, msg->hwnd, pt);
        if (tool == st->current) return;
        Hide(tip, st);
        st->current = tool;
        st->quiet = false;
        if (tool >= 0 && st->active) SetTimer(tip, kShowTimer, UINT(std::max(1, st->initialDelay)), nullptr);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
        Hide(tip, st);
        st->quiet = true;
        return;
    case WM_MOUSELEAVE:
        Hide(tip, st);
        st->current = -1;
        return;
    }
}

// Watches the window of a TTF_SUBCLASS tool and relays its mouse messages.
class Watcher : public QObject {
public:
    Watcher(HWND tip, HWND tool) : m_tip(tip), m_tool(tool) {}
    HWND Tool() const { return m_tool; }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        const UINT m = e->type() == QEvent::Leave ? WM_MOUSELEAVE : MouseMessageOf(e, false);
        if (!m) return false;
        TipState* st = State(m_tip);
        if (!st || !IsWindow(m_tool)) return false;
        MSG msg{m_tool, m, 0, 0, 0, {}};
        if (m != WM_MOUSELEAVE) {
            QPoint g = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
            POINT pt{g.x(), g.y()};
            ScreenToClient(m_tool, &pt);
            msg.lParam = MAKELPARAM(WORD(pt.x), WORD(pt.y));
        }
        Relay(m_tip, st, &msg);
        return false;
    }

private:
    HWND m_tip;
    HWND m_tool;
};

void Watch(HWND tip, TipState* st, const Tool& t) {
    HWND target = ToolWindow(t);
    for (auto& w : st->watchers)
        if (w && w->Tool() == target) return;
    QWidget* client = ClientWidgetOf(target);
    if (!client) return;
    auto* w = new Watcher(tip, target);
    w->setParent(client);
    client->installEventFilter(w);
    st->watchers.push_back(w);
}

LRESULT AddTool(HWND tip, TipState* st, const TOOLINFO* ti) {
    if (!ti || !ti->hwnd) return FALSE;
    Tool t;
    t.flags = ti->uFlags;
    t.hwnd = ti->hwnd;
    t.id = ti->uId;
    t.rect = ti->rect;
    t.instance = ti->hinst;
    t.lParam = ti->lParam;
    t.callback = ti->lpszText == LPSTR_TEXTCALLBACK;
    if (!t.callback && ti->lpszText) {
        if (IS_INTRESOURCE(ti->lpszText))
            t.textId = UINT(reinterpret_cast<uintptr_t>(ti->lpszText));
        else
            t.text = ti->lpszText;
    }
    int i = FindTool(st, t.hwnd, t.id);
    if (i >= 0)
        st->tools[size_t(i)] = t;
    else
        st->tools.push_back(t);
    if (t.flags & TTF_SUBCLASS) Watch(tip, st, t);
    return TRUE;
}

void DelTool(HWND tip, TipState* st, const TOOLINFO* ti) {
    if (!ti) return;
    int i = FindTool(st, ti->hwnd, ti->uId);
    if (i < 0) return;
    if (i == st->current) {
        Hide(tip, st);
        st->current = -1;
    } else if (i < st->current) {
        --st->current;
    }
    st->tools.erase(st->tools.begin() + i);
}

void Paint(HWND tip, TipState* st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(tip, &ps);
    RECT rc;
    GetClientRect(tip, &rc);
    controls::FillSys(dc, rc, COLOR_INFOBK);
    controls::Edge1(dc, rc, COLOR_INFOTEXT, COLOR_INFOTEXT);
    std::string text(size_t(GetWindowTextLength(tip)) + 1, '\0');
    int n = GetWindowText(tip, text.data(), int(text.size()));
    HGDIOBJ old = SelectObject(dc, controls::ControlFont(st->font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    RECT t{rc.left + 4, rc.top + 3, rc.right - 4, rc.bottom - 3};
    DrawText(dc, text.data(), n, &t,
             DT_NOPREFIX | DT_EXPANDTABS | (st->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    EndPaint(tip, &ps);
}

LRESULT OnToolMessage(HWND tip, TipState* st, UINT m, WPARAM w, LPARAM l) {
    auto* ti = reinterpret_cast<TOOLINFO*>(l);
    switch (m) {
    case TTM_ADDTOOL:
        return AddTool(tip, st, ti);
    case TTM_DELTOOL:
        DelTool(tip, st, ti);
        return 0;
    case TTM_GETTOOLCOUNT:
        return LRESULT(st->tools.size());
    case TTM_NEWTOOLRECT:
    case TTM_UPDATETIPTEXT:
    case TTM_SETTOOLINFO: {
        int i = ti ? FindTool(st, ti->hwnd, ti->uId) : -1;
        if (i < 0) return 0;
        Tool& t = st->tools[size_t(i)];
        if (m == TTM_NEWTOOLRECT) {
            t.rect = ti->rect;
            return 0;
        }
        if (m == TTM_SETTOOLINFO) {
            AddTool(tip, st, ti);
            return 0;
        }
        t.instance = ti->hinst;
        t.callback = ti->lpszText == LPSTR_TEXTCALLBACK;
        t.text.clear();
        t.textId = 0;
        if (!t.callback && ti->lpszText) {
            if (IS_INTRESOURCE(ti->lpszText))
                t.textId = UINT(reinterpret_cast<uintptr_t>(ti->lpszText));
            else
                t.text = ti->lpszText;
        }
        if (st->shown && i == st->current) Show(tip, st);
        return 0;
    }
    case TTM_GETTEXT: {
        int i = ti ? FindTool(st, ti->hwnd, ti->uId) : -1;
        if (i < 0 || !ti->lpszText || IS_INTRESOURCE(ti->lpszText)) return 0;
        std::string text = st->tools[size_t(i)].callback ? std::string() : st->tools[size_t(i)].text;
        size_t max = w ? size_t(w) : 80;
        size_t n = std::min(text.size(), max - 1);
        text.copy(ti->lpszText, n);
        ti->lpszText[n] = '\0';
        return LRESULT(n);
    }
    case TTM_GETTOOLINFO: {
        int i = ti ? FindTool(st, ti->hwnd, ti->uId) : -1;
        if (i < 0) return FALSE;
        const Tool& t = st->tools[size_t(i)];
        ti->uFlags = t.flags;
        ti->rect = t.rect;
        ti->hinst = t.instance;
        ti->lParam = t.lParam;
        return TRUE;
    }
    }
    return 0;
}

LRESULT CALLBACK ToolTipProc(HWND tip, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NCCREATE) SetWindowLongPtr(tip, 0, reinterpret_cast<LONG_PTR>(new TipState));
    TipState* st = State(tip);
    if (!st) return DefWindowProc(tip, m, w, l);
    switch (m) {
    case WM_NCDESTROY:
        for (auto& wt : st->watchers) delete wt.data();
        SetWindowLongPtr(tip, 0, 0);
        delete st;
        return DefWindowProc(tip, m, w, l);
    case WM_PAINT:
        Paint(tip, st);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return 3; // MA_NOACTIVATE
    case WM_TIMER:
        if (w == kShowTimer) {
            KillTimer(tip, kShowTimer);
            if (!st->quiet) Show(tip, st);
        } else if (w == kPopTimer) {
            Hide(tip, st);
        }
        return 0;
    case WM_SETFONT:
        st->font = reinterpret_cast<HFONT>(w);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(st->font);
    case TTM_ACTIVATE:
        st->active = w != 0;
        if (!st->active) Hide(tip, st);
        return 0;
    case TTM_RELAYEVENT:
        Relay(tip, st, reinterpret_cast<const MSG*>(l));
        return 0;
    case TTM_POP:
        Hide(tip, st);
        return 0;
    case TTM_SETMAXTIPWIDTH: {
        int old = st->maxWidth;
        st->maxWidth = int(l);
        return old;
    }
    case TTM_GETMAXTIPWIDTH:
        return st->maxWidth;
    case TTM_SETDELAYTIME: {
        int ms = short(LOWORD(l));
        if (w == TTDT_INITIAL) st->initialDelay = ms < 0 ? 500 : ms;
        if (w == TTDT_AUTOPOP) st->popDelay = ms < 0 ? 5000 : ms;
        if (w == TTDT_AUTOMATIC) st->initialDelay = ms < 0 ? 500 : ms, st->popDelay = ms < 0 ? 5000 : ms * 10;
        return 0;
    }
    case TTM_ADDTOOL:
    case TTM_DELTOOL:
    case TTM_GETTOOLCOUNT:
    case TTM_NEWTOOLRECT:
    case TTM_UPDATETIPTEXT:
    case TTM_SETTOOLINFO:
    case TTM_GETTOOLINFO:
    case TTM_GETTEXT:
        return OnToolMessage(tip, st, m, w, l);
    }
    return DefWindowProc(tip, m, w, l);
}

} // namespace

void RegisterToolTipClass() {
    RegisterControlClass(TOOLTIPS_CLASS, ToolTipProc, CS_GLOBALCLASS | CS_SAVEBITS);
}

} // namespace platform::win
