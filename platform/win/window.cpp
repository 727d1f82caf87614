// Window records, the handle table and the class table.
//
// Creation sends, in this order: WM_NCCREATE (FALSE ends the creation), WM_NCCALCSIZE,
// WM_CREATE (-1 destroys the window and ends the creation), WM_SIZE, WM_MOVE, WM_PARENTNOTIFY
// to the parent, and for WS_VISIBLE the messages of ShowWindow (WM_SHOWWINDOW,
// WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED).
// Destruction: owned windows first; a visible window is hidden; WM_PARENTNOTIFY to the parent;
// WM_DESTROY to the window and then to its children (parents before children); WM_NCDESTROY to
// the children and then to the window (children before parents). After its WM_NCDESTROY a
// window's timers, pending cross-thread sends and modal loops end and its handle dies. A child
// that a WM_DESTROY handler destroys before its own WM_DESTROY came goes whole at that moment.
#include "platform/win/window.h"
#include "platform/win/controls/controls.h"

#include "platform/sys/codepage.h"
#include "platform/sys/lasterror.h"
#include "platform/win/qtbridge.h"

#include <QApplication>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace platform::win {
namespace {

// Handles are kHandleBase + 4 * index into the table; slots are never reused.
constexpr uintptr_t kHandleBase = 0x100000;
// Indexed by handle. Creation appends and FreeRecord puts null, both on the user-interface thread,
// so that thread reads the table without the lock.
std::vector<WindowRecord*> g_table;
// Held alone for every change of g_table and shared by IsLiveHandle, the reader for other threads.
std::shared_mutex g_tableLock;
// Windows without a parent, owned ones included, front window first: creation and SetParent insert
// at the beginning.
std::vector<HWND> g_topLevels;
// Held by pointer so that a class keeps its address while the vector grows; window records keep
// plain pointers to their class.
std::vector<std::unique_ptr<WindowClass>> g_classes;
ATOM g_nextAtom = 0xC100;
// A single hook, called by CreateWindowEx once the handle and the widgets exist and before the
// first message.
CreateHook g_createHook = nullptr;
void* g_createHookContext = nullptr;

// Turns a handle into its table index: 0x100008 gives 2. A null, too small or uneven value such as
// 0x100002 gives SIZE_MAX, which fails the callers' bounds check.
size_t IndexOf(HWND hwnd) {
    uintptr_t v = reinterpret_cast<uintptr_t>(hwnd);
    if (v < kHandleBase || (v - kHandleBase) % 4 != 0) return SIZE_MAX;
    return (v - kHandleBase) / 4;
}

bool SameName(const std::string& a, const char* b) {
    return cp1252::CompareNoCase(a, b) == 0;
}

// Resolves a class given by atom to its name. An unknown number n becomes the text "#n" in the
// caller's buffer, so the result must not outlive that buffer; a class registered under such a
// name is found by its number this way.
const char* ClassNameArg(LPCSTR name, std::string* buffer) {
    if (IS_INTRESOURCE(name)) {
        for (auto& c : g_classes)
            if (c->atom == ATOM(reinterpret_cast<uintptr_t>(name))) return c->name.c_str();
        *buffer = "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
        return buffer->c_str();
    }
    return name;
}

// The list this window stands in: its parent's children, or the top-level windows. Null when the
// parent has no record any more.
std::vector<HWND>* SiblingList(WindowRecord* rec) {
    if (rec->parent) {
        WindowRecord* p = Lookup(rec->parent);
        return p ? &p->children : nullptr;
    }
    return &g_topLevels;
}

// Finds the list through rec->parent, so it has to run before that field is changed.
void Unlink(WindowRecord* rec) {
    if (auto* list = SiblingList(rec))
        list->erase(std::remove(list->begin(), list->end(), rec->hwnd), list->end());
}

// Reports the event to the parent and on upwards, ending after the first ancestor that is not a
// child window or has WS_EX_NOPARENTNOTIFY. For a button in a panel in a dialog, both the panel
// and the dialog are told.
void SendParentNotify(WindowRecord* rec, UINT event) {
    if (!(rec->style & WS_CHILD) || (rec->exStyle & WS_EX_NOPARENTNOTIFY)) return;
    for (HWND p = rec->parent; p;) {
        WindowRecord* pr = Lookup(p);
        if (!pr) break;
        SendMessage(p, WM_PARENTNOTIFY, MAKEWPARAM(event, rec->id), reinterpret_cast<LPARAM>(rec->hwnd));
        if (!(pr->style & WS_CHILD) || (pr->exStyle & WS_EX_NOPARENTNOTIFY)) break;
        p = pr->parent;
    }
}

// Flags the whole subtree, so that DestroyWindow called on any part of it from a handler does not
// start a second full destruction.
void MarkDestroying(WindowRecord* rec) {
    rec->destroying = true;
    for (HWND c : rec->children)
        if (WindowRecord* cr = Lookup(c)) MarkDestroying(cr);
}

// Sends WM_DESTROY once per window, parent first. The record is looked up again after the message
// because the handler may have destroyed the window, and the children are copied because their
// handlers may change the list; one that has gone meanwhile is skipped.
void SendDestroy(HWND hwnd) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec || rec->destroySent) return;
    rec->destroySent = true;
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    rec = Lookup(hwnd);
    if (!rec) return;
    std::vector<HWND> kids = rec->children;
    for (HWND c : kids) SendDestroy(c);
}

