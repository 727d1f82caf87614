// CWnd: the class library's window object over a window handle.
//
// 1. A permanent CWnd is attached to its window (Attach, SubclassWindow, Create); the window
//    record keeps the pointer, so FromHandle finds it. For other windows FromHandle hands out a
//    temporary CWnd that lives until the next idle time (CWinApp::OnIdle) — do not keep it.
// 2. Subclassing makes AfxWndProc the window's procedure and keeps the previous one in
//    m_pfnSuper; DefWindowProc/Default call that one.
// 3. Every message reaches WindowProc, then OnWndMsg: WM_COMMAND goes to OnCommand, WM_NOTIFY
//    to OnNotify (both offer the message to the sending control first: reflection), other
//    messages to the message map; without an entry the owner-draw, colour and scroll messages
//    are reflected to the control they concern, and then DefWindowProc answers.
// 4. After WM_NCDESTROY the object is detached and PostNcDestroy runs; classes that delete
//    themselves do it there.
// 5. Keys and other queued messages pass PreTranslateMessage, from the window up to its
//    top-level window (WalkPreTranslateTree), before the window sees them.
#pragma once

#include "platform/mfc/cmdtarget.h"
#include "platform/mfc/cmenu.h"
#include "platform/mfc/crect.h"
#include "platform/mfc/cstring.h"
#include "platform/win/winuser.h"

// Only pointers to these classes are used below, so forward declarations are enough. CScrollBar
// therefore stays an incomplete type here, which decides how the scroll entries at the end cast to
// it.
class CDataExchange;
class CScrollBar;
class CWnd;
// The handle of `wnd`, or null for a null object (kept out of line so that the check survives).
HWND AfxSafeHwnd(const CWnd* wnd);
struct CCreateContext;

// One procedure serves many windows and receives only the handle, so it has to find the CWnd from
// that handle for each message. It is a friend of CWnd because m_pfnSuper and FinishNcDestroy are
// protected.
LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Attaches the object CWnd::CreateEx is creating to its new window before the first message.
void AfxCreateHook(HWND hwnd, const CREATESTRUCT* cs, void* context);
// The next window created on this thread gets `pWnd` attached before its first message (dialogs
// made through the window layer's dialog calls); the unhook says whether that happened.
void AfxHookWindowCreate(CWnd* pWnd);
// Call this after the create call even when that call failed. An object still hooked would
// otherwise be attached to whatever window the thread creates next.
BOOL AfxUnhookWindowCreate();
// A class name registered for windows with these class values ("Afx:..." names).
LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);

