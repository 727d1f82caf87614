// The dispatch function: every message to a window procedure passes Dispatch.
//
// 1. The message recorder (tests) and the trace (ZULAUF_TRACE_MSG=1, one line per message on
//    standard error, indented by the nesting depth) see each message before the window does.
// 2. An exception thrown by a window procedure never reaches Qt's event loop: Dispatch catches
//    it, logs it (its text from DescribeException, which the class library teaches its own
//    exceptions) and answers the message as DefWindowProc would, except WM_CLOSE, whose default
//    would destroy a window whose close handling just failed (answered 0 instead).
// 3. SendMessage on the window's own thread calls the procedure directly; from another thread
//    it is handed to the user-interface thread (queue.cpp).
// 4. DefWindowProc implements the defaults the layer's windows rely on; messages it does not
//    know are answered 0.
#include "platform/win/window.h"

#include "platform/sys/codepage.h"
#include "platform/sys/lasterror.h"
#include "platform/win/exceptiontranslator.h"
#include "platform/win/icon.h"
#include "platform/win/qtbridge.h"
#include "platform/win/controls/scrollbar.h"

#include <QCursor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <string>

namespace platform::win {
namespace {

// At most one recorder is installed. The context pointer is stored as given and handed back on
// each call, so it must stay valid until another recorder or null replaces it.
MessageRecorder g_recorder = nullptr;
void* g_recorderContext = nullptr;
// Number of Dispatch calls now on the stack: 1 in the handler of an outermost message, 2 in a
// handler reached by a SendMessage from there.
int g_depth = 0;

bool TraceOn() {
    // The environment is read once, on the first dispatched message; a later change of the
    // variable has no effect.
    static const bool on = [] {
        const char* v = std::getenv("ZULAUF_TRACE_MSG");
        return v && std::strcmp(v, "1") == 0;
    }();
    return on;
}

void Trace(HWND hwnd, UINT m, WPARAM w, LPARAM l, MessageKind kind) {
    const char* k = kind == MessageKind::Sent ? "S" : kind == MessageKind::Posted ? "P" : "I";
    char cls[64] = "";
    GetClassName(hwnd, cls, sizeof cls);
    // "%*s" with an empty string pads to the given width. Dispatch calls Trace before it raises
    // the depth, so an outermost message has no indent and one sent from its handler has two
    // spaces.
    std::fprintf(stderr, "msg %*s%s %p(%s) %s w=%#llx l=%#llx\n", g_depth * 2, "", k,
                 static_cast<void*>(hwnd), cls, MessageName(m), static_cast<unsigned long long>(w),
                 static_cast<unsigned long long>(l));
}

// `what` is Windows-1252 text and is turned into UTF-8 for standard error.
void LogException(HWND hwnd, UINT m, const char* what) {
    std::fprintf(stderr, "zulauf: exception in the handler of %s for window %p: %s\n", MessageName(m),
                 static_cast<void*>(hwnd), cp1252::ToUtf8(what).c_str());
}

LRESULT DefaultAnswer(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    // The lookup is repeated because the procedure may have destroyed the window before it threw.
    // A second exception, from the default handling itself, ends as 0 below.
    if (m == WM_CLOSE || !Lookup(hwnd)) return 0;
    try {
        return DefWindowProc(hwnd, m, w, l);
    } catch (...) {
        return 0;
    }
}

} // namespace

void SetMessageRecorder(MessageRecorder recorder, void* context) {
    g_recorder = recorder;
    g_recorderContext = context;
}

int DispatchDepth() {
    return g_depth;
}

// `rec` must not be null. Handle and procedure are copied out first because the recorder or the
// procedure may destroy the window; nothing after that reads `rec`.
LRESULT Dispatch(WindowRecord* rec, UINT m, WPARAM w, LPARAM l, MessageKind kind) {
    HWND hwnd = rec->hwnd;
    WNDPROC proc = rec->proc;
    // The recorder runs outside the try block below, so an exception from it would leave Dispatch
    // uncaught.
    if (g_recorder) g_recorder(MessageEvent{hwnd, m, w, l, kind}, g_recorderContext);
    if (TraceOn()) Trace(hwnd, m, w, l, kind);
    // The guard lowers the depth on every way out. It lives until the function returns, so
    // messages sent by DefaultAnswer after an exception still count as nested.
    struct Depth {
        Depth() { ++g_depth; }
        ~Depth() { --g_depth; }
    } depth;
    try {
        return proc ? proc(hwnd, m, w, l) : DefWindowProc(hwnd, m, w, l);
    } catch (...) {
        LogException(hwnd, m, DescribeException(std::current_exception()).c_str());
    }
    // Reached only after an exception; a normal answer has already been returned from the try
    // block.
    return DefaultAnswer(hwnd, m, w, l);
}

namespace {
// Time and cursor position of the latest input. Only DispatchInput sets them, so a handler reached
// by SendMessage still reads those of the input that led to it.
DWORD g_messageTime = 0;
POINT g_messagePos{};
// Target and packed position of the last mouse move. Other messages leave them alone, so a move to
// the same point after a click still counts as repeated.
HWND g_lastMoveHwnd = nullptr;
LPARAM g_lastMoveParam = 0;
} // namespace

// True only when the message reached Dispatch. If the window is unknown or the hook or dialog
// filter takes the message, the answer is false and *result stays untouched.
bool DispatchInput(HWND hwnd, UINT m, WPARAM w, LPARAM l, MessageKind kind, LRESULT* result) {
    if (!Lookup(hwnd)) return false;
    // A mouse move to where the mouse already was is no new input for idle processing.
    bool repeatedMove = m == WM_MOUSEMOVE && hwnd == g_lastMoveHwnd && l == g_lastMoveParam;
    if (m == WM_MOUSEMOVE) g_lastMoveHwnd = hwnd, g_lastMoveParam = l;
    // A repeated move skips only this call; it still goes through the hook, the filter and
    // Dispatch.
    if (!repeatedMove) NoteActivity();
    QPoint cursor = QCursor::pos();
    g_messageTime = GetTickCount();
    g_messagePos = POINT{cursor.x(), cursor.y()};
    MSG msg{hwnd, m, w, l, g_messageTime, g_messagePos};
    // The hook comes before the dialog filter and can take a key before dialog navigation sees it.
    // Both get a pointer to `msg`, and the code below dispatches its fields, so changes they make
    // count.
    if (PreTranslateHook hook = CurrentPreTranslateHook(); hook && hook(&msg)) return false;
    if (DialogBoxFilter(&msg)) return false;
    // Hook and filter may run code that destroys the window, so the lookup at the top no longer
    // holds.
    WindowRecord* rec = Lookup(msg.hwnd);
    if (!rec) return false;
    LRESULT r = Dispatch(rec, msg.message, msg.wParam, msg.lParam, kind);
    if (result) *result = r;
    return true;
}

} // namespace platform::win