// Ends all that refers to the window while its handle can still be looked up, then clears the slot
// and deletes the record. The widgets are detached first because they outlive the record: the
// root's frame is deleted only later. Nobody may use rec after this call.
void FreeRecord(WindowRecord* rec) {
    KillAllTimers(rec);
    ForgetWindowInput(rec->hwnd);
    FailPendingSends(rec->hwnd);
    EndModalLoopsOf(rec->hwnd);
    Unlink(rec);
    {
        // The lock covers just this write, so a thread in IsLiveHandle sees either the live record
        // or null.
        std::unique_lock lock(g_tableLock);
        g_table[IndexOf(rec->hwnd)] = nullptr;
    }
    if (rec->client) rec->client->Detach();
    if (rec->frame) rec->frame->Detach();
    delete rec;
}

// Works from the leaves up: each child is finished and freed before its parent gets WM_NCDESTROY.
// The flag root is true only for the window the destruction began with, whose frame widget has to
// be disposed of here.
void SendNcDestroy(HWND hwnd, bool root) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return;
    std::vector<HWND> kids = rec->children;
    for (HWND c : kids) SendNcDestroy(c, false);
    rec = Lookup(hwnd);
    if (!rec) return;
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    rec = Lookup(hwnd);
    if (!rec) return;
    // Read now, since FreeRecord deletes the record.
    FrameWidget* frame = rec->frame;
    FreeRecord(rec);
    // Children's widgets go with the root's; the root's widget may be in one of its own event
    // handlers right now, so it is deleted once control is back in the event loop.
    if (root && frame) {
        // Hidden at once, so nothing stays on the screen until the event loop deletes the widget.
        frame->hide();
        frame->deleteLater();
    }
}

// Appends the record and derives the handle from its index: the first window gets 0x100000, the
// third 0x100008. Growing the vector can move its storage, hence the exclusive lock.
HWND NewHandle(WindowRecord* rec) {
    std::unique_lock lock(g_tableLock);
    g_table.push_back(rec);
    return reinterpret_cast<HWND>(kHandleBase + 4 * (g_table.size() - 1));
}

// Keeps the toolkit from ending the event loop when the last window closes. CreateWindowEx calls
// this after its thread check, which fails without an application object, so the one run cannot be
// spent too early.
void InitApplication() {
    static bool done = false;
    if (done) return;
    done = true;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        app->setQuitOnLastWindowClosed(false);
}

} // namespace

bool IsUiThread() {
    auto* app = QCoreApplication::instance();
    // Asked on every message: the calling thread's object is looked up once per thread.
    thread_local QThread* const self = QThread::currentThread();
    return app && self == app->thread();
}

