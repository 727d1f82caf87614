/*
 * Ties window handles to CWnd objects and carries messages to their message maps. A window enters
 * through CreateEx, where the create hook attaches the object, or through SubclassWindow; both
 * install AfxWndProc and keep the former procedure in m_pfnSuper. AfxWndProc stores the message in
 * a thread-local slot and calls WindowProc, which tries OnWndMsg and then the former procedure.
 * Default() and the reflection to child controls read that slot, not their caller's arguments.
 * WM_NCDESTROY ends the tie in FinishNcDestroy. The rest covers data exchange, modal loops, window
 * wrappers and command states.
 */
#include "platform/mfc/cwnd.h"

#include "platform/mfc/cdataexchange.h"
#include "platform/mfc/cwinapp.h"
#include "platform/mfc/exceptions.h"
#include "platform/win/monitor.h"
#include "platform/win/window.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

// The message being handled by AfxWndProc (innermost first), for Default().
thread_local MSG t_lastMsg{};
// The kind of the latest control colour message, as its distance from WM_CTLCOLORMSGBOX:
// WM_CTLCOLORSTATIC gives 0x138 - 0x132 = 6.
thread_local UINT t_ctlColorType = 0;
// The object CreateEx is creating; the create hook attaches it before the first message.
thread_local CWnd* t_creating = nullptr;
// The window whose UpdateData runs: control notifications to it are held back meanwhile.
thread_local HWND t_lockoutNotify = nullptr;
// Owns the objects that FromHandle makes for windows without a permanent one. An entry goes when
// Attach gives its window a permanent object or when DeleteTempMap empties the map.
std::unordered_map<HWND, CWnd*> g_tempMap;

// With an application object the decision is left to its PreTranslateMessage; without one the tree
// walk runs directly, up to the root window.
bool PreTranslateThroughObjects(MSG* msg) {
    if (CWinApp* app = AfxGetApp()) return app->PreTranslateMessage(msg);
    if (!msg->hwnd) return false;
    return CWnd::WalkPreTranslateTree(GetAncestor(msg->hwnd, GA_ROOT), msg);
}

// Called from each place that first ties an object to a window; the flag makes the later calls
// return at once.
void InstallHooks() {
    static bool done = false;
    if (done) return;
    done = true;
    platform::win::SetPreTranslateHook(PreTranslateThroughObjects);
    platform::win::SetCreateHook(AfxCreateHook, nullptr);
}

// Messages a parent receives on behalf of a control, apart from WM_COMMAND and WM_NOTIFY, which
// have their own branches in OnWndMsg.
bool IsReflectable(UINT m) {
    return m == WM_DRAWITEM || m == WM_MEASUREITEM || m == WM_DELETEITEM || m == WM_COMPAREITEM ||
           m == WM_HSCROLL || m == WM_VSCROLL || (m >= WM_CTLCOLORMSGBOX && m <= WM_CTLCOLORSTATIC);
}

// The control a parent message is about.
HWND ControlOf(HWND parent, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_DRAWITEM:
        return reinterpret_cast<DRAWITEMSTRUCT*>(l)->CtlType == ODT_MENU
                   ? nullptr
                   : reinterpret_cast<DRAWITEMSTRUCT*>(l)->hwndItem;
    // MEASUREITEMSTRUCT holds no window handle, so the control is found by the id in wParam. A
    // menu item has no control and gives null.
    case WM_MEASUREITEM:
        return reinterpret_cast<MEASUREITEMSTRUCT*>(l)->CtlType == ODT_MENU ? nullptr
                                                                            : GetDlgItem(parent, int(w));
    case WM_DELETEITEM:
        return reinterpret_cast<DELETEITEMSTRUCT*>(l)->hwndItem;
    case WM_COMPAREITEM:
        return reinterpret_cast<COMPAREITEMSTRUCT*>(l)->hwndItem;
    }
    // Scroll and colour messages carry the control's handle in lParam. It is null for the window's
    // own scroll bars, and OnWndMsg then reflects nothing.
    return reinterpret_cast<HWND>(l);
}

} // namespace