// Most inline members pass m_hWnd to the system function of the same name. The leading :: is
// essential there: without it the name would resolve to the member itself. Style, text, parent and
// visibility are read from the window on each call and not cached in the object.
class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    // Makes an object without a window. m_hWnd stays null until one of the attach, subclass or
    // create calls succeeds, so construction alone never sends a message.
    CWnd() = default;
    // A window still attached is destroyed with its object.
    ~CWnd() override;

    // Set this through Attach, Detach and the create or subclass calls. The link from the window
    // back to the object is kept outside this field, so a plain assignment would leave FromHandle
    // unaware of the change.
    HWND m_hWnd = nullptr;
    // Lets a CWnd object be passed where a system call wants a handle. It reads the member
    // directly, so unlike GetSafeHwnd it needs a real object; a CWnd* that may be null must go
    // through GetSafeHwnd.
    operator HWND() const { return m_hWnd; }
    // Callable on a null pointer, as the class library's callers expect.
    HWND GetSafeHwnd() const { return AfxSafeHwnd(this); }
    // Compares handles, not object addresses: a temporary and a permanent object for the same
    // window are equal, and so are two objects that are both unattached.
    bool operator==(const CWnd& other) const { return m_hWnd == other.m_hWnd; }

    // The result may be a temporary of plain CWnd type. Cast it to a derived class only when the
    // window is known to have a permanent object of that class; to remember a window for later,
    // store its handle.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);
    // Deletes the temporary objects FromHandle made.
    static void DeleteTempMap();
    // Attaching links object and handle but is not subclassing: the window's messages reach this
    // object's handlers only if the window also runs AfxWndProc. For an existing control whose
    // messages are wanted, use SubclassWindow.
    BOOL Attach(HWND hwnd);
    // Gives the window up without destroying it. An object that was attached only to borrow a
    // window must be detached before it goes out of scope, because the destructor destroys a
    // window that is still attached.
    HWND Detach();
    BOOL SubclassWindow(HWND hwnd);
    // The control is looked up by its id, so pParent must already have its window and its
    // children; in a dialog that means during or after initialisation, not in the constructor.
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
    // nIDorHMenu follows the system's own double use of that argument: for a child window it is
    // the control id cast to HMENU, for other windows a menu handle.
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                          LPVOID lpParam = nullptr);
    // This overload is not virtual. A derived class that overrides the virtual CreateEx hides this
    // one by the C++ name rules, and needs a using declaration if its callers pass a RECT.
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    // Virtual, but once ~CWnd runs the derived part is already gone and virtual calls reach only
    // CWnd's versions. A derived class that must see its own WM_DESTROY handling should destroy
    // the window before its destructor has finished.
    virtual BOOL DestroyWindow();

    // The structure is passed by non-const reference, so changes an override makes to class name,
    // styles or position are seen by the caller. Call the base class version as well, since
    // intermediate classes may make their own changes there.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow();
    // TRUE means the message is used up: the walk towards the top-level window ends and the
    // message is not dispatched. FALSE passes it on. An override should hand messages it does not
    // want to its base class.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Whether the message was handled and what it answers are kept apart, because 0 is a valid
    // answer: an OnPaint entry answers 0 and still counts as handled. The answer in *pResult has
    // meaning only when TRUE is returned.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Inside the class this name hides the system's DefWindowProc. Writing ::DefWindowProc in a
    // handler would bypass the previous procedure in m_pfnSuper, and a subclassed edit control
    // would then no longer insert typed characters.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // An override may delete the object, so nothing may touch a member after calling it. Only
    // classes whose objects are created with new may do this; an object on the stack or inside
    // another object must not delete itself.
    virtual void PostNcDestroy();
    // The low word of wParam is the command or control id, the high word the notification code,
    // and lParam the control's handle, 0 for a menu. A click on button 1001 arrives as wParam
    // 0x000003E9: id 0x3E9 is 1001 and code 0 is BN_CLICKED.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Runs on the control's object for a message that was sent to its parent. TRUE ends the
    // handling there; FALSE leaves the message to the parent's own handlers.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Dialog data exchange: DoDataExchange moves member values into the controls (FALSE) or
    // reads and checks them (TRUE); a failed check answers FALSE. Control notifications to this
    // window are held back while it runs.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // One function serves both directions, with pDX telling which applies. Start it through
    // UpdateData, which supplies pDX and holds the notifications back, and not by a direct call.
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL ContinueModal();
    // Supplies the number that RunModalLoop returns to its caller. It ends the loop only;
    // destroying the window is a separate step.
    virtual void EndModalLoop(int nResult);
    virtual int RunModalLoop(DWORD dwFlags = 0);

    // Asks `pTarget` for the command state of each child control (its id is the command);
    // controls without an update handler are disabled only with bDisableIfNoHndler.
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Offers the message being handled to the permanent object of `hWndChild`.
    static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
    // Takes no message arguments because it works on the message being handled, so it makes sense
    // only inside a handler. The same holds for ReflectLastMsg, GetCurrentMessage, Default and
    // CtlColorType.
    BOOL SendChildNotifyLastMsg(LRESULT* pResult = nullptr);
    static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
    // The message being handled (the innermost one).
    static const MSG* GetCurrentMessage();
    // The default answer to the message being handled.
    LRESULT Default();
    // The CTLCOLOR_* kind of the WM_CTLCOLOR* message being handled.
    static UINT CtlColorType();

    // ---- Wrappers -----------------------------------------------------------------------------
    DWORD GetStyle() const { return DWORD(::GetWindowLong(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return DWORD(::GetWindowLong(m_hWnd, GWL_EXSTYLE)); }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    // nFlags has no default here, unlike in the member version. This keeps a call such as
    // ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED) from also matching this overload, since a
    // literal 0 can be a null HWND.
    static BOOL ModifyStyle(HWND hwnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    static BOOL ModifyStyleEx(HWND hwnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    // Returns the previous id. A result of 0 is ambiguous: the old id may have been 0, or the call
    // may have failed.
    int SetDlgCtrlID(int nID) { return int(::SetWindowLongPtr(m_hWnd, GWLP_ID, nID)); }

    // For an owned popup the system call answers with the owner, not a parent, so the result is
    // not necessarily a window that contains this one.
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    // A null pWndNewParent becomes a null handle, which makes the desktop the parent. The returned
    // object stands for the previous parent and may be temporary.
    CWnd* SetParent(CWnd* pWndNewParent) {
        return FromHandle(::SetParent(m_hWnd, pWndNewParent->GetSafeHwnd()));
    }
    // A child window has no GW_OWNER, so the second branch gives its parent; an owned dialog or
    // popup gets its owner from the first.
    CWnd* GetOwner() const {
        return FromHandle(::GetWindow(m_hWnd, GW_OWNER) ? ::GetWindow(m_hWnd, GW_OWNER)
                                                        : ::GetParent(m_hWnd));
    }
    // For a top-level window this slot holds the owner, so GetOwner reads the new value back
    // through GW_OWNER. A null pOwner is allowed and clears it.
    void SetOwner(CWnd* pOwner) {
        ::SetWindowLongPtr(m_hWnd, GWLP_HWNDPARENT, LONG_PTR(pOwner->GetSafeHwnd()));
    }
    CWnd* GetTopLevelParent() const;
    // Searches direct children only; GetDescendantWindow is the one for deeper levels. A control
    // without a permanent object comes back as a temporary CWnd.
    CWnd* GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
    // Makes no temporary object, so this form suits a handle that is kept. *phWnd is always
    // written, with null when no child has the id; phWnd itself must not be null.
    void GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
    CWnd* GetDescendantWindow(int nID) const;
    CWnd* GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const { return FromHandle(::GetWindow(m_hWnd, nFlag)); }
    CWnd* GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
    BOOL IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, pWnd->GetSafeHwnd()); }

    void SetWindowText(LPCTSTR lpszString) { ::SetWindowText(m_hWnd, lpszString); }
    // nMaxCount includes the terminating null: "Save" read with a count of 4 gives "Sav" and
    // returns 3. Use GetWindowTextLength plus one, or the CString overload, when the text must not
    // be cut.
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
        return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
    }
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
    // An unknown nID yields a null handle, so the text is not set and the caller is not told.
    void SetDlgItemText(int nID, LPCTSTR lpszString) {
        ::SetWindowText(::GetDlgItem(m_hWnd, nID), lpszString);
    }
    int GetDlgItemText(int nID, CString& rString) const;
    int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const {
        return ::GetWindowText(::GetDlgItem(m_hWnd, nID), lpStr, nMaxCount);
    }
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    // 0 can be a real value or a failed conversion, and only *lpTrans tells them apart. A signed
    // value is returned in a UINT: -5 comes back as 4294967291 and has to be cast to int.
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // Waits for the answer, and handlers run before it returns. If the message can destroy the
    // window, a self-deleting object may be gone afterwards, so do not use its members then.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessage(m_hWnd, message, wParam, lParam);
    }
    // Returns before the message is handled, so anything lParam points to must outlive this call;
    // a local variable of the caller does not qualify.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::PostMessage(m_hWnd, message, wParam, lParam);
    }
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                  BOOL bOnlyPerm = FALSE);

    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE) {
        ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
    }
    // Right and bottom are exclusive edges: (10, 20, 110, 70) becomes position 10, 20 and size 100
    // by 50. For a child window the position is relative to the parent's client area, so a
    // rectangle from GetWindowRect must first pass the parent's ScreenToClient.
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE) {
        MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                   bRepaint);
    }
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
    void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
    void ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
        ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), lpPoint, nCount);
    }
    // A RECT is four LONGs in a row and can be read as two POINTs, (left, top) and (right,
    // bottom), hence the count of 2. Passing both together also lets the system keep left and
    // right in order when one window is mirrored.
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const {
        ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), reinterpret_cast<POINT*>(lpRect), 2);
    }
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    BOOL BringWindowToTop() { return ::BringWindowToTop(m_hWnd); }

    // The result is the former visibility, not success: FALSE means the window was hidden before.
    // EnableWindow likewise reports the former state, nonzero if the window had been disabled.
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
    CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
    static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    // Asks the whole system, whereas GetFocus, GetCapture and GetActiveWindow see only the calling
    // thread's windows. The result may therefore belong to another program.
    static CWnd* GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }

    // Only marks the area; WM_PAINT follows when the queue has nothing more urgent. Call
    // UpdateWindow afterwards, or use RedrawWindow with its default flags, when the picture must
    // change before the next statement.
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
    void ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, HRGN hrgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
        return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags);
    }
    // While drawing is off, changes are not shown, and turning it on again does not by itself
    // repaint them all. Follow SetRedraw(TRUE) with Invalidate.
    void SetRedraw(BOOL bRedraw = TRUE) { ::SendMessage(m_hWnd, WM_SETREDRAW, bRedraw, 0); }
    // Without a callback the ticks arrive as WM_TIMER in OnTimer. Starting a timer again with the
    // same nIDEvent replaces the running one instead of adding a second.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr) {
        return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
    }
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
    // The window uses the font but does not own it. The caller must keep hFont alive as long as
    // the window uses it and delete it afterwards.
    void SetFont(HFONT hFont, BOOL bRedraw = TRUE) {
        ::SendMessage(m_hWnd, WM_SETFONT, WPARAM(hFont), bRedraw);
    }
    HFONT GetFontHandle() const { return reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)); }

    // ---- Handlers: the base versions give the default answer ------------------------------------
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // These handlers are not virtual. A derived version runs only when its class also lists the
    // matching ON_WM_ entry in its message map. Default takes no arguments and answers the message
    // as it arrived, so changed arguments passed to a base version do not alter the default
    // answer.
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    // An override that does not call the base must validate the area, normally with BeginPaint and
    // EndPaint or a paint DC. Otherwise the system keeps sending WM_PAINT.
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    // pt is in screen coordinates, unlike the points of the button and move handlers, which are
    // relative to the client area. One wheel notch is 120, positive when turned away from the
    // user.
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnMouseLeave();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg UINT OnGetDlgCode();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    // The system uses the low four bits of nID itself, so mask before comparing: 0xF012 & 0xFFF0
    // gives 0xF010, which is SC_MOVE.
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnCancelMode();
    afx_msg void OnSysColorChange();
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    afx_msg void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    // Runs this window's update handlers over the items of a popup about to open
    // (ON_WM_INITMENUPOPUP); items without a handler keep their state.
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);