// For the user-interface thread only, as it takes no lock. The pointer holds until the window is
// destroyed, which any sent message can bring about; callers therefore look the handle up again
// after a SendMessage before they go on with the record.
WindowRecord* Lookup(HWND hwnd) {
    size_t i = IndexOf(hwnd);
    return i < g_table.size() ? g_table[i] : nullptr;
}

// The question other threads may ask. It answers yes or no and hands out no record, since the
// window can be gone as soon as the lock is released.
bool IsLiveHandle(HWND hwnd) {
    std::shared_lock lock(g_tableLock);
    size_t i = IndexOf(hwnd);
    return i < g_table.size() && g_table[i] != nullptr;
}

// This is the live list, not a copy: whoever creates, destroys or reparents windows while walking
// it must copy it first, as EnumWindows does.
const std::vector<HWND>& TopLevelWindows() {
    return g_topLevels;
}

// Takes a name in any case or an atom. The standard controls are registered before the search, so
// their names are found, and count as taken in RegisterClassEx, without a separate call.
WindowClass* FindClass(const char* name) {
    if (!name) return nullptr;
    RegisterStandardControls();
    std::string buffer;
    name = ClassNameArg(name, &buffer);
    for (auto& c : g_classes)
        if (SameName(c->name, name)) return c.get();
    return nullptr;
}

// Replaces the hook set before; null switches it off.
void SetCreateHook(CreateHook hook, void* context) {
    g_createHook = hook;
    g_createHookContext = context;
}

// The object is a bare pointer that nothing here frees; whoever set it keeps the ownership.
void* GetWindowObject(HWND hwnd) {
    WindowRecord* rec = Lookup(hwnd);
    return rec ? rec->object : nullptr;
}

void SetWindowObject(HWND hwnd, void* object) {
    if (WindowRecord* rec = Lookup(hwnd)) rec->object = object;
}

QWidget* ClientWidgetOf(HWND hwnd) {
    WindowRecord* rec = Lookup(hwnd);
    return rec ? rec->client : nullptr;
}

QWidget* FrameWidgetOf(HWND hwnd) {
    WindowRecord* rec = Lookup(hwnd);
    return rec ? rec->frame : nullptr;
}

// Climbs from any widget, such as one nested inside a control, to the nearest client or frame
// widget and gives its window; null when there is none above it.
HWND WindowOfWidget(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (auto* c = dynamic_cast<const ClientWidget*>(w)) return c->Window();
        if (auto* f = dynamic_cast<const FrameWidget*>(w)) return f->Window();
    }
    return nullptr;
}

} // namespace platform::win

using namespace platform::win;

// ---- Classes ----------------------------------------------------------------------------------

ATOM RegisterClassEx(const WNDCLASSEX* wc) {
    // A new class needs a textual name and a window procedure; an atom can only refer to a class
    // that exists.
    if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The comparison ignores case, so "Panel" is refused once "PANEL" is registered.
    if (FindClass(wc->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_unique<WindowClass>();
    c->name = wc->lpszClassName;
    c->atom = g_nextAtom++;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    // A negative size counts as 0; converted to an unsigned length it would ask for a huge block.
    c->cbWndExtra = std::max(0, wc->cbWndExtra);
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    c->extra.assign(std::max(0, wc->cbClsExtra), 0);
    g_classes.push_back(std::move(c));
    return g_classes.back()->atom;
}

ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc) return 0;
    WNDCLASSEX ex{sizeof(WNDCLASSEX), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                  wc->cbWndExtra,     wc->hInstance,    wc->hIcon,         wc->hCursor,
                  wc->hbrBackground,  wc->lpszMenuName, wc->lpszClassName, nullptr};
    return RegisterClassEx(&ex);
}