void AfxCreateHook(HWND hwnd, const CREATESTRUCT*, void*) {
    CWnd* w = t_creating;
    if (!w) return;
    // Cleared before the object is attached, so that a child window created while the new one
    // handles its first messages does not take the same object.
    t_creating = nullptr;
    w->Attach(hwnd);
    WNDPROC old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(hwnd, GWLP_WNDPROC, LONG_PTR(AfxWndProc)));
    // AfxWndProc must not become its own former procedure: DefWindowProc would then call back into
    // it without end.
    if (old != AfxWndProc) w->m_pfnSuper = old;
}

// For a window that another function creates: call this, create the window, then call
// AfxUnhookWindowCreate.
void AfxHookWindowCreate(CWnd* pWnd) {
    InstallHooks();
    t_creating = pWnd;
}

// TRUE when the create hook has taken the object, that is, when a window was begun for it. The
// slot is cleared in either case, so a failed creation leaves nothing behind for the next window.
BOOL AfxUnhookWindowCreate() {
    bool attached = t_creating == nullptr;
    t_creating = nullptr;
    return attached;
}

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* w = CWnd::FromHandlePermanent(hwnd);
    // A window whose object was detached can still have this procedure; it then gets the system's
    // default handling.
    if (!w) return ::DefWindowProc(hwnd, message, wParam, lParam);
    // A handler that sends a message re-enters this function. The outer message is put back on the
    // way out, also when an exception leaves WindowProc; otherwise a Default() after a nested
    // SendMessage would repeat the inner message.
    MSG saved = t_lastMsg;
    t_lastMsg = MSG{hwnd, message, wParam, lParam, GetMessageTime(), {}};
    struct Restore {
        MSG saved;
        ~Restore() { t_lastMsg = saved; }
    } restore{saved};
    LRESULT r = w->WindowProc(message, wParam, lParam);
    // Covers a WM_NCDESTROY handler that did not reach CWnd::OnNcDestroy. The lookup has to come
    // first: the object may have deleted itself in PostNcDestroy, but Detach had cleared the entry
    // by then, so w is compared and not dereferenced.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hwnd) == w) w->FinishNcDestroy();
    return r;
}

// Gives one class name for each combination of style, cursor, brush and icon, and registers the
// class on first use. CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW is 8 + 2 + 1 = 0xb, so such a name
// begins with "Afx:b:".
LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
    static std::unordered_map<std::string, std::string> names;
    char key[128];
    std::snprintf(key, sizeof key, "Afx:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
                  static_cast<void*>(background), static_cast<void*>(icon));
    auto it = names.find(key);
    if (it != names.end()) return it->second.c_str();
    // unordered_map keeps its elements in place when it grows, so the c_str() pointers handed out
    // earlier stay valid.
    std::string& name = names[key];
    name = key;
    WNDCLASS wc{};
    wc.style = classStyle;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = name.c_str();
    RegisterClass(&wc);
    return name.c_str();
}

// ---- Handles and objects ----------------------------------------------------------------------

HWND AfxSafeHwnd(const CWnd* wnd) {
    return wnd ? wnd->m_hWnd : nullptr;
}

CWnd::~CWnd() {
    // A temporary object is not the registered one and leaves the window alone. Virtual calls made
    // during this destruction reach CWnd's versions, because the derived part of the object is
    // already gone.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        // Destroying the window first keeps the handle from pointing at a dead object.
        ::DestroyWindow(m_hWnd);
        // Still set if WM_NCDESTROY did not get as far as FinishNcDestroy; the handle must not
        // keep pointing at freed memory.
        if (m_hWnd) Detach();
    }
}

// Finds an object tied by Attach, or null; temporary objects are neither made nor returned.
CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    return static_cast<CWnd*>(platform::win::GetWindowObject(hwnd));
}

// Null for anything that is not a window, otherwise the permanent object or a temporary one. A
// temporary object lasts until DeleteTempMap, which CWinApp::OnIdle calls in round 1, so keep the
// handle across messages, not this pointer.
CWnd* CWnd::FromHandle(HWND hwnd) {
    if (!hwnd || !::IsWindow(hwnd)) return nullptr;
    if (CWnd* w = FromHandlePermanent(hwnd)) return w;
    CWnd*& temp = g_tempMap[hwnd];
    if (!temp) {
        temp = new CWnd;
        temp->m_hWnd = hwnd;
    }
    return temp;
}