protected:
    // The procedure that was in place before subclassing. It must stay valid while AfxWndProc
    // serves the window, because unhandled messages end there.
    WNDPROC m_pfnSuper = nullptr;
    // Starts at -1, which differs from the usual button results such as IDOK (1) and IDCANCEL (2).
    int m_nModalResult = -1;
    BOOL m_bInModal = FALSE;
    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend void AfxCreateHook(HWND, const CREATESTRUCT*, void*);
    // Detaches after WM_NCDESTROY and calls PostNcDestroy (once).
    void FinishNcDestroy();

    DECLARE_MESSAGE_MAP()
};

// ---- Window-message entries -------------------------------------------------------------------
#define AFX_WM_ENTRY(message, body)                                                                          \
    AFX_MSGMAP_ENTRY_OF(message, 0, 0, 0, AfxSig_msg, nullptr, [[maybe_unused]] WPARAM wParam = c.wParam;    \
                        [[maybe_unused]] LPARAM lParam = c.lParam; body)

// The answer matters here: -1 from OnCreate makes window creation fail, 0 lets it go on. The names
// wParam and lParam come from AFX_WM_ENTRY. Its body is a single macro argument, so commas may
// appear only inside parentheses.
#define ON_WM_CREATE()                                                                                       \
    AFX_WM_ENTRY(WM_CREATE, return LRESULT(self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)));)
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY, self->OnDestroy(); return 0;)
#define ON_WM_NCDESTROY() AFX_WM_ENTRY(WM_NCDESTROY, self->OnNcDestroy(); return 0;)
#define ON_WM_PAINT() AFX_WM_ENTRY(WM_PAINT, self->OnPaint(); return 0;)
#define ON_WM_NCPAINT() AFX_WM_ENTRY(WM_NCPAINT, self->OnNcPaint(); return 0;)
#define ON_WM_CLOSE() AFX_WM_ENTRY(WM_CLOSE, self->OnClose(); return 0;)
// The words of lParam are the client width and height: 0x02580320 gives cx 800 (0x320) and cy 600
// (0x258).
#define ON_WM_SIZE()                                                                                         \
    AFX_WM_ENTRY(WM_SIZE, self->OnSize(UINT(wParam), short(LOWORD(lParam)), short(HIWORD(lParam))); return 0;)