// Refuses while a live window uses the class, because its record points straight at the class
// object. The instance plays no part.
BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
    WindowClass* c = FindClass(className);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    for (WindowRecord* rec : g_table)
        if (rec && rec->cls == c) {
            SetLastError(ERROR_BUSY);
            return FALSE;
        }
    g_classes.erase(std::find_if(g_classes.begin(), g_classes.end(), [c](auto& p) { return p.get() == c; }));
    return TRUE;
}

// The name returned points into the class itself and is good only until the class is unregistered.
BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc) {
    WindowClass* c = FindClass(className);
    if (!c || !wc) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *wc = WNDCLASS{c->style, c->proc,   int(c->extra.size()), c->cbWndExtra, c->instance,
                   c->icon,  c->cursor, c->background,        nullptr,       c->name.c_str()};
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int maxChars) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec || !buffer || maxChars <= 0) return 0;
    // One place is kept for the terminating zero: "Button" with maxChars 4 gives "But" and returns
    // 3.
    int n = std::min<int>(maxChars - 1, int(rec->cls->name.size()));
    std::memcpy(buffer, rec->cls->name.data(), n);
    buffer[n] = 0;
    return n;
}

ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return 0;
    WindowClass* c = rec->cls;
    switch (index) {
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(c->cursor);
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(c->background);
    case GCL_STYLE:
        return c->style;
    case GCLP_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(c->proc);
    }
    return 0;
}

// Changes the class for all its windows and returns the old value. A new GCLP_WNDPROC reaches only
// windows created later, since each record takes its own copy of the procedure at creation. An
// unknown index changes nothing and gives 0.
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return 0;
    ULONG_PTR old = GetClassLongPtr(hwnd, index);
    WindowClass* c = rec->cls;
    switch (index) {
    case GCLP_HCURSOR:
        c->cursor = reinterpret_cast<HCURSOR>(value);
        break;
    case GCLP_HBRBACKGROUND:
        c->background = reinterpret_cast<HBRUSH>(value);
        break;
    case GCL_STYLE:
        c->style = UINT(value);
        break;
    case GCLP_WNDPROC:
        c->proc = reinterpret_cast<WNDPROC>(value);
        break;
    }
    return old;
}