void CWnd::DeleteTempMap() {
    // The objects are taken out of the global map first, so a FromHandle call made while they are
    // deleted would start a new entry and not disturb this loop.
    auto map = std::move(g_tempMap);
    g_tempMap.clear();
    for (auto& [h, w] : map) {
        w->m_hWnd = nullptr; // a temporary object never owned its window
        delete w;
    }
}

BOOL CWnd::Attach(HWND hwnd) {
    // Keeps the tie one to one: a null or dead handle, an object that already has a window, or a
    // window that already has an object is refused and nothing changes.
    if (!hwnd || m_hWnd || !::IsWindow(hwnd) || FromHandlePermanent(hwnd)) return FALSE;
    InstallHooks();
    m_hWnd = hwnd;
    platform::win::SetWindowObject(hwnd, this);
    auto it = g_tempMap.find(hwnd);
    // The temporary object for this window is now superfluous. Pointers to it from an earlier
    // FromHandle dangle after this.
    if (it != g_tempMap.end()) {
        it->second->m_hWnd = nullptr;
        delete it->second;
        g_tempMap.erase(it);
    }
    return TRUE;
}

// Unties the object without destroying the window and returns the handle to the caller. The window
// procedure stays as it is; UnsubclassWindow also restores that.
HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h && FromHandlePermanent(h) == this) platform::win::SetWindowObject(h, nullptr);
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (!Attach(hwnd)) return FALSE;
    // Here m_hWnd is already valid, but messages still go to the old procedure, so an override can
    // query the window in its original state.
    PreSubclassWindow();
    WNDPROC old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(hwnd, GWLP_WNDPROC, LONG_PTR(AfxWndProc)));
    if (old != AfxWndProc) m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    // FALSE without a parent object, when the parent has no control with this id, or when
    // SubclassWindow refuses the control.
    if (!pParent) return FALSE;
    HWND control = ::GetDlgItem(pParent->m_hWnd, int(nID));
    return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    // Must come before Detach, which clears the handle needed here.
    if (m_pfnSuper) SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, LONG_PTR(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

void CWnd::FinishNcDestroy() {
    // A second call finds the handle cleared and does nothing, so PostNcDestroy runs once for a
    // window.
    if (!m_hWnd) return;
    Detach();
    m_pfnSuper = nullptr;
    // The last step, because an override may delete the object here.
    PostNcDestroy();
}

void CWnd::PostNcDestroy() {}
void CWnd::PreSubclassWindow() {}

// ---- Creation ---------------------------------------------------------------------------------

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // A creation that names no class gets one that repaints on every size change and reports
    // double clicks. An override may change any field of cs, since CreateEx creates the window
    // from cs and not from its own arguments.
    if (!cs.lpszClass) cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                    int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    // An object holds one window at a time; a second creation is refused before anything is
    // touched.
    if (m_hWnd) return FALSE;
    // CREATESTRUCT declares its members in this order, with the height before the width and y
    // before x.
    CREATESTRUCT cs{lpParam, nullptr, nIDorHMenu,    hWndParent,     nHeight,       nWidth,
                    y,       x,       LONG(dwStyle), lpszWindowName, lpszClassName, dwExStyle};
    if (!PreCreateWindow(cs)) {
        // An object that deletes itself in PostNcDestroy is freed on this path too, so the caller
        // must not use it after the FALSE.
        PostNcDestroy();
        return FALSE;
    }
    InstallHooks();
    // Set after PreCreateWindow, so that a window created inside that override cannot take this
    // object.
    t_creating = this;
    HWND hwnd = CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, DWORD(cs.style), cs.x, cs.y, cs.cx,
                               cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // If creation failed before the hook ran, the slot is still filled, and the next window of
    // this thread would be attached to this object.
    t_creating = nullptr;
    if (!hwnd) {
        // A window that was begun and destroyed again has already run PostNcDestroy.
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    // Corners become a size: left 10 and right 110 give a width of 100. The control id goes in the
    // menu argument, where Windows expects it for a child window.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(),
                    reinterpret_cast<HMENU>(uintptr_t(nID)), lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    // WS_CHILD is added whatever the caller passes, and pContext reaches the window as
    // lpCreateParams.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

// ---- Message handling -------------------------------------------------------------------------

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // FALSE from OnWndMsg means that nobody handled the message, so the default procedure supplies
    // the result.
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A subclassed control keeps the behaviour of its original class this way.
    if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Repeats the message as AfxWndProc received it. A handler that wants other parameters to take
// effect must call DefWindowProc with them.
LRESULT CWnd::Default() {
    const MSG& m = t_lastMsg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

// Points at the live slot, whose content changes during nested messages; copy it to keep it.
const MSG* CWnd::GetCurrentMessage() {
    return &t_lastMsg;
}

UINT CWnd::CtlColorType() {
    return t_ctlColorType;
}

// Commands and notifications take their own routes. Other messages try the message map, then the
// owner-drawn menus, then the control concerned, and the first taker ends the search.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        // A control's notification goes to the control first (reflection), before any
        // override of OnCommand can take it: a self-drawn check box toggles in its reflected
        // click, whatever the dialog does with the command afterwards.
        const HWND control = reinterpret_cast<HWND>(lParam);
        // While UpdateData runs for this window, notifications from its controls count as handled
        // and run nothing, so filling an edit field does not start its change handler.
        if (control && control != m_hWnd && (t_lockoutNotify == m_hWnd || ReflectLastMsg(control))) {
            if (pResult) *pResult = 1;
            return TRUE;
        }
        if (!OnCommand(wParam, lParam)) return FALSE;
        if (pResult) *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        if (!OnNotify(wParam, lParam, &result)) return FALSE;
        if (pResult) *pResult = result;
        return TRUE;
    }
    // One WM_CTLCOLOR entry serves the seven colour messages 0x132 to 0x138. The call still
    // carries the original number, and the kind is left for CtlColorType().
    UINT lookup = message;
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        lookup = WM_CTLCOLOR;
        t_ctlColorType = message - WM_CTLCOLORMSGBOX;
    }
    if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(lookup)) {
        AfxCall call{message, wParam, lParam, 0, nullptr};
        result = e->pfn(this, call);
        if (pResult) *pResult = result;
        return TRUE;
    }
    // Owner-drawn menu items go to their menu object.
    if ((message == WM_DRAWITEM || message == WM_MEASUREITEM) && AfxOwnerDrawMenu(message, lParam)) {
        if (pResult) *pResult = TRUE;
        return TRUE;
    }
    // Without a handler of its own the parent hands owner drawing, colours and scrolling to the
    // control they concern.
    if (IsReflectable(message)) {
        HWND control = ControlOf(m_hWnd, message, wParam, lParam);
        if (control && control != m_hWnd && ReflectLastMsg(control, &result)) {
            if (pResult) *pResult = result;
            return TRUE;
        }
    }
    return FALSE;
}