// The casts to short keep the sign, which is needed left of or above the origin: lParam 0x0014FFF6
// gives x -10 and y 20. Without them x would be 65526.
#define ON_WM_MOVE()                                                                                         \
    AFX_WM_ENTRY(WM_MOVE, self->OnMove(short(LOWORD(lParam)), short(HIWORD(lParam))); return 0;)
#define ON_WM_TIMER() AFX_WM_ENTRY(WM_TIMER, self->OnTimer(UINT_PTR(wParam)); return 0;)
#define AFX_MOUSE_ENTRY(message, fn) AFX_WM_ENTRY(message, self->fn(UINT(wParam), CPoint(lParam)); return 0;)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
// The turn is the signed high word of wParam, the key flags its low word: 0xFF880008 means -120
// with the Ctrl key held.
#define ON_WM_MOUSEWHEEL()                                                                                   \
    AFX_WM_ENTRY(WM_MOUSEWHEEL,                                                                              \
                 return LRESULT(self->OnMouseWheel(LOWORD(wParam), short(HIWORD(wParam)), CPoint(lParam)));)
#define ON_WM_MOUSELEAVE() AFX_WM_ENTRY(WM_MOUSELEAVE, self->OnMouseLeave(); return 0;)
#define ON_WM_SETCURSOR()                                                                                    \
    AFX_WM_ENTRY(WM_SETCURSOR,                                                                               \
                 return LRESULT(self->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),          \
                                                  LOWORD(lParam), HIWORD(lParam)));)
