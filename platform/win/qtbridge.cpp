// Qt events become window messages here and nowhere else.
//
// 1. Mouse: every mouse event is hit-tested (WM_NCHITTEST) unless a window has the capture;
//    HTTRANSPARENT passes the event on to the parent; then WM_SETCURSOR, then the mouse message
//    (client coordinates) or its non-client form (screen coordinates, wParam the hit code).
//    A window with the capture receives every mouse message of the thread. Nothing reaches a
//    window that is disabled or inside a disabled window (input.cpp, rule 6), keys included.
//    A double click without CS_DBLCLKS on the class arrives as a second button-down.
// 2. Keys: WM_KEYDOWN (WM_SYSKEYDOWN with Alt), then WM_CHAR (WM_SYSCHAR) for the typed text
//    unless the pre-translate hook took the key-down. Qt's own Tab handling is switched off, so
//    Tab reaches the window like any key. Auto-repeat releases are dropped: Windows repeats
//    key-downs only. A menu window is a Qt popup and takes the keys while it is open: they reach
//    its frame widget and become its messages the same way. A key that reaches a widget whose
//    window is already destroyed goes to the focus window: a window manager may map and focus a
//    dialog's window after the program closed it (a progress dialog that lived a few
//    milliseconds), and the key belongs to the window the user sees active.
// 3. Painting: a paint event of the client widget is one WM_PAINT; BeginPaint inside it paints
//    on the widget and sends WM_ERASEBKGND when the area needs erasing (an InvalidateRect with
//    erase, or an area the window system exposed). The frame widget sends WM_NCPAINT when the
//    window has a non-client area.
// 4. Top-level windows: closing by the window manager is WM_SYSCOMMAND SC_CLOSE; its moves and
//    sizes are taken over into the window record; (de)activation becomes WM_ACTIVATE.
#include "platform/win/qtbridge.h"

#include "platform/sys/codepage.h"
#include "platform/win/icon.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QWheelEvent>