// A null lParam marks a menu or accelerator command; otherwise it is the control's handle and the
// high word of wParam is the notification code.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT nID = LOWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (control) {
        // The control had its turn in OnWndMsg (reflection) before any OnCommand ran.
        if (t_lockoutNotify == m_hWnd) return TRUE;
    } else {
        // A menu or accelerator command runs only while its command is enabled.
        struct TestCmdUI : CCmdUI {
            BOOL enabled = TRUE;
            void Enable(BOOL on) override {
                enabled = on;
                m_bEnableChanged = TRUE;
            }
            void SetCheck(int) override {}
            void SetRadio(BOOL) override {}
            void SetText(LPCTSTR) override {}
        } state;
        // The probe starts out enabled, so a command without an update handler runs. Its setters
        // touch no menu or control; Enable just records the answer.
        state.m_nID = nID;
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        // TRUE reports the disabled command as handled, so that nothing further is tried with it.
        if (!state.enabled) return TRUE;
        // The high word is 0 from a menu and 1 from an accelerator; both become CN_COMMAND, so one
        // handler serves both.
        nCode = CN_COMMAND;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    auto* nmh = reinterpret_cast<NMHDR*>(lParam);
    if (!nmh) return FALSE;
    // The control gets the first chance, and the parent's map is asked when it declines.
    if (nmh->hwndFrom && nmh->hwndFrom != m_hWnd && ReflectLastMsg(nmh->hwndFrom, pResult)) return TRUE;
    AFX_NOTIFY notify{pResult, nmh};
    // The notification code goes in the low word and WM_NOTIFY in the high word: NM_CLICK (-2)
    // becomes 0xFFFE and the sum 0x004EFFFE. This keeps it apart from WM_COMMAND codes with the
    // same number.
    return OnCmdMsg(UINT(nmh->idFrom), int(MAKELONG(WORD(nmh->code), WM_NOTIFY)), &notify, nullptr);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
    // A control without a permanent object cannot take a reflected message, and the parent carries
    // on as if it had declined.
    CWnd* child = FromHandlePermanent(hWndChild);
    return child ? child->SendChildNotifyLastMsg(pResult) : FALSE;
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
    // Runs on the child but reads the message its parent is handling, so it is valid just while
    // that message is the current one.
    const MSG& m = t_lastMsg;
    return OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

// The point where a control class can take a reflected message itself, before its message map is
// searched.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = 0;
    switch (message) {
    case WM_COMMAND: {
        int code = HIWORD(wParam);
        // Reflected commands are looked up under id 0, since the control handles its own
        // notification whatever id the dialog gave it.
        if (!OnCmdMsg(0, int(MAKELONG(WORD(code), WM_REFLECT_BASE + WM_COMMAND)), nullptr, nullptr))
            return FALSE;
        if (pResult) *pResult = 1;
        return TRUE;
    }
    case WM_NOTIFY: {
        auto* nmh = reinterpret_cast<NMHDR*>(lParam);
        // The handler writes its result through this pointer, so a caller that wants none gets a
        // local variable in its place.
        AFX_NOTIFY notify{pResult ? pResult : &result, nmh};
        return OnCmdMsg(0, int(MAKELONG(WORD(nmh->code), WM_REFLECT_BASE + WM_NOTIFY)), &notify, nullptr);
    }
    }
    UINT reflected = message;
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        t_ctlColorType = message - WM_CTLCOLORMSGBOX;
        reflected = WM_CTLCOLOR;
    }
    // The offset separates a message reflected by the parent from the same message sent to the
    // control itself, WM_HSCROLL for example.
    if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_REFLECT_BASE + reflected)) {
        AfxCall call{WM_REFLECT_BASE + reflected, wParam, lParam, 0, nullptr};
        result = e->pfn(this, call);
        if (pResult) *pResult = result;
        return TRUE;
    }
    return FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