// lParam is split into repeat count and flags: 0xC01E0001 gives count 1 and flags 0xC01E, whose
// low byte 0x1E is the scan code and whose top two bits mark a key that was down and is being
// released.
#define AFX_KEY_ENTRY(message, fn)                                                                           \
    AFX_WM_ENTRY(message, self->fn(UINT(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;)
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSCHAR() AFX_KEY_ENTRY(WM_SYSCHAR, OnSysChar)
#define ON_WM_SETFOCUS()                                                                                     \
    AFX_WM_ENTRY(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return 0;)
#define ON_WM_KILLFOCUS()                                                                                    \
    AFX_WM_ENTRY(WM_KILLFOCUS, self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return 0;)
// This is the parent's side, for items of its controls and menus. wParam is the control id, 0 for
// a menu. The fixed TRUE tells the system the message was processed.
#define ON_WM_DRAWITEM()                                                                                     \
    AFX_WM_ENTRY(WM_DRAWITEM, self->OnDrawItem(int(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));     \
                 return TRUE;)
#define ON_WM_MEASUREITEM()                                                                                  \
    AFX_WM_ENTRY(WM_MEASUREITEM,                                                                             \
                 self->OnMeasureItem(int(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));            \
                 return TRUE;)
// static_cast would not compile, as CScrollBar is incomplete here, so the address is taken over
// unchanged. lParam is 0 when the window's own scroll bar moved, not a control. The position has
// only 16 bits: 70000 arrives as 4464, so read long ranges with GetScrollInfo.
#define ON_WM_HSCROLL()                                                                                      \
    AFX_WM_ENTRY(WM_HSCROLL, self->OnHScroll(LOWORD(wParam), HIWORD(wParam),                                 \
                                             reinterpret_cast<CScrollBar*>(                                  \
                                                 CWnd::FromHandle(reinterpret_cast<HWND>(lParam))));         \
                 return 0;)
#define ON_WM_VSCROLL()                                                                                      \
    AFX_WM_ENTRY(WM_VSCROLL, self->OnVScroll(LOWORD(wParam), HIWORD(wParam),                                 \
                                             reinterpret_cast<CScrollBar*>(                                  \
                                                 CWnd::FromHandle(reinterpret_cast<HWND>(lParam))));         \
                 return 0;)
// When the menu is asked for from the keyboard, lParam is -1 and the point is (-1, -1). The
// handler must then choose a position itself; otherwise the point is in screen coordinates.
#define ON_WM_CONTEXTMENU()                                                                                  \
    AFX_WM_ENTRY(WM_CONTEXTMENU,                                                                             \
                 self->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), CPoint(lParam));      \
                 return 0;)