using namespace platform::win;

DWORD GetMessageTime() {
    return g_messageTime;
}

DWORD GetMessagePos() {
    // Negative coordinates, as on a screen left of the main one, survive as 16-bit values: x = -5
    // is stored as 0xFFFB, and GET_X_LPARAM reads -5 again.
    return MAKELONG(WORD(g_messagePos.x), WORD(g_messagePos.y));
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // This test comes first so that the lookups and Dispatch below run only on the user-interface
    // thread.
    if (!IsUiThread()) return CrossThreadSend(hwnd, message, wParam, lParam);
    if (hwnd == HWND_BROADCAST) {
        // The loop walks a copied list and looks up each handle just before use, since one
        // window's handler may destroy another. The single answers are dropped.
        std::vector<HWND> all = TopLevelWindows();
        for (HWND h : all)
            if (WindowRecord* rec = Lookup(h)) Dispatch(rec, message, wParam, lParam, MessageKind::Sent);
        return 0;
    }
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) {
        // A handler may also answer 0, so only the last error tells a missing window apart.
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return Dispatch(rec, message, wParam, lParam, MessageKind::Sent);
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!proc) return 0;
    // A direct call: no recorder, trace or depth, and an exception goes on to the caller, normally
    // up to the Dispatch that is running the outer procedure.
    return proc(hwnd, message, wParam, lParam);
}

BOOL InSendMessage() {
    return FALSE;
}

UINT RegisterWindowMessage(LPCSTR name) {
    static std::mutex lock;
    static std::map<std::string, UINT> ids;
    if (!name || !*name) return 0;
    std::string key = name;
    // Names differing only in case share one id.
    cp1252::MakeLower(key);
    std::lock_guard guard(lock);
    auto it = ids.find(key);
    if (it != ids.end()) return it->second;
    // Ids are handed out in order and never freed: the first name gets 0xC000, the second 0xC001.
    // After 16384 names the next would be 0x10000, past the range, and the answer is 0.
    UINT id = 0xC000 + UINT(ids.size());
    if (id > 0xFFFF) return 0;
    ids.emplace(key, id);
    return id;
}