// Offers the message to the target window first and then to each parent, hWndStop included.
// Windows without a permanent object are passed over, and the first TRUE ends the walk.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        if (CWnd* w = FromHandlePermanent(h); w && w->PreTranslateMessage(pMsg)) return TRUE;
        if (h == hWndStop) break;
        // GetParent returns the owner of a popup, so without this test the walk would go on from a
        // dialog into the window that owns it.
        if (!(::GetWindowLong(h, GWL_STYLE) & WS_CHILD)) break;
    }
    return FALSE;
}

// ---- Dialog data exchange ---------------------------------------------------------------------

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    // Remembers the window locked before, so a nested UpdateData for another window gives the
    // outer lock back. It must be constructed before the assignment that follows, and its
    // destructor also runs when an exception passes through.
    struct Lockout {
        HWND outer = t_lockoutNotify;
        ~Lockout() { t_lockoutNotify = outer; }
    } lockout;
    t_lockoutNotify = m_hWnd;
    BOOL ok = FALSE;
    try {
        // An exception ends the exchange at the failing field; values already transferred stay,
        // and the caller sees FALSE.
        DoDataExchange(&dx);
        ok = TRUE;
    } catch (CUserException* e) {
        e->Delete(); // the user has been told already
    } catch (CException* e) {
        char text[256] = "";
        e->GetErrorMessage(text, sizeof text);
        std::fprintf(stderr, "zulauf: data exchange of window %p failed: %s\n", static_cast<void*>(m_hWnd),
                     *text ? text : "class library exception");
        e->Delete();
    }
    return ok;
}

// ---- Modal loops ------------------------------------------------------------------------------

BOOL CWnd::ContinueModal() {
    return m_bInModal;
}

void CWnd::EndModalLoop(int nResult) {
    // Stored before the platform loop is told to end, because RunModalLoop prefers this value to
    // the one the loop returns.
    m_nModalResult = nResult;
    m_bInModal = FALSE;
    platform::win::EndModalLoop(m_hWnd, nResult);
}