#define ON_WM_SHOWWINDOW()                                                                                   \
    AFX_WM_ENTRY(WM_SHOWWINDOW, self->OnShowWindow(BOOL(wParam), UINT(lParam)); return 0;)
#define ON_WM_ENABLE() AFX_WM_ENTRY(WM_ENABLE, self->OnEnable(BOOL(wParam)); return 0;)
#define ON_WM_GETDLGCODE() AFX_WM_ENTRY(WM_GETDLGCODE, return LRESULT(self->OnGetDlgCode());)
#define ON_WM_NCHITTEST() AFX_WM_ENTRY(WM_NCHITTEST, return self->OnNcHitTest(CPoint(lParam));)
// The answer is fixed at 0, so a handler can act only by changing the rectangles. When wParam is
// FALSE, lParam points to a single RECT, and only rgrc[0] of the structure may be used.
#define ON_WM_NCCALCSIZE()                                                                                   \
    AFX_WM_ENTRY(WM_NCCALCSIZE,                                                                              \
                 self->OnNcCalcSize(BOOL(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));             \
                 return 0;)
#define ON_WM_NCLBUTTONDOWN()                                                                                \
    AFX_WM_ENTRY(WM_NCLBUTTONDOWN, self->OnNcLButtonDown(UINT(wParam), CPoint(lParam)); return 0;)
#define ON_WM_NCMOUSEMOVE()                                                                                  \
    AFX_WM_ENTRY(WM_NCMOUSEMOVE, self->OnNcMouseMove(UINT(wParam), CPoint(lParam)); return 0;)
// The pointer leads to the sender's own structure, so what a handler changes there takes effect.
// WM_WINDOWPOSCHANGED comes after the move and only reports it.
#define ON_WM_WINDOWPOSCHANGING()                                                                            \
    AFX_WM_ENTRY(WM_WINDOWPOSCHANGING, self->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));      \
                 return 0;)
#define ON_WM_WINDOWPOSCHANGED()                                                                             \
    AFX_WM_ENTRY(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));        \
                 return 0;)
#define ON_WM_GETMINMAXINFO()                                                                                \
    AFX_WM_ENTRY(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); return 0;)
#define ON_WM_ACTIVATE()                                                                                     \
    AFX_WM_ENTRY(WM_ACTIVATE,                                                                                \
                 self->OnActivate(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),          \
                                  BOOL(HIWORD(wParam)));                                                     \
                 return 0;)
#define ON_WM_SYSCOMMAND() AFX_WM_ENTRY(WM_SYSCOMMAND, self->OnSysCommand(UINT(wParam), lParam); return 0;)
#define ON_WM_CAPTURECHANGED()                                                                               \
    AFX_WM_ENTRY(WM_CAPTURECHANGED,                                                                          \
                 self->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(lParam)));                   \
                 return 0;)