// Milliseconds since the first call, not since system start. The 32-bit value wraps after about
// 49.7 days, so compare times by unsigned subtraction.
DWORD GetTickCount() {
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return DWORD(started.elapsed());
}

DWORD GetCurrentThreadId() {
    return DWORD(reinterpret_cast<uintptr_t>(QThread::currentThreadId()));
}

// ---- DefWindowProc ----------------------------------------------------------------------------

static LRESULT DefHitTest(WindowRecord* rec, POINT pt) {
    // `pt` is in screen coordinates; the client and scroll bar tests need it relative to the
    // client area.
    RECT wr;
    GetWindowRect(rec->hwnd, &wr);
    if (!PtInRect(&wr, pt)) return HTNOWHERE;
    POINT cp = pt;
    ScreenToClient(rec->hwnd, &cp);
    RECT cr;
    GetClientRect(rec->hwnd, &cr);
    if (PtInRect(&cr, cp)) return HTCLIENT;
    // The bars lie just outside the client area. With a 200 x 100 client and both bars, (205, 50)
    // is the vertical bar, while (205, 105), the corner between them, fits neither test and
    // becomes HTBORDER.
    if ((rec->style & WS_VSCROLL) && cp.x >= cr.right && cp.y >= 0 && cp.y < cr.bottom) return HTVSCROLL;
    if ((rec->style & WS_HSCROLL) && cp.y >= cr.bottom && cp.x >= 0 && cp.x < cr.right) return HTHSCROLL;
    return HTBORDER;
}

static LRESULT DefSetCursor(WindowRecord* rec, WPARAM w, LPARAM l) {
    HWND hwnd = rec->hwnd;
    // The parent is asked first, and TRUE from it ends the matter. Where parents use this default
    // too, the question climbs to the outermost window before any cursor is set.
    if ((rec->style & WS_CHILD) && rec->parent && SendMessage(rec->parent, WM_SETCURSOR, w, l)) return TRUE;
    // The parent's handler may have destroyed this window.
    if (!(rec = Lookup(hwnd))) return FALSE;
    if (short(LOWORD(l)) == HTCLIENT)
        SetCursor(rec->cls->cursor ? rec->cls->cursor : SystemCursor(IDC_ARROW));
    else
        SetCursor(SystemCursor(IDC_ARROW));
    // FALSE lets the child that asked set its own cursor over the one set here; TRUE would stop
    // it.
    return FALSE;
}