int CWnd::RunModalLoop(DWORD) {
    m_bInModal = TRUE;
    // -1 stands for "no result yet". If it is still there after the loop, the loop's own return
    // value is used: EndModalLoop(7) gives 7, while EndModalLoop(-1) falls back to the loop's
    // value.
    m_nModalResult = -1;
    INT_PTR r = platform::win::RunModalLoop(m_hWnd);
    m_bInModal = FALSE;
    return m_nModalResult != -1 ? m_nModalResult : int(r);
}

// ---- Wrappers ---------------------------------------------------------------------------------

BOOL CWnd::ModifyStyle(HWND hwnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD style = DWORD(::GetWindowLong(hwnd, GWL_STYLE));
    // Removal comes first, so a bit named in both masks ends up set: style 0110 with remove 0010
    // and add 1010 gives 1110.
    DWORD changed = (style & ~dwRemove) | dwAdd;
    if (changed == style) return FALSE;
    ::SetWindowLong(hwnd, GWL_STYLE, LONG(changed));
    // Nonzero flags, such as SWP_FRAMECHANGED, make the window apply the new style without moving,
    // resizing or activating it.
    if (nFlags)
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(HWND hwnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD style = DWORD(::GetWindowLong(hwnd, GWL_EXSTYLE));
    DWORD changed = (style & ~dwRemove) | dwAdd;
    // FALSE means that the style already was as wanted, not that the call failed.
    if (changed == style) return FALSE;
    ::SetWindowLong(hwnd, GWL_EXSTYLE, LONG(changed));
    if (nFlags)
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}

CWnd* CWnd::GetTopLevelParent() const {
    // GA_ROOT follows parents but not owners, so for a control in a dialog this is the dialog, not
    // the window behind it. The result may be a temporary object.
    return FromHandle(GetAncestor(m_hWnd, GA_ROOT));
}

CWnd* CWnd::GetDescendantWindow(int nID) const {
    // A direct child with the id wins over a deeper one; after that the subtrees are searched in
    // z-order. The result may be a temporary object.
    if (HWND h = ::GetDlgItem(m_hWnd, nID)) return FromHandle(h);
    for (HWND c = ::GetTopWindow(m_hWnd); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        CWnd* w = FromHandle(c);
        if (CWnd* found = w ? w->GetDescendantWindow(nID) : nullptr) return found;
    }
    return nullptr;
}

void CWnd::GetWindowText(CString& rString) const {
    int n = ::GetWindowTextLength(m_hWnd);
    char* buffer = rString.GetBuffer(n + 1);
    int got = ::GetWindowText(m_hWnd, buffer, n + 1);
    // The count really copied can be smaller than the length asked for beforehand, so the string
    // takes got and not n.
    rString.ReleaseBuffer(got);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
    // Emptied first, so a missing control gives an empty text and 0 instead of the caller's old
    // content.
    rString.Empty();
    if (CWnd* item = GetDlgItem(nID)) item->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
    // The longest text is -2147483648, 11 characters and the NUL.
    char text[16];
    // 0xFFFFFFFF is written as -1 when signed and as 4294967295 when unsigned.
    std::snprintf(text, sizeof text, bSigned ? "%d" : "%u", bSigned ? int(nValue) : nValue);
    SetDlgItemText(nID, text);
}

// Blanks around the number are allowed, other characters after it are not. On an empty, malformed
// or out-of-range text the result is 0, which just lpTrans can tell from an entered 0.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
    CString text;
    GetDlgItemText(nID, text);
    text.Trim();
    const char* s = text;
    char* end = nullptr;
    // strtoull accepts a minus sign and wraps: "-5" becomes 2^64 - 5, which is -5 again in v, so
    // the unsigned range check below rejects it.
    long long v = bSigned ? std::strtoll(s, &end, 10) : std::strtoull(s, &end, 10);
    // end == s means that no digit was read; a character left at end means trailing text such as
    // in "12a".
    bool ok = end && end != s && *end == 0;
    if (ok && bSigned && (v < INT32_MIN || v > INT32_MAX)) ok = false;
    if (ok && !bSigned && (v < 0 || v > UINT32_MAX)) ok = false;
    if (lpTrans) *lpTrans = ok ? TRUE : FALSE;
    return ok ? UINT(v) : 0;
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) {
    ::SendMessage(::GetDlgItem(m_hWnd, nIDButton), BM_SETCHECK, nCheck, 0);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const {
    return UINT(::SendMessage(::GetDlgItem(m_hWnd, nIDButton), BM_GETCHECK, 0, 0));
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(::GetDlgItem(m_hWnd, nID), message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
    for (HWND c = ::GetTopWindow(m_hWnd); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            if (CWnd* w = FromHandlePermanent(c)) w->WindowProc(message, wParam, lParam);
        } else {
            ::SendMessage(c, message, wParam, lParam);
        }
        // The message may have destroyed the child. A child without a permanent object is still
        // entered here, because permanent objects can sit below it.
        if (bDeep && ::IsWindow(c))
            if (CWnd* w = FromHandle(c))
                w->SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    HWND after = pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr;
    // The class library's &wndTop/&wndBottom arrive as the special handles themselves.
    intptr_t special = reinterpret_cast<intptr_t>(pWndInsertAfter);
    if (special >= -2 && special <= 1) after = reinterpret_cast<HWND>(special);
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, nFlags);
}

void CWnd::ClientToScreen(LPRECT lpRect) const {
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(lpRect), 2);
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(lpRect), 2);
}