#define ON_WM_CANCELMODE() AFX_WM_ENTRY(WM_CANCELMODE, self->OnCancelMode(); return 0;)
#define ON_WM_SYSCOLORCHANGE() AFX_WM_ENTRY(WM_SYSCOLORCHANGE, self->OnSysColorChange(); return 0;)
// lParam may be 0, so lpszSection has to be checked for null before it is compared.
#define ON_WM_SETTINGCHANGE()                                                                                \
    AFX_WM_ENTRY(WM_SETTINGCHANGE, self->OnSettingChange(UINT(wParam), reinterpret_cast<LPCTSTR>(lParam));   \
                 return 0;)
#define ON_WM_PARENTNOTIFY()                                                                                 \
    AFX_WM_ENTRY(WM_PARENTNOTIFY, self->OnParentNotify(UINT(wParam), lParam); return 0;)
// wParam carries a negative index, GWL_STYLE (-16) or GWL_EXSTYLE (-20), and the cast to int
// restores the sign for the comparison.
#define ON_WM_STYLECHANGED()                                                                                 \
    AFX_WM_ENTRY(WM_STYLECHANGED,                                                                            \
                 self->OnStyleChanged(int(wParam), reinterpret_cast<LPSTYLESTRUCT>(lParam));                 \
                 return 0;)
#define ON_WM_DROPFILES()                                                                                    \
    AFX_WM_ENTRY(WM_DROPFILES, self->OnDropFiles(reinterpret_cast<HDROP>(wParam)); return 0;)
// LOWORD(lParam) is the popup's position in its parent menu, and the high word is nonzero for the
// window menu.
#define ON_WM_INITMENUPOPUP()                                                                                \
    AFX_WM_ENTRY(WM_INITMENUPOPUP, self->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), \
                                                         LOWORD(lParam), BOOL(HIWORD(lParam)));              \
                 return 0;)
// Reflected owner drawing: void DrawItem(LPDRAWITEMSTRUCT) / MeasureItem(LPMEASUREITEMSTRUCT).
#define ON_WM_DRAWITEM_REFLECT()                                                                             \
    AFX_WM_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, self->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));  \
                 return TRUE;)
// Adding WM_REFLECT_BASE keeps this entry apart from the plain WM_MEASUREITEM that the control's
// own children would send. The system may ask for sizes while the control is being created, so a
// control subclassed later can miss this message.
#define ON_WM_MEASUREITEM_REFLECT()                                                                          \
    AFX_WM_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM,                                                           \
                 self->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));                           \
                 return TRUE;)
// Handlers that take a CDC* need the graphics classes (platform/mfc dc classes) in the file that
// uses them: BOOL OnEraseBkgnd(CDC*), HBRUSH OnCtlColor(CDC*, CWnd*, UINT), HBRUSH CtlColor(CDC*, UINT).
#define ON_WM_ERASEBKGND()                                                                                   \
    AFX_WM_ENTRY(WM_ERASEBKGND,                                                                              \
                 return LRESULT(self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))));)
// Several WM_CTLCOLOR* messages share this one entry, so the kind comes from CtlColorType and not
// from the arguments. The returned brush is not freed by the system: keep it in a member, not in a
// local that deletes it on return.
#define ON_WM_CTLCOLOR()                                                                                     \
    AFX_WM_ENTRY(WM_CTLCOLOR, return reinterpret_cast<LRESULT>(self->OnCtlColor(                             \
                                  CDC::FromHandle(reinterpret_cast<HDC>(wParam)),                            \
                                  CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), CWnd::CtlColorType()));)
// The handler gets no window argument, because the control being coloured is the object itself.
// self must be of a class that declares CtlColor, since CWnd has no such member.
#define ON_WM_CTLCOLOR_REFLECT()                                                                             \
    AFX_WM_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR,                                                              \
                 return reinterpret_cast<LRESULT>(                                                           \
                     self->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), CWnd::CtlColorType()));)