namespace platform::win {
namespace {

ScrollBarPainter g_scrollBarPainter = nullptr;

QColor SysColor(int index) {
    DWORD c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    WPARAM k = 0;
    if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
    if (buttons & Qt::RightButton) k |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
    if (mods & Qt::ControlModifier) k |= MK_CONTROL;
    return k;
}

void NoteMouseState(QMouseEvent* e) {
    NoteModifiers(e->modifiers() & Qt::ShiftModifier, e->modifiers() & Qt::ControlModifier,
                  e->modifiers() & Qt::AltModifier);
    NoteKeyEvent(VK_LBUTTON, e->buttons() & Qt::LeftButton);
    NoteKeyEvent(VK_RBUTTON, e->buttons() & Qt::RightButton);
    NoteKeyEvent(VK_MBUTTON, e->buttons() & Qt::MiddleButton);
}

LPARAM ScreenLParam(QPoint g) {
    return MAKELPARAM(WORD(g.x()), WORD(g.y()));
}

// Delivers one mouse message: hit test, cursor, then the client or non-client message.
void DeliverMouse(HWND hwnd, UINT message, WPARAM keys, QPoint global) {
    HWND target = hwnd;
    LRESULT hit = HTCLIENT;
    // A capture kept by a window that was disabled since (the bar under a modal dialog) is
    // given up: the event goes where the mouse is.
    if (HWND cap = CaptureWindow(); cap && !TakesInput(cap)) ReleaseCapture();
    if (HWND cap = CaptureWindow()) {
        target = cap;
    } else {
        for (int guard = 0; guard < 64 && target; ++guard) {
            hit = SendMessage(target, WM_NCHITTEST, 0, ScreenLParam(global));
            if (hit != HTTRANSPARENT) break;
            WindowRecord* rec = Lookup(target);
            if (!rec || !(rec->style & WS_CHILD)) break;
            target = rec->parent;
            hit = HTCLIENT;
        }
        if (!TakesInput(target)) return;
        if (hit == HTTRANSPARENT) hit = HTCLIENT;
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                    MAKELPARAM(WORD(hit), WORD(message)));
        if (!Lookup(target)) return;
    }
    if (hit == HTCLIENT) {
        POINT pt{global.x(), global.y()};
        ScreenToClient(target, &pt);
        DispatchInput(target, message, keys, MAKELPARAM(WORD(pt.x), WORD(pt.y)));
    } else if (message != WM_MOUSEWHEEL && message != WM_MOUSEHWHEEL) {
        DispatchInput(target, message - (WM_MOUSEMOVE - WM_NCMOUSEMOVE), WPARAM(hit), ScreenLParam(global));
    }
}

int ClassStyle(HWND hwnd) {
    WindowRecord* rec = Lookup(hwnd);
    return rec ? int(rec->cls->style) : 0;
}

void PaintEdge(QPainter& p, QRect r, QColor topLeft, QColor bottomRight) {
    p.setPen(topLeft);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(bottomRight);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

// What DefWindowProc's WM_NCPAINT draws: border, edges and the scroll-bar areas.
void PaintDefaultFrame(WindowRecord* rec, QWidget* w) {
    QPainter p(w);
    QRect r = w->rect();
    DWORD s = rec->style, ex = rec->exStyle;
    bool topLevelDecorated = !(s & WS_CHILD) && (((s & WS_CAPTION) == WS_CAPTION) || (s & WS_THICKFRAME));
    if (!topLevelDecorated) {
        if ((s & WS_CAPTION) == WS_BORDER) {
            p.setPen(SysColor(COLOR_WINDOWFRAME));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            r.adjust(1, 1, -1, -1);
        } else if (s & (WS_DLGFRAME | WS_THICKFRAME) || (ex & WS_EX_DLGMODALFRAME)) {
            int n = (s & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : GetSystemMetrics(SM_CXDLGFRAME);
            PaintEdge(p, r, SysColor(COLOR_3DLIGHT), SysColor(COLOR_3DDKSHADOW));
            PaintEdge(p, r.adjusted(1, 1, -1, -1), SysColor(COLOR_3DHILIGHT), SysColor(COLOR_3DSHADOW));
            p.fillRect(r.adjusted(2, 2, -2, -2), SysColor(COLOR_3DFACE));
            r.adjust(n, n, -n, -n);
        }
    }
    if (ex & WS_EX_CLIENTEDGE) {
        PaintEdge(p, r, SysColor(COLOR_3DSHADOW), SysColor(COLOR_3DHILIGHT));
        PaintEdge(p, r.adjusted(1, 1, -1, -1), SysColor(COLOR_3DDKSHADOW), SysColor(COLOR_3DLIGHT));
        r.adjust(2, 2, -2, -2);
    } else if (ex & WS_EX_STATICEDGE) {
        PaintEdge(p, r, SysColor(COLOR_3DSHADOW), SysColor(COLOR_3DHILIGHT));
        r.adjust(1, 1, -1, -1);
    }
    int cxv = (s & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    int cyh = (s & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    QRect vbar = cxv ? QRect(r.right() + 1 - cxv, r.top(), cxv, r.height() - cyh) : QRect();
    QRect hbar = cyh ? QRect(r.left(), r.bottom() + 1 - cyh, r.width() - cxv, cyh) : QRect();
    if (cxv && cyh)
        p.fillRect(QRect(r.right() + 1 - cxv, r.bottom() + 1 - cyh, cxv, cyh), SysColor(COLOR_3DFACE));
    if (g_scrollBarPainter && (cxv || cyh)) {
        g_scrollBarPainter(rec->hwnd, p, vbar, hbar);
    } else {
        if (cxv) p.fillRect(vbar, SysColor(COLOR_SCROLLBAR));
        if (cyh) p.fillRect(hbar, SysColor(COLOR_SCROLLBAR));
    }
}

bool HasMargins(const RECT& m) {
    return m.left || m.top || m.right || m.bottom;
}

// The window a key of a widget goes to (rule 2).
HWND KeyTarget(HWND own) {
    HWND target = own ? own : GetFocus();
    return TakesInput(target) ? target : nullptr;
}

// Key-down: WM_KEYDOWN, then the typed characters (rule 2).
void DeliverKeyDown(HWND hwnd, QKeyEvent* e) {
    Qt::KeyboardModifiers mods = e->modifiers();
    bool alt = mods & Qt::AltModifier, ctrl = mods & Qt::ControlModifier;
    NoteModifiers(mods & Qt::ShiftModifier, ctrl, alt);
    int vk = VirtualKeyOfQtKey(e->key(), mods, mods & Qt::KeypadModifier);
    if (vk) NoteKeyEvent(vk, true);
    LPARAM lp = 1 | (LPARAM(e->nativeScanCode() & 0xFF) << 16);
    if (alt) lp |= LPARAM(1) << 29;
    if (e->isAutoRepeat()) lp |= LPARAM(1) << 30;
    if (vk) {
        if (!DispatchInput(hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, WPARAM(vk), lp)) return;
    }
    // The typed characters, as TranslateMessage makes them.
    std::u16string text = e->text().toStdU16String();
    if (ctrl && !alt && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
        text = std::u16string(1, char16_t(e->key() - Qt::Key_A + 1));
    for (char16_t ch : text) {
        if (ch == 0x7F || !Lookup(hwnd)) continue; // Delete types nothing on Windows
        bool ok = true;
        unsigned char b = ch ? cp1252::FromUnicode(ch, &ok) : 0;
        if (!ok || (!b && ch)) b = '?';
        DispatchInput(hwnd, alt ? WM_SYSCHAR : WM_CHAR, WPARAM(b), lp);
    }
}

void DeliverKeyUp(HWND hwnd, QKeyEvent* e) {
    if (e->isAutoRepeat()) return;
    Qt::KeyboardModifiers mods = e->modifiers();
    int vk = VirtualKeyOfQtKey(e->key(), mods, mods & Qt::KeypadModifier);
    if (!vk) return;
    NoteKeyEvent(vk, false);
    bool alt = mods & Qt::AltModifier;
    LPARAM lp = 1 | (LPARAM(e->nativeScanCode() & 0xFF) << 16) | (LPARAM(1) << 30) | (LPARAM(1) << 31);
    DispatchInput(hwnd, alt ? WM_SYSKEYUP : WM_KEYUP, WPARAM(vk), lp);
}

} // namespace

void SetScrollBarPainter(ScrollBarPainter painter) {
    g_scrollBarPainter = painter;
}

// ---- The frame widget -------------------------------------------------------------------------

FrameWidget::FrameWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_hwnd(hwnd) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void FrameWidget::paintEvent(QPaintEvent* e) {
    WindowRecord* rec = Lookup(m_hwnd);
    if (!rec || !HasMargins(rec->selfMargins)) return;
    // A paint that lies inside the client area (a caret's blink in an edit) leaves the frame as
    // it is: the frame is painted only where the region reaches it.
    if (QWidget* client = rec->client; client && client->parentWidget() == this && client->isVisible() &&
                                       (e->region() - QRegion(client->geometry())).isEmpty())
        return;
    rec->defaultNcPaint = false;
    rec->ncPaintPending = false;
    Dispatch(rec, WM_NCPAINT, 1, 0, MessageKind::Posted);
    if ((rec = Lookup(m_hwnd)) && rec->defaultNcPaint) PaintDefaultFrame(rec, this);
}

void FrameWidget::NcMouse(QMouseEvent* e) {
    e->accept();
    if (!m_hwnd) return;
    NoteMouseState(e);
    DeliverMouse(m_hwnd, MouseMessageOf(e, ClassStyle(m_hwnd) & CS_DBLCLKS),
                 MouseKeys(e->buttons(), e->modifiers()), e->globalPosition().toPoint());
}

void FrameWidget::mousePressEvent(QMouseEvent* e) {
    NcMouse(e);
}
void FrameWidget::mouseReleaseEvent(QMouseEvent* e) {
    NcMouse(e);
}
void FrameWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    NcMouse(e);
}
void FrameWidget::mouseMoveEvent(QMouseEvent* e) {
    NcMouse(e);
}

// A frame widget sees keys only as a Qt popup (a menu), which takes the keyboard while it is open,
// or when its window has no focus widget.
void FrameWidget::keyPressEvent(QKeyEvent* e) {
    e->accept();
    if (HWND target = KeyTarget(m_hwnd)) DeliverKeyDown(target, e);
}

void FrameWidget::keyReleaseEvent(QKeyEvent* e) {
    e->accept();
    if (HWND target = KeyTarget(m_hwnd)) DeliverKeyUp(target, e);
}

void FrameWidget::closeEvent(QCloseEvent* e) {
    e->ignore();
    if (Lookup(m_hwnd)) SendMessage(m_hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void FrameWidget::TakeOver() {
    WindowRecord* rec = Lookup(m_hwnd);
    if (!rec || !isWindow() || rec->destroying) return;
    QRect g = geometry();
    RECT r{g.left() - rec->frameMargins.left, g.top() - rec->frameMargins.top,
           g.left() + g.width() + rec->frameMargins.right, g.top() + g.height() + rec->frameMargins.bottom};
    int kind = isMinimized() ? SIZE_MINIMIZED : isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
    if (EqualRect(&r, &rec->rect) && kind == rec->sizeKind) return;
    TakeOverGeometry(rec, r, kind);
}

void FrameWidget::resizeEvent(QResizeEvent*) {
    TakeOver();
}
void FrameWidget::moveEvent(QMoveEvent*) {
    TakeOver();
}

void FrameWidget::changeEvent(QEvent* e) {
    if (e->type() == QEvent::WindowStateChange) TakeOver();
    QWidget::changeEvent(e);
}

bool FrameWidget::event(QEvent* e) {
    // A window already destroyed that the window manager activated hands the activation back to
    // the active window.
    if (!m_hwnd && isWindow() && e->type() == QEvent::WindowActivate)
        if (WindowRecord* active = Lookup(GetActiveWindow()); active && active->frame->isVisible())
            active->frame->activateWindow();
    // Qt tells every widget of a window about its activation; only the top-level frame speaks
    // for the window, and a WS_EX_NOACTIVATE window (a drop-down list) or a menu never becomes
    // active.
    if (m_hwnd && isWindow() && windowType() != Qt::Popup &&
        (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate))
        if (WindowRecord* rec = Lookup(m_hwnd); rec && !(rec->exStyle & WS_EX_NOACTIVATE))
            NoteActivation(m_hwnd, e->type() == QEvent::WindowActivate);
    return QWidget::event(e);
}

// ---- The client widget ------------------------------------------------------------------------

ClientWidget::ClientWidget(HWND hwnd, QWidget* parent) : QWidget(parent), m_hwnd(hwnd) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void ClientWidget::paintEvent(QPaintEvent* e) {
    WindowRecord* rec = Lookup(m_hwnd);
    if (!rec) return;
    QRegion exposed = e->region() - rec->updateRegion;
    if (!exposed.isEmpty()) rec->erasePending = true;
    if (rec->redrawOff) {
        rec->updateRegion += e->region();
        return;
    }
    m_painting = true;
    m_paintRegion = e->region();
    Dispatch(rec, WM_PAINT, 0, 0, MessageKind::Posted);
    m_painting = false;
    if (WindowRecord* top = Lookup(GetAncestor(m_hwnd, GA_ROOT))) top->painted = true;
    if ((rec = Lookup(m_hwnd))) {
        rec->updateRegion = QRegion();
        rec->erasePending = false;
        if (rec->layeredFlags & LWA_COLORKEY) ScheduleColourKey(m_hwnd);
    }
}

void ClientWidget::Mouse(QMouseEvent* e) {
    e->accept();
    if (!m_hwnd) return;
    NoteMouseState(e);
    DeliverMouse(m_hwnd, MouseMessageOf(e, ClassStyle(m_hwnd) & CS_DBLCLKS),
                 MouseKeys(e->buttons(), e->modifiers()), e->globalPosition().toPoint());
}

void ClientWidget::mousePressEvent(QMouseEvent* e) {
    Mouse(e);
}
void ClientWidget::mouseReleaseEvent(QMouseEvent* e) {
    Mouse(e);
}
void ClientWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    Mouse(e);
}
void ClientWidget::mouseMoveEvent(QMouseEvent* e) {
    Mouse(e);
}

void ClientWidget::wheelEvent(QWheelEvent* e) {
    e->accept();
    if (!m_hwnd) return;
    QPoint d = e->angleDelta();
    UINT message = d.y() != 0 || d.x() == 0 ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
    int delta = message == WM_MOUSEWHEEL ? d.y() : d.x();
    WPARAM keys = MouseKeys(e->buttons(), e->modifiers());
    HWND target = CaptureWindow() ? CaptureWindow() : m_hwnd;
    if (!TakesInput(target)) return;
    DispatchInput(target, message, MAKEWPARAM(WORD(keys), WORD(short(delta))),
                  ScreenLParam(e->globalPosition().toPoint()));
}

void ClientWidget::keyPressEvent(QKeyEvent* e) {
    e->accept();
    if (HWND target = KeyTarget(m_hwnd)) DeliverKeyDown(target, e);
}

void ClientWidget::keyReleaseEvent(QKeyEvent* e) {
    e->accept();
    if (HWND target = KeyTarget(m_hwnd)) DeliverKeyUp(target, e);
}

void ClientWidget::leaveEvent(QEvent*) {
    WindowRecord* rec = Lookup(m_hwnd);
    if (rec && rec->trackLeave) {
        rec->trackLeave = false;
        PostMessage(m_hwnd, WM_MOUSELEAVE, 0, 0);
    }
}

void ClientWidget::contextMenuEvent(QContextMenuEvent* e) {
    e->accept();
    // A right click gives WM_CONTEXTMENU through WM_RBUTTONUP; only the menu key comes here.
    if (m_hwnd && e->reason() == QContextMenuEvent::Keyboard)
        SendMessage(m_hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hwnd), MAKELPARAM(0xFFFF, 0xFFFF));
}

bool ClientWidget::focusNextPrevChild(bool) {
    return false;
}

bool ClientWidget::event(QEvent* e) {
    // Shortcuts never take a key away from a window.
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

// ---- Widgets of a record ----------------------------------------------------------------------

static Qt::WindowFlags TopLevelFlags(const WindowRecord* rec) {
    // The menu class's windows are Qt popups: they take the keyboard and every click while open.
    if (rec->cls && rec->cls->name == "#32768") return Qt::Popup | Qt::FramelessWindowHint;
    bool decorated = ((rec->style & WS_CAPTION) == WS_CAPTION) || (rec->style & WS_THICKFRAME);
    // A captioned window with an owner is a dialog of that owner for the window manager:
    // transient for it (never hidden behind it, kept on its screen) and of the dialog type; so
    // is a dialog frame without an owner (a prompt before the main window exists).
    const bool dialog = rec->owner || (rec->exStyle & WS_EX_DLGMODALFRAME);
    Qt::WindowFlags f = decorated && dialog ? Qt::Dialog : Qt::Window;
    if (!decorated) f |= Qt::FramelessWindowHint;
    if (rec->exStyle & WS_EX_TOOLWINDOW) f |= Qt::Tool;
    if (rec->exStyle & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
    if (decorated) {
        // The caption's buttons follow the style: close with the system menu, minimise and
        // maximise only with their boxes.
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (rec->style & WS_SYSMENU) {
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (rec->style & WS_MINIMIZEBOX) f |= Qt::WindowMinimizeButtonHint;
            if (rec->style & WS_MAXIMIZEBOX) f |= Qt::WindowMaximizeButtonHint;
        }
    }
    return f;
}

static QWidget* QtParentOf(const WindowRecord* rec) {
    if (rec->parent) return Lookup(rec->parent)->client;
    if (rec->owner)
        if (WindowRecord* o = Lookup(rec->owner)) return o->frame;
    return nullptr;
}

UINT MouseMessageOf(const QEvent* e, bool doubleClicks) {
    UINT kind;
    switch (e->type()) {
    case QEvent::MouseMove:
        return WM_MOUSEMOVE;
    case QEvent::MouseButtonPress:
        kind = 0;
        break;
    case QEvent::MouseButtonRelease:
        kind = 1;
        break;
    case QEvent::MouseButtonDblClick:
        kind = doubleClicks ? 2 : 0;
        break;
    default:
        return 0;
    }
    const Qt::MouseButton b = static_cast<const QMouseEvent*>(e)->button();
    const UINT down = b == Qt::RightButton    ? WM_RBUTTONDOWN
                      : b == Qt::MiddleButton ? WM_MBUTTONDOWN
                                              : WM_LBUTTONDOWN;
    return down + kind;
}

void CreateHostWidgets(WindowRecord* rec) {
    QWidget* parent = QtParentOf(rec);
    rec->frame = new FrameWidget(rec->hwnd, parent, rec->parent ? Qt::Widget : TopLevelFlags(rec));
    rec->client = new ClientWidget(rec->hwnd, rec->frame);
    rec->client->show();
    rec->frame->hide();
    if (rec->style & WS_DISABLED) SetWidgetEnabled(rec, false);
    // A new child goes to the bottom of its siblings.
    if (rec->parent) rec->frame->lower();
}

void ReparentHostWidgets(WindowRecord* rec) {
    bool visible = rec->style & WS_VISIBLE;
    rec->frame->setParent(QtParentOf(rec), rec->parent ? Qt::Widget : TopLevelFlags(rec));
    ApplyGeometry(rec);
    rec->frame->setVisible(visible);
}

void SetWidgetEnabled(WindowRecord* rec, bool enabled) {
    // Owned windows are Qt children of their owner's frame widget: a disabled top-level window
    // (the owner of a running modal dialog) disables its client widget only, so that the
    // windows it owns stay usable.
    QWidget* w = rec->parent ? static_cast<QWidget*>(rec->frame) : static_cast<QWidget*>(rec->client);
    if (w) w->setEnabled(enabled);
}

int VirtualKeyOfQtKey(int key, Qt::KeyboardModifiers, bool keypad) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? VK_NUMPAD0 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Help:
        return VK_HELP;
    case Qt::Key_Meta:
        return VK_LWIN;
    case Qt::Key_Menu:
        return VK_APPS;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    case Qt::Key_Asterisk:
        return keypad ? VK_MULTIPLY : '8';
    case Qt::Key_Plus:
        return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus:
        return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Slash:
        return keypad ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Period:
        return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Comma:
        return keypad ? VK_DECIMAL : VK_OEM_COMMA;
    case Qt::Key_Semicolon:
        return VK_OEM_1;
    case Qt::Key_Equal:
        return VK_OEM_PLUS;
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    case Qt::Key_ParenLeft:
        return '9';
    case Qt::Key_ParenRight:
        return '0';
    }
    return 0;
}

} // namespace platform::win