// A child is centred within its owner's client area, any other window by the platform's own
// centring call.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    HWND owner = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetParent(m_hWnd);
    if (!(GetStyle() & WS_CHILD) || !owner) {
        // A popup stays centred on its owner as the user sees it (the window layer follows it).
        ::CenterWindowOver(m_hWnd, owner);
        return;
    }
    // Just the size of mine is used, so it does not matter that it is in screen coordinates. A
    // width of 100 in an area of 300 gives x = 100; a window larger than the area gets a negative
    // offset.
    CRect mine, area;
    GetWindowRect(&mine);
    ::GetClientRect(owner, &area);
    ::SetWindowPos(m_hWnd, nullptr, area.left + (area.Width() - mine.Width()) / 2,
                   area.top + (area.Height() - mine.Height()) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Default handlers -------------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) {
    // The plain handlers from here on ignore their arguments and repeat the stored message, so an
    // override that passes changed arguments to its base class changes nothing. A result of -1
    // makes the creation fail.
    return int(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnNcDestroy() {
    // Has to come first: the former procedure needs m_hWnd and m_pfnSuper, and FinishNcDestroy
    // clears both. Nothing may touch the object after that, since PostNcDestroy may have deleted
    // it.
    Default();
    FinishNcDestroy();
}
void CWnd::OnPaint() {
    Default();
}
void CWnd::OnNcPaint() {
    Default();
}
// The system's default for WM_CLOSE destroys the window, so an override keeps it open by not
// calling this.
void CWnd::OnClose() {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return BOOL(Default());
}
void CWnd::OnMouseLeave() {
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return BOOL(Default());
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
// A derived class with its own WM_DRAWITEM entry stops the search in OnWndMsg before menus and
// reflection are tried. Calling this base version makes up for that by the same two steps.
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType == ODT_MENU &&
        AfxOwnerDrawMenu(WM_DRAWITEM, reinterpret_cast<LPARAM>(lpDrawItemStruct)))
        return;
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType != ODT_MENU &&
        ReflectLastMsg(lpDrawItemStruct->hwndItem))
        return;
    Default();
}
void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType == ODT_MENU &&
        AfxOwnerDrawMenu(WM_MEASUREITEM, reinterpret_cast<LPARAM>(lpMeasureItemStruct)))
        return;
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType != ODT_MENU &&
        ReflectLastMsg(::GetDlgItem(m_hWnd, nIDCtl)))
        return;
    Default();
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
    // pScrollBar is null for the window's own scroll bars, which belong to the default procedure.
    if (pScrollBar && ReflectLastMsg(reinterpret_cast<CWnd*>(pScrollBar)->m_hWnd)) return;
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) {
    if (pScrollBar && ReflectLastMsg(reinterpret_cast<CWnd*>(pScrollBar)->m_hWnd)) return;
    Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
void CWnd::OnEnable(BOOL) {
    Default();
}
UINT CWnd::OnGetDlgCode() {
    return UINT(Default());
}
LRESULT CWnd::OnNcHitTest(CPoint) {
    return Default();
}
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {
    Default();
}
void CWnd::OnNcLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnNcMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS*) {
    Default();
}
void CWnd::OnWindowPosChanged(WINDOWPOS*) {
    Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}