// ---- Creation and destruction ---------------------------------------------------------------

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
    // Windows have widgets, which belong to the user-interface thread; this also fails when no
    // application object exists yet.
    if (!IsUiThread()) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return nullptr;
    }
    InitApplication();
    WindowClass* cls = FindClass(className);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    WindowRecord* parentRec = parent ? Lookup(parent) : nullptr;
    if ((style & WS_CHILD) && !parentRec) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // HWND_MESSAGE has no record but is let through: such a window gets neither parent nor owner
    // and joins the top-level list.
    if (parent && !parentRec && parent != HWND_MESSAGE) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto* rec = new WindowRecord;
    rec->cls = cls;
    rec->proc = cls->proc;
    // Overlapped windows always have a caption.
    if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
    // Kept without WS_VISIBLE until the ShowWindow call at the end, so the handlers of the
    // creation messages work on a hidden window. The CREATESTRUCT still carries the bit.
    rec->style = style & ~WS_VISIBLE;
    rec->exStyle = exStyle;
    rec->extra.assign(cls->cbWndExtra, 0);
    if (style & WS_CHILD) {
        rec->parent = parent;
        // For a child window the menu argument is its control id.
        rec->id = reinterpret_cast<LONG_PTR>(menuOrId);
    } else if (parentRec) {
        // The owner is the top-level window around the given one: a popup created with a button as
        // parent belongs to the dialog that holds the button.
        rec->owner = GetAncestor(parent, GA_ROOT);
    }
    // A default x replaces y too, whatever was passed for it, and a default width replaces the
    // height.
    if (x == CW_USEDEFAULT) x = y = 100;
    if (width == CW_USEDEFAULT) width = 640, height = 480;
    // Stored as edges, not as a size: x 10, y 20, width 30, height 40 gives {10, 20, 40, 60}.
    // Negative sizes become 0.
    rec->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    // The handle comes before the widgets, the lists and the first message, all of which need it.
    rec->hwnd = NewHandle(rec);
    HWND hwnd = rec->hwnd;
    CreateHostWidgets(rec);
    // Children are appended, so GetWindow and GetDlgItem meet them in the order of their creation;
    // a top-level window goes to the front.
    if (rec->parent)
        parentRec->children.push_back(hwnd);
    else
        g_topLevels.insert(g_topLevels.begin(), hwnd);

    // The structure lists height before width and y before x. It carries the values after the
    // defaults were filled in, and the class's real name even when an atom was passed.
    CREATESTRUCT cs{param,       instance,   menuOrId,          parent, height, width, y, x,
                    LONG(style), windowName, cls->name.c_str(), exStyle};
    if (g_createHook) g_createHook(hwnd, &cs, g_createHookContext);

    // A window that refuses goes through DestroyWindow like any other, so it still gets WM_DESTROY
    // and WM_NCDESTROY.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!Lookup(hwnd)) return nullptr;
    // Starts as the full window rectangle; the handler of WM_NCCALCSIZE shrinks it to the client
    // area, which is then adopted before WM_CREATE, so that handler can already rely on it.
    RECT client = rec->rect;
    SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
    if (!(rec = Lookup(hwnd))) return nullptr;
    AdoptClientRect(rec, client);
    ApplyGeometry(rec);
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!(rec = Lookup(hwnd))) return nullptr;
    rec->created = true;
    RECT rc;
    GetClientRect(hwnd, &rc);
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
    POINT origin{0, 0};
    MapWindowPoints(hwnd, rec->parent, &origin, 1);
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (!(rec = Lookup(hwnd))) return nullptr;
    SendParentNotify(rec, WM_CREATE);
    if (!(rec = Lookup(hwnd))) return nullptr;
    if (style & WS_VISIBLE) {
        // With both bits set, maximized wins.
        int cmd = (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                  : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                          : SW_SHOW;
        ShowWindow(hwnd, cmd);
    }
    // The messages of ShowWindow may have destroyed the window, so the handle is checked once
    // more.
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec || !IsUiThread()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (rec->destroying) {
        // A child whose ancestor is going but that has not had its WM_DESTROY yet goes now, on
        // its own, as a parent's WM_DESTROY handler expects of the windows it destroys.
        if (rec->destroySent || !(rec->style & WS_CHILD)) return TRUE;
        // Treated as a root of its own, so its frame widget is removed now and does not wait for
        // the ancestor's.
        SendDestroy(hwnd);
        SendNcDestroy(hwnd, true);
        return TRUE;
    }
    // Owned windows go first.
    std::vector<HWND> owned;
    // Collected first, because each DestroyWindow below takes entries out of g_topLevels.
    for (HWND t : g_topLevels)
        if (WindowRecord* tr = Lookup(t); tr && tr->owner == hwnd) owned.push_back(t);
    for (HWND o : owned) DestroyWindow(o);
    // A handler of an owned window may have destroyed this one or begun to; then the work is done
    // or in progress and counts as success. The same holds after the hiding below.
    if (!(rec = Lookup(hwnd)) || rec->destroying) return TRUE;
    if (rec->style & WS_VISIBLE)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    if (!(rec = Lookup(hwnd)) || rec->destroying) return TRUE;
    // Marked before the closing messages go out, so a DestroyWindow from one of their handlers
    // takes the short branch above.
    MarkDestroying(rec);
    SendParentNotify(rec, WM_DESTROY);
    SendDestroy(hwnd);
    SendNcDestroy(hwnd, true);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    if (IsUiThread()) return Lookup(hwnd) != nullptr;
    return IsLiveHandle(hwnd);
}

// True at any depth, but not for the window itself. The climb ends at the first window that is not
// a child, so an owned popup is no child of its owner.
BOOL IsChild(HWND parent, HWND hwnd) {
    WindowRecord* rec = Lookup(hwnd);
    while (rec && (rec->style & WS_CHILD) && rec->parent) {
        if (rec->parent == parent) return TRUE;
        rec = Lookup(rec->parent);
    }
    return FALSE;
}

