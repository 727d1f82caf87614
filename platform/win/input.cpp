// Focus, activation, capture, key state, cursors and the thread mouse hook.
//
// 1. The keyboard focus is the layer's own state: SetFocus sends WM_KILLFOCUS to the old window
//    and then WM_SETFOCUS to the new one, and then gives the new window's client widget Qt's
//    focus so that keys arrive there. Focus that Qt moves by itself (a click into a wrapped Qt
//    widget) is taken over the same way. A disabled or minimised window (or one inside such a
//    window) cannot take the focus. After a change the dialog around the new focus moves its
//    default push button (dialognav.cpp).
// 2. The active window is the top-level window that was activated last; activation sends
//    WM_ACTIVATE (WA_INACTIVE) to the old one and WM_ACTIVATE (WA_ACTIVE) to the new one.
// 3. The capture window receives all mouse input; a change sends WM_CAPTURECHANGED to the
//    window that loses it.
// 4. Key state is kept from the key and mouse events the bridge sees: the high bit while down,
//    the low bit toggled on each press.
// 5. The WH_MOUSE hook is an application event filter: mouse events of the thread call the
//    newest hook with a MOUSEHOOKSTRUCT (screen point, window, HTCLIENT); CallNextHookEx passes
//    them down the chain; a nonzero answer swallows the event.
// 6. A disabled window, or one inside a disabled window, takes no mouse or key input: the bridge
//    drops what would reach it (the owner of a running modal dialog with its bars and pages
//    among them). A capture held by such a window is given up at the next mouse event, which
//    then goes where the mouse is; disabling a window takes the capture from it and from the
//    windows inside it (geometry.cpp).
#include "platform/win/icon.h"
#include "platform/win/qtbridge.h"
#include "platform/win/window.h"

#include "platform/sys/lasterror.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QStyleHints>
#include <algorithm>
#include <array>
#include <atomic>

namespace platform::win {
namespace {

HWND g_focus = nullptr;
HWND g_active = nullptr;
HWND g_capture = nullptr;
HCURSOR g_cursor = nullptr;
HWND g_cursorWindow = nullptr;
int g_cursorCount = 0;
bool g_settingQtFocus = false;
bool g_activating = false;
std::array<std::atomic<uint8_t>, 256> g_keys{};

struct Hook {
    HOOKPROC proc;
};
std::vector<Hook*> g_mouseHooks; // newest first

// False when `hwnd` or a window it sits in has one of `styles` or is being destroyed.
bool NoneOnTheWayUp(HWND hwnd, DWORD styles) {
    for (WindowRecord* rec = Lookup(hwnd); rec; rec = rec->parent ? Lookup(rec->parent) : nullptr)
        if ((rec->style & styles) || rec->destroying) return false;
    return true;
}

bool CanTakeFocus(HWND hwnd) {
    return NoneOnTheWayUp(hwnd, WS_DISABLED | WS_MINIMIZE);
}

void GiveQtFocus(HWND hwnd) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec || !rec->client) return;
    g_settingQtFocus = true;
    if (QWidget* top = rec->frame->window(); top && !top->isActiveWindow() && top->isVisible())
        top->activateWindow();
    rec->client->setFocus(Qt::OtherFocusReason);
    g_settingQtFocus = false;
}

HWND ChangeFocus(HWND hwnd, bool moveQtFocus) {
    HWND old = Lookup(g_focus) ? g_focus : nullptr;
    if (hwnd == old) return old;
    g_focus = hwnd;
    if (old) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd && g_focus == hwnd && Lookup(hwnd)) {
        SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
        if (moveQtFocus && g_focus == hwnd) GiveQtFocus(hwnd);
    }
    if (hwnd && g_focus == hwnd) DialogFocusChanged(old, hwnd);
    return old;
}

void Activate(HWND hwnd, bool moveQtActivation) {
    if (g_activating || hwnd == g_active) return;
    g_activating = true;
    HWND old = Lookup(g_active) ? g_active : nullptr;
    g_active = hwnd;
    if (old) SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
    if (hwnd && Lookup(hwnd)) {
        if (moveQtActivation)
            if (WindowRecord* rec = Lookup(hwnd); rec->frame->isVisible()) rec->frame->activateWindow();
        SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(hwnd) ? 1 : 0),
                    reinterpret_cast<LPARAM>(old));
    }
    g_activating = false;
}

class MouseHookFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The hook sees a double click as a second down.
        const UINT message = MouseMessageOf(e, false);
        if (!message) return false;
        if (g_mouseHooks.empty() || !watched->isWidgetType()) return false;
        QPoint g = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        MOUSEHOOKSTRUCT mhs{POINT{g.x(), g.y()}, WindowOfWidget(static_cast<QWidget*>(watched)), HTCLIENT, 0};
        Hook* first = g_mouseHooks.front();
        return first->proc(HC_ACTION, message, reinterpret_cast<LPARAM>(&mhs)) != 0;
    }
};

MouseHookFilter* g_hookFilter = nullptr;

struct SystemCursorEntry {
    WORD id;
    Qt::CursorShape shape;
};
const SystemCursorEntry kSystemCursors[] = {
    {32512, Qt::ArrowCursor},     {32513, Qt::IBeamCursor},     {32514, Qt::WaitCursor},
    {32515, Qt::CrossCursor},     {32516, Qt::UpArrowCursor},   {32642, Qt::SizeFDiagCursor},
    {32643, Qt::SizeBDiagCursor}, {32644, Qt::SizeHorCursor},   {32645, Qt::SizeVerCursor},
    {32646, Qt::SizeAllCursor},   {32648, Qt::ForbiddenCursor}, {32649, Qt::PointingHandCursor},
    {32650, Qt::BusyCursor},      {32651, Qt::WhatsThisCursor},
};

QCursor QtCursor(HCURSOR c) {
    if (!c) return QCursor(Qt::BlankCursor);
    if (c->shape >= 0) return QCursor(Qt::CursorShape(c->shape));
    return QCursor(QPixmap::fromImage(c->image), c->hotspot.x(), c->hotspot.y());
}

void ConnectFocusTracking() {
    static bool done = false;
    if (done || !qApp) return;
    done = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
        if (g_settingQtFocus || !now) return;
        if (HWND h = WindowOfWidget(now)) NoteFocusIn(h);
    });
}

} // namespace

HCURSOR SystemCursor(LPCSTR id) {
    static HICON__ records[std::size(kSystemCursors)];
    for (size_t i = 0; i < std::size(kSystemCursors); ++i)
        if (reinterpret_cast<uintptr_t>(id) == kSystemCursors[i].id) {
            records[i].shape = kSystemCursors[i].shape;
            return &records[i];
        }
    return nullptr;
}

HICON CreateIconFromImage(const QImage& image, QPoint hotspot) {
    auto* icon = new HICON__;
    icon->image = image;
    icon->hotspot = hotspot;
    return icon;
}

bool TakesInput(HWND hwnd) {
    return Lookup(hwnd) && NoneOnTheWayUp(hwnd, WS_DISABLED);
}

void NoteFocusIn(HWND hwnd) {
    if (hwnd == g_focus || !CanTakeFocus(hwnd)) return;
    ChangeFocus(hwnd, false);
}

namespace {

// The newest visible, enabled window owned (directly or further down) by the disabled
// top-level window `hwnd`: the modal dialog that disabled it. Null when `hwnd` is enabled.
HWND EnabledPopupOf(HWND hwnd) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec || !(rec->style & WS_DISABLED)) return nullptr;
    HWND found = nullptr;
    for (HWND h : TopLevelWindows()) {
        WindowRecord* w = Lookup(h);
        if (!w || h == hwnd || (w->style & WS_DISABLED) || w->destroying || !w->frame->isVisible()) continue;
        // Menus, drop-down lists and tool tips never take the activation.
        const Qt::WindowType type = w->frame->windowType();
        if ((w->exStyle & WS_EX_NOACTIVATE) || type == Qt::Popup || type == Qt::ToolTip) continue;
        int depth = 0;
        for (HWND o = w->owner; o && depth < 16; ++depth) {
            if (o == hwnd) {
                found = h;
                break;
            }
            WindowRecord* ownerRec = Lookup(o);
            o = ownerRec ? ownerRec->owner : nullptr;
        }
    }
    return found;
}

} // namespace