void CWnd::OnCancelMode() {
    Default();
}
void CWnd::OnSysColorChange() {
    Default();
}
void CWnd::OnSettingChange(UINT, LPCTSTR) {
    Default();
}
void CWnd::OnParentNotify(UINT, LPARAM) {
    Default();
}
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT) {
    Default();
}
void CWnd::OnDropFiles(HDROP) {
    Default();
}

// Updates the direct children, with one CCmdUI reused for all of them. Id 0 is skipped here; a
// static text with id -1 becomes 0xFFFFFFFF, and DoUpdate drops it as being above 0xF000.
void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    if (!m_hWnd || !pTarget) return;
    CCmdUI state;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        UINT id = UINT(::GetDlgCtrlID(child));
        if (id == 0) continue;
        CWnd* wnd = FromHandle(child);
        state.m_nID = id;
        state.m_pOther = wnd;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// ---- CCmdUI for controls ----------------------------------------------------------------------

void CCmdUI::Enable(BOOL bOn) {
    // Set on every path, even where nothing is changed, because DoUpdate reads it to see whether a
    // handler has decided.
    m_bEnableChanged = TRUE;
    if (m_pMenu) {
        // A popup item is never greyed by its first command's state.
        if (!m_pSubMenu)
            m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
        return;
    }
    if (!m_pOther) return;
    // A control that loses its enabling while it has the focus hands the focus on first.
    if (!bOn && ::GetFocus() == m_pOther->m_hWnd) ::SetFocus(::GetParent(m_pOther->m_hWnd));
    m_pOther->EnableWindow(bOn);
}

void CCmdUI::SetCheck(int nCheck) {
    if (m_pMenu) {
        if (!m_pSubMenu)
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
        return;
    }
    // The control gets the number unchanged, so 2 can show the undetermined state of a three-state
    // box; a menu item knows just checked and unchecked.
    if (m_pOther) m_pOther->SendMessage(BM_SETCHECK, WPARAM(nCheck), 0);
}

void CCmdUI::SetRadio(BOOL bOn) {
    if (m_pMenu) {
        if (m_pSubMenu) return;
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        // The type is read first and written back with one bit changed, so the item's other type
        // flags survive.
        m_pMenu->GetMenuItemInfo(m_nIndex, &info, TRUE);
        info.fType = bOn ? (info.fType | MFT_RADIOCHECK) : (info.fType & ~MFT_RADIOCHECK);
        m_pMenu->SetMenuItemInfo(m_nIndex, &info, TRUE);
    }
    // The type selects a bullet instead of a tick; the mark itself appears through the check
    // state.
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR lpszText) {
    if (!lpszText) return;
    if (m_pMenu) {
        if (m_pSubMenu) return;
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING;
        info.dwTypeData = const_cast<LPSTR>(lpszText);
        m_pMenu->SetMenuItemInfo(m_nIndex, &info, TRUE);
        return;
    }
    if (!m_pOther) return;
    CString current;
    m_pOther->GetWindowText(current);
    // An unchanged text is not set again, which spares the control a repaint at each repeated
    // update.
    if (current != lpszText) m_pOther->SetWindowText(lpszText);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    if (m_nID == 0 || m_nID >= 0xF000) return TRUE; // separators and system commands
    m_bEnableChanged = FALSE;
    // The handler answers by calling Enable, SetCheck, SetRadio or SetText on this object.
    BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // When no handler called Enable, the item is enabled exactly if the target has a handler for
    // the command. The info argument makes this second call a question that does not run the
    // command.
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{};
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}

void CWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
    // WM_INITMENUPOPUP arrives before the popup is shown, so its items appear with current states.
    // The system menu is left to Windows.
    if (!bSysMenu) AfxUpdateMenuCommands(pPopupMenu, this, FALSE);
}