// ---- Long values ------------------------------------------------------------------------------

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(rec->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(rec->cls->instance);
    case GWLP_HWNDPARENT:
        // A window without a parent reports its owner here.
        return reinterpret_cast<LONG_PTR>(rec->parent ? rec->parent : rec->owner);
    case GWLP_ID:
        return rec->id;
    case GWL_STYLE:
        return LONG(rec->style);
    case GWL_EXSTYLE:
        return LONG(rec->exStyle);
    case GWLP_USERDATA:
        return rec->userData;
    }
    // Any other index is a byte offset into the extra bytes. With 12 of them and an 8-byte
    // LONG_PTR, offset 4 still reads a full value, offset 8 only the LONG handled below, and
    // offset 12 fails.
    if (index < 0 || size_t(index) + sizeof(LONG_PTR) > rec->extra.size()) {
        // A LONG-sized slot at the end of the extra bytes.
        if (index >= 0 && size_t(index) + sizeof(LONG) <= rec->extra.size()) {
            LONG v;
            std::memcpy(&v, rec->extra.data() + index, sizeof v);
            return v;
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    LONG_PTR v;
    // Copied bytewise, since an offset need not be aligned for the type.
    std::memcpy(&v, rec->extra.data() + index, sizeof v);
    return v;
}

// Asks, stores, then reports. A WM_STYLECHANGING handler can alter styleNew, and what it leaves
// there is stored. Each message may destroy the window, so the record is looked up again after
// both.
static void ChangeStyle(WindowRecord* rec, int index, DWORD value) {
    HWND hwnd = rec->hwnd;
    STYLESTRUCT ss{index == GWL_STYLE ? rec->style : rec->exStyle, value};
    SendMessage(hwnd, WM_STYLECHANGING, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
    if (!(rec = Lookup(hwnd))) return;
    DWORD old = ss.styleOld;
    if (index == GWL_STYLE) {
        rec->style = ss.styleNew;
        // The exclusive or picks out the bits that differ, so the widget is touched only when
        // WS_DISABLED really flips.
        if ((old ^ ss.styleNew) & WS_DISABLED) SetWidgetEnabled(rec, !(ss.styleNew & WS_DISABLED));
    } else {
        rec->exStyle = ss.styleNew;
    }
    SendMessage(hwnd, WM_STYLECHANGED, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
    if (!(rec = Lookup(hwnd))) return;
    // A changed border or scroll bar takes effect at once, so that the client area never
    // disagrees with the style.
    const DWORD frameBits = index == GWL_STYLE
                                ? (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL)
                                : (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME);
    if ((old ^ ss.styleNew) & frameBits) FrameChanged(rec);
    if (rec->client) rec->client->update();
}

// Returns the previous value. As 0 can be a valid old value, a failure shows only in the last
// error.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR old = GetWindowLongPtr(hwnd, index);
    switch (index) {
    case GWLP_WNDPROC:
        // Null is ignored, so a window always keeps a procedure to call.
        if (value) rec->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_HWNDPARENT:
        // Changes only the owner, and only for a window that is not a child; moving to another
        // parent is SetParent's task.
        if (!(rec->style & WS_CHILD)) rec->owner = reinterpret_cast<HWND>(value);
        return old;
    case GWLP_ID:
        rec->id = value;
        return old;
    case GWL_STYLE:
    case GWL_EXSTYLE:
        ChangeStyle(rec, index, DWORD(value));
        return old;
    case GWLP_USERDATA:
        rec->userData = value;
        return old;
    }
    if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= rec->extra.size()) {
        std::memcpy(rec->extra.data() + index, &value, sizeof value);
    } else if (index >= 0 && size_t(index) + sizeof(LONG) <= rec->extra.size()) {
        // In a slot at the end with room for just a LONG, the upper part of the value is dropped;
        // GetWindowLongPtr reads it back the same way.
        LONG v = LONG(value);
        std::memcpy(rec->extra.data() + index, &v, sizeof v);
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return old;
}

LONG GetWindowLong(HWND hwnd, int index) {
    return LONG(GetWindowLongPtr(hwnd, index));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    // A style with its top bit set, such as WS_POPUP, is negative as a LONG. Going through DWORD
    // keeps the sign from spreading into the upper half.
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return LONG(SetWindowLongPtr(hwnd, index, LONG_PTR(DWORD(value))));
    return LONG(SetWindowLongPtr(hwnd, index, value));
}

// ---- Text -------------------------------------------------------------------------------------

int GetWindowText(HWND hwnd, LPSTR buffer, int maxChars) {
    if (!buffer || maxChars <= 0) return 0;
    // Terminated before the handle is checked, so a caller with a dead window reads an empty
    // string and not old buffer contents.
    buffer[0] = 0;
    if (!Lookup(hwnd)) return 0;
    // The text is asked of the window procedure, so a control can answer with its own.
    return int(SendMessage(hwnd, WM_GETTEXT, WPARAM(maxChars), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    if (!Lookup(hwnd)) return 0;
    return int(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    if (!Lookup(hwnd)) return FALSE;
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

// ---- Relations --------------------------------------------------------------------------------

HWND GetParent(HWND hwnd) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return nullptr;
    // The style decides, not the parent field: a window without WS_CHILD answers with its owner.
    return (rec->style & WS_CHILD) ? rec->parent : rec->owner;
}

HWND SetParent(HWND hwnd, HWND newParent) {
    WindowRecord* rec = Lookup(hwnd);
    WindowRecord* np = newParent ? Lookup(newParent) : nullptr;
    if (!rec || (newParent && !np)) return nullptr;
    // Climbs from the new parent through parents and owners. Meeting the window itself would close
    // a ring, in which the walks up the tree would never end.
    for (HWND p = newParent; p; p = GetParent(p))
        if (p == hwnd) return nullptr;
    HWND old = rec->parent;
    // Taken out of the old list while rec->parent still names it.
    Unlink(rec);
    rec->parent = newParent;
    if (np) {
        // Goes in front of its new siblings, unlike a newly created child, which goes to the end.
        // The style bits follow the move, since GetParent and IsChild go by them.
        np->children.insert(np->children.begin(), hwnd);
        rec->style = (rec->style & ~WS_POPUP) | WS_CHILD;
    } else {
        g_topLevels.insert(g_topLevels.begin(), hwnd);
        rec->style &= ~WS_CHILD;
    }
    ReparentHostWidgets(rec);
    return old;
}

// GA_ROOT climbs parents only, GA_ROOTOWNER owners as well: for a button in a dialog owned by the
// main window, the first gives the dialog and the second the main window.
HWND GetAncestor(HWND hwnd, UINT flags) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) return nullptr;
    switch (flags) {
    case GA_PARENT:
        return rec->parent;
    case GA_ROOT:
        while (rec->parent) rec = Lookup(rec->parent);
        return rec->hwnd;
    case GA_ROOTOWNER: {
        HWND h = hwnd;
        for (HWND p; (p = GetParent(h));) h = p;
        return h;
    }
    }
    return nullptr;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Child and owner come from the record itself; the relations below depend on the position in
    // the sibling list, where front to back is first to last.
    if (relation == GW_CHILD) return rec->children.empty() ? nullptr : rec->children.front();
    if (relation == GW_OWNER) return rec->owner;
    std::vector<HWND>* list = SiblingList(rec);
    if (!list || list->empty()) return nullptr;
    auto it = std::find(list->begin(), list->end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST:
        return list->front();
    case GW_HWNDLAST:
        return list->back();
    case GW_HWNDNEXT:
        return (it == list->end() || it + 1 == list->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return (it == list->end() || it == list->begin()) ? nullptr : *(it - 1);
    case GW_ENABLEDPOPUP:
        // The frontmost visible and enabled window owned by this one, or null when there is none.
        for (HWND t : g_topLevels)
            if (WindowRecord* tr = Lookup(t);
                tr && tr->owner == hwnd && (tr->style & WS_VISIBLE) && !(tr->style & WS_DISABLED))
                return t;
        return nullptr;
    }
    return nullptr;
}

HWND GetTopWindow(HWND hwnd) {
    if (!hwnd) return g_topLevels.empty() ? nullptr : g_topLevels.front();
    return GetWindow(hwnd, GW_CHILD);
}

// The desktop is the null handle, which GetTopWindow and EnumChildWindows take to mean the
// top-level windows.
HWND GetDesktopWindow() {
    return nullptr;
}

// Searches direct children only and gives the first match when an id occurs twice.
HWND GetDlgItem(HWND dialog, int id) {
    WindowRecord* rec = Lookup(dialog);
    if (!rec) return nullptr;
    for (HWND c : rec->children)
        if (WindowRecord* cr = Lookup(c); cr && int(cr->id) == id) return c;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    WindowRecord* rec = Lookup(hwnd);
    return rec ? int(rec->id) : 0;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
    if (!proc) return FALSE;
    // A copy, since the callback may create or destroy windows. Those destroyed meanwhile are
    // skipped, new ones are not visited.
    std::vector<HWND> list = g_topLevels;
    for (HWND h : list)
        if (Lookup(h) && !proc(h, param)) return FALSE;
    return TRUE;
}

// Visits each child and then its descendants before the next sibling. False means that the
// callback asked to stop, and it is passed up through every level; a parent that is gone counts as
// finished.
static bool EnumChildren(HWND parent, WNDENUMPROC proc, LPARAM param) {
    WindowRecord* rec = Lookup(parent);
    if (!rec) return true;
    std::vector<HWND> kids = rec->children;
    for (HWND c : kids) {
        if (!Lookup(c)) continue;
        if (!proc(c, param)) return false;
        if (!EnumChildren(c, proc, param)) return false;
    }
    return true;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
    if (!proc) return FALSE;
    if (!parent) return EnumWindows(proc, param);
    return EnumChildren(parent, proc, param) ? TRUE : FALSE;
}

// Gives the frontmost match; a null argument matches everything. The class name is compared
// without case, the title exactly and against the stored text, so no message is sent.
HWND FindWindow(LPCSTR className, LPCSTR windowName) {
    for (HWND h : g_topLevels) {
        WindowRecord* rec = Lookup(h);
        if (!rec) continue;
        if (className && !SameName(rec->cls->name, className)) continue;
        if (windowName && rec->text != windowName) continue;
        return h;
    }
    return nullptr;
}

// ---- Properties -------------------------------------------------------------------------------

static std::string PropKey(LPCSTR name) {
    // A number n becomes "#n", so the atom 5 and the text "#5" name the same property.
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
    return name;
}

// Names are compared without case, and setting an existing one replaces its data, so a name occurs
// at most once per window.
BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec || !name) return FALSE;
    std::string key = PropKey(name);
    for (auto& p : rec->props)
        if (SameName(p.first, key.c_str())) {
            p.second = data;
            return TRUE;
        }
    rec->props.emplace_back(key, data);
    return TRUE;
}

// Null means either that the property is missing or that null was stored.
HANDLE GetProp(HWND hwnd, LPCSTR name) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec || !name) return nullptr;
    std::string key = PropKey(name);
    for (auto& p : rec->props)
        if (SameName(p.first, key.c_str())) return p.second;
    return nullptr;
}

// Takes the entry off the window and returns its data, which is not freed here: releasing it is up
// to the caller.
HANDLE RemoveProp(HWND hwnd, LPCSTR name) {
    WindowRecord* rec = Lookup(hwnd);
    if (!rec || !name) return nullptr;
    std::string key = PropKey(name);
    for (auto it = rec->props.begin(); it != rec->props.end(); ++it)
        if (SameName(it->first, key.c_str())) {
            HANDLE h = it->second;
            rec->props.erase(it);
            return h;
        }
    return nullptr;
}