static LRESULT DefSysCommand(HWND hwnd, WPARAM w) {
    // The low four bits of the command are reserved for the system and must be masked off: 0xF063
    // still means SC_CLOSE (0xF060).
    switch (w & 0xFFF0) {
    case SC_CLOSE:
        SendMessage(hwnd, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        ShowWindow(hwnd, SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        ShowWindow(hwnd, SW_MAXIMIZE);
        break;
    case SC_RESTORE:
        ShowWindow(hwnd, SW_RESTORE);
        break;
    }
    return 0;
}

static LRESULT DefSetText(WindowRecord* rec, LPCSTR text) {
    rec->text = text ? text : "";
    if (!(rec->style & WS_CHILD) && rec->frame)
        rec->frame->setWindowTitle(QString::fromStdU16String(cp1252::ToUtf16(rec->text)));
    // WS_CAPTION consists of two bits, one of them WS_BORDER, so the test compares the whole
    // value; a child with a mere border is not repainted.
    if (rec->frame && (rec->style & WS_CAPTION) == WS_CAPTION && (rec->style & WS_CHILD))
        rec->frame->update();
    return TRUE;
}

static LRESULT DefGetText(WindowRecord* rec, WPARAM w, LPARAM l) {
    char* buffer = reinterpret_cast<char*>(l);
    // `w` is the buffer size with the terminator, and 0 would wrap in w - 1. With w = 4, "Hello"
    // is copied as "Hel" and the answer is 3.
    if (!buffer || w == 0) return 0;
    size_t n = std::min<size_t>(w - 1, rec->text.size());
    std::memcpy(buffer, rec->text.data(), n);
    buffer[n] = 0;
    return LRESULT(n);
}

static LRESULT DefNcCalcSize(WindowRecord* rec, WPARAM w, LPARAM l) {
    // A nonzero `w` means `l` points to NCCALCSIZE_PARAMS, whose first rectangle is the one to
    // shrink; otherwise `l` is a plain RECT.
    RECT* r = w ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0] : reinterpret_cast<RECT*>(l);
    if (!r) return 0;
    RECT self, frame;
    ComputeMargins(rec, &self, &frame);
    r->left += self.left + frame.left;
    r->top += self.top + frame.top;
    // Uses the left edge already moved above. With 3 pixels of margin per side, 10..110 becomes
    // 13..107, while 10..12 becomes the empty 13..13 instead of a negative width.
    r->right = std::max(r->left, r->right - self.right - frame.right);
    r->bottom = std::max(r->top, r->bottom - self.bottom - frame.bottom);
    return 0;
}

// WM_MOVE and WM_SIZE are sent from here, so a procedure that keeps WM_WINDOWPOSCHANGED from
// DefWindowProc does not get them by this path.
static LRESULT DefWindowPosChanged(HWND hwnd, const WINDOWPOS* wp) {
    if (!wp) return 0;
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return 0;
    if (!(wp->flags & SWP_NOCLIENTMOVE)) {
        POINT origin{0, 0};
        MapWindowPoints(hwnd, rec->parent, &origin, 1);
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(WORD(origin.x), WORD(origin.y)));
    }
    // The WM_MOVE handler may have destroyed the window.
    if (!(rec = Lookup(hwnd))) return 0;
    if (!(wp->flags & SWP_NOCLIENTSIZE)) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        SendMessage(hwnd, WM_SIZE, WPARAM(rec->sizeKind), MAKELPARAM(WORD(rc.right), WORD(rc.bottom)));
    }
    return 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    // `rec` is good only until a message is sent; helpers that need it after a send look it up
    // again.
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(l);
        // The name may be a resource number instead of a pointer, and must then not be read as
        // text.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) DefSetText(rec, cs->lpszName);
        return TRUE;
    }
    case WM_NCCALCSIZE:
        return DefNcCalcSize(rec, w, l);
    case WM_NCHITTEST:
        return DefHitTest(rec, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
    case WM_NCPAINT:
        // Nothing is drawn here; the flag notes that the message reached the default.
        rec->defaultNcPaint = true;
        return 0;
    case WM_SETCURSOR:
        return DefSetCursor(rec, w, l);
    case WM_SETTEXT:
        return DefSetText(rec, reinterpret_cast<LPCSTR>(l));
    case WM_GETTEXT:
        return DefGetText(rec, w, l);
    case WM_GETTEXTLENGTH:
        return LRESULT(rec->text.size());
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        return DefSysCommand(hwnd, w);
    case WM_SYSKEYDOWN:
        // Alt+F4 takes the route through WM_SYSCOMMAND and then WM_CLOSE, so the window can step
        // in at either.
        if (w == VK_F4 && !(rec->style & WS_CHILD)) SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty pair marks the window as painted; without it the area would stay invalid and
        // ask for painting again.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return EraseWithClassBrush(rec, reinterpret_cast<HDC>(w)) ? 1 : 0;
    case WM_WINDOWPOSCHANGED:
        return DefWindowPosChanged(hwnd, reinterpret_cast<const WINDOWPOS*>(l));
    case WM_SETREDRAW:
        SetRedraw(rec, w != 0);
        return 0;
    case WM_ACTIVATE:
        // The high word is nonzero for a minimized window, which gets no focus.
        if (LOWORD(w) != WA_INACTIVE && !HIWORD(w)) SetFocus(hwnd);
        return 0;
    case WM_RBUTTONUP: {
        POINT pt{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        ClientToScreen(hwnd, &pt);
        // Client coordinates become screen coordinates, so the point stays right when the message
        // is passed up to parents below. `w` keeps naming the window that was clicked.
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(WORD(pt.x), WORD(pt.y)));
        return 0;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        if ((rec->style & WS_CHILD) && rec->parent) return SendMessage(rec->parent, message, w, l);
        return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (w == HTVSCROLL || w == HTHSCROLL)
            TrackWindowScrollBar(hwnd, w == HTVSCROLL ? SB_VERT : SB_HORZ,
                                 POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
        return 0;
    case WM_MOUSEACTIVATE:
        return 1; // MA_ACTIVATE
    case WM_SHOWWINDOW:
    case WM_GETFONT:
    case WM_SETFONT:
    // 0 claims no keys, so IsDialogMessage uses Tab, arrows and letters for navigation.
    case WM_GETDLGCODE:
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return DefaultControlColor(message, reinterpret_cast<HDC>(w));
    }
    return 0;
}

// ---- Names for the trace ----------------------------------------------------------------------

const char* platform::win::MessageName(UINT message) {
    // Built on the first call. #m keeps the message's name as text because the preprocessor does
    // not expand an operand of #.
    static const std::map<UINT, const char*> names = {
#define N(m) {m, #m}
        N(WM_NULL),
        N(WM_CREATE),
        N(WM_DESTROY),
        N(WM_MOVE),
        N(WM_SIZE),
        N(WM_ACTIVATE),
        N(WM_SETFOCUS),
        N(WM_KILLFOCUS),
        N(WM_ENABLE),
        N(WM_SETREDRAW),
        N(WM_SETTEXT),
        N(WM_GETTEXT),
        N(WM_GETTEXTLENGTH),
        N(WM_PAINT),
        N(WM_CLOSE),
        N(WM_QUIT),
        N(WM_ERASEBKGND),
        N(WM_SHOWWINDOW),
        N(WM_CANCELMODE),
        N(WM_SETCURSOR),
        N(WM_MOUSEACTIVATE),
        N(WM_GETMINMAXINFO),
        N(WM_DRAWITEM),
        N(WM_MEASUREITEM),
        N(WM_DELETEITEM),
        N(WM_SETFONT),
        N(WM_GETFONT),
        N(WM_COMPAREITEM),
        N(WM_WINDOWPOSCHANGING),
        N(WM_WINDOWPOSCHANGED),
        N(WM_NOTIFY),
        N(WM_CONTEXTMENU),
        N(WM_STYLECHANGING),
        N(WM_STYLECHANGED),
        N(WM_NCCREATE),
        N(WM_NCDESTROY),
        N(WM_NCCALCSIZE),
        N(WM_NCHITTEST),
        N(WM_NCPAINT),
        N(WM_NCACTIVATE),
        N(WM_GETDLGCODE),
        N(WM_NCMOUSEMOVE),
        N(WM_NCLBUTTONDOWN),
        N(WM_NCLBUTTONUP),
        N(WM_NCLBUTTONDBLCLK),
        N(WM_NCRBUTTONDOWN),
        N(WM_NCRBUTTONUP),
        N(WM_KEYDOWN),
        N(WM_KEYUP),
        N(WM_CHAR),
        N(WM_SYSKEYDOWN),
        N(WM_SYSKEYUP),
        N(WM_SYSCHAR),
        N(WM_INITDIALOG),
        N(WM_COMMAND),
        N(WM_SYSCOMMAND),
        N(WM_TIMER),
        N(WM_HSCROLL),
        N(WM_VSCROLL),
        N(WM_INITMENUPOPUP),
        N(WM_MENUSELECT),
        N(WM_ENTERIDLE),
        N(WM_CTLCOLOREDIT),
        N(WM_CTLCOLORLISTBOX),
        N(WM_CTLCOLORBTN),
        N(WM_CTLCOLORDLG),
        N(WM_CTLCOLORSCROLLBAR),
        N(WM_CTLCOLORSTATIC),
        N(WM_MOUSEMOVE),
        N(WM_LBUTTONDOWN),
        N(WM_LBUTTONUP),
        N(WM_LBUTTONDBLCLK),
        N(WM_RBUTTONDOWN),
        N(WM_RBUTTONUP),
        N(WM_RBUTTONDBLCLK),
        N(WM_MBUTTONDOWN),
        N(WM_MBUTTONUP),
        N(WM_MOUSEWHEEL),
        N(WM_MOUSEHWHEEL),
        N(WM_PARENTNOTIFY),
        N(WM_CAPTURECHANGED),
        N(WM_MOUSEHOVER),
        N(WM_MOUSELEAVE),
        N(WM_CUT),
        N(WM_COPY),
        N(WM_PASTE),
        N(WM_CLEAR),
        N(WM_UNDO),
#undef N
    };
    auto it = names.find(message);
    if (it != names.end()) return it->second;
    // One buffer per thread: the text lasts until that thread asks for another unlisted message.
    static thread_local char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%04X", message);
    return buffer;
}