void NoteActivation(HWND hwnd, bool active) {
    // Losing the activation to another program changes nothing inside the application.
    if (!active) return;
    // A click on a window that a modal dialog disabled gives the activation back to the dialog,
    // so Enter and Escape keep reaching it.
    if (HWND popup = EnabledPopupOf(hwnd)) {
        if (WindowRecord* rec = Lookup(popup)) {
            if (QGuiApplication::platformName() != QLatin1String("offscreen"))
                rec->frame->raise(); // nothing stacks there
            rec->frame->activateWindow();
        }
        Activate(popup, false);
        return;
    }
    Activate(hwnd, false);
}

void ForgetWindowInput(HWND hwnd) {
    if (g_focus == hwnd) g_focus = nullptr;
    if (g_active == hwnd) g_active = nullptr;
    if (g_capture == hwnd) g_capture = nullptr;
    if (g_cursorWindow == hwnd) g_cursorWindow = nullptr;
}

void NoteKeyEvent(int vk, bool down) {
    if (vk <= 0 || vk > 255) return;
    uint8_t v = g_keys[vk].load();
    if (down && !(v & 0x80)) v ^= 1;
    v = down ? (v | 0x80) : (v & ~0x80);
    g_keys[vk].store(v);
}

void NoteModifiers(bool shift, bool control, bool alt) {
    auto set = [](int vk, bool down) {
        uint8_t v = g_keys[vk].load();
        g_keys[vk].store(down ? (v | 0x80) : (v & ~0x80));
    };
    set(VK_SHIFT, shift);
    set(VK_CONTROL, control);
    set(VK_MENU, alt);
    set(VK_LSHIFT, shift);
    set(VK_LCONTROL, control);
    set(VK_LMENU, alt);
}

HWND CaptureWindow() {
    return Lookup(g_capture) ? g_capture : nullptr;
}

} // namespace platform::win

using namespace platform::win;

HWND SetFocus(HWND hwnd) {
    ConnectFocusTracking();
    if (!hwnd) return ChangeFocus(nullptr, false);
    if (!Lookup(hwnd) || !CanTakeFocus(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    HWND top = GetAncestor(hwnd, GA_ROOT);
    if (top != g_active) Activate(top, true);
    if (!Lookup(hwnd)) return nullptr;
    HWND old = Lookup(g_focus) ? g_focus : nullptr;
    if (old == hwnd) {
        GiveQtFocus(hwnd);
        return old;
    }
    return ChangeFocus(hwnd, true);
}

HWND GetFocus() {
    return Lookup(g_focus) ? g_focus : nullptr;
}

HWND GetActiveWindow() {
    return Lookup(g_active) ? g_active : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
    HWND old = GetActiveWindow();
    if (!Lookup(hwnd)) return nullptr;
    Activate(GetAncestor(hwnd, GA_ROOT), true);
    return old;
}

HWND GetForegroundWindow() {
    return GetActiveWindow();
}

BOOL SetForegroundWindow(HWND hwnd) {
    return SetActiveWindow(hwnd) || GetActiveWindow() == hwnd;
}

HWND SetCapture(HWND hwnd) {
    HWND old = CaptureWindow();
    if (!Lookup(hwnd)) return nullptr;
    g_capture = hwnd;
    if (old && old != hwnd) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

HWND GetCapture() {
    return CaptureWindow();
}

BOOL ReleaseCapture() {
    HWND old = CaptureWindow();
    g_capture = nullptr;
    if (old) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

SHORT GetKeyState(int vk) {
    if (vk <= 0 || vk > 255) return 0;
    uint8_t v = g_keys[vk].load();
    return SHORT((v & 0x80 ? 0x8000 : 0) | (v & 1));
}

SHORT GetAsyncKeyState(int vk) {
    Qt::MouseButtons b = QGuiApplication::mouseButtons();
    Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    bool down;
    switch (vk) {
    case VK_LBUTTON:
        down = b & Qt::LeftButton;
        break;
    case VK_RBUTTON:
        down = b & Qt::RightButton;
        break;
    case VK_MBUTTON:
        down = b & Qt::MiddleButton;
        break;
    case VK_SHIFT:
    case VK_LSHIFT:
        down = m & Qt::ShiftModifier;
        break;
    case VK_CONTROL:
    case VK_LCONTROL:
        down = m & Qt::ControlModifier;
        break;
    case VK_MENU:
    case VK_LMENU:
        down = m & Qt::AltModifier;
        break;
    default:
        return SHORT(GetKeyState(vk) & 0x8000);
    }
    return SHORT(down || (GetKeyState(vk) & 0x8000) ? 0x8000 : 0);
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = g_cursor;
    g_cursor = cursor;
    if (g_cursorCount < 0) return old;
    HWND target = CaptureWindow();
    if (!target) {
        QWidget* under = QApplication::widgetAt(QCursor::pos());
        target = WindowOfWidget(under);
    }
    if (WindowRecord* rec = Lookup(target)) {
        rec->client->setCursor(QtCursor(cursor));
        rec->frame->setCursor(QtCursor(cursor));
        g_cursorWindow = target;
    }
    return old;
}

HCURSOR GetCursor() {
    return g_cursor;
}

BOOL GetCursorPos(POINT* pt) {
    if (!pt) return FALSE;
    QPoint p = QCursor::pos();
    *pt = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    QCursor::setPos(x, y);
    return TRUE;
}

int ShowCursor(BOOL show) {
    g_cursorCount += show ? 1 : -1;
    if (WindowRecord* rec = Lookup(g_cursorWindow))
        rec->client->setCursor(g_cursorCount < 0 ? QCursor(Qt::BlankCursor) : QtCursor(g_cursor));
    return g_cursorCount;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
    if (!tme) return FALSE;
    WindowRecord* rec = Lookup(tme->hwndTrack);
    if (!rec) return FALSE;
    if (tme->dwFlags & TME_LEAVE) rec->trackLeave = !(tme->dwFlags & TME_CANCEL);
    return TRUE;
}

HHOOK SetWindowsHookEx(int kind, HOOKPROC proc, HINSTANCE, DWORD) {
    if (kind != WH_MOUSE || !proc || !qApp || !IsUiThread()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!g_hookFilter) {
        g_hookFilter = new MouseHookFilter;
        qApp->installEventFilter(g_hookFilter);
    }
    auto* hook = new Hook{proc};
    g_mouseHooks.insert(g_mouseHooks.begin(), hook);
    return reinterpret_cast<HHOOK>(hook);
}

BOOL UnhookWindowsHookEx(HHOOK hhook) {
    auto* hook = reinterpret_cast<Hook*>(hhook);
    auto it = std::find(g_mouseHooks.begin(), g_mouseHooks.end(), hook);
    if (it == g_mouseHooks.end()) {
        SetLastError(ERROR_HOOK_NOT_INSTALLED);
        return FALSE;
    }
    g_mouseHooks.erase(it);
    delete hook;
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hhook, int code, WPARAM wParam, LPARAM lParam) {
    auto it = std::find(g_mouseHooks.begin(), g_mouseHooks.end(), reinterpret_cast<Hook*>(hhook));
    if (it == g_mouseHooks.end() || ++it == g_mouseHooks.end()) return 0;
    return (*it)->proc(code, wParam, lParam);
}

UINT GetDoubleClickTime() {
    return UINT(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void MessageBeep(UINT) {
    QApplication::beep();
}

BOOL DestroyIcon(HICON icon) {
    if (!icon) return FALSE;
    // The shared system cursors and loaded resources are never freed.
    if (icon->shared) return TRUE;
    for (size_t i = 0; i < std::size(kSystemCursors); ++i)
        if (icon == SystemCursor(MAKEINTRESOURCE(kSystemCursors[i].id))) return TRUE;
    delete icon;
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) {
    return DestroyIcon(cursor);
}
