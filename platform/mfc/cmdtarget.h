// CCmdTarget: message maps and command routing, and CCmdUI for command states.
//
// A message map is a static table per class (BEGIN_MESSAGE_MAP ... END_MESSAGE_MAP) chained to
// its base class's table. Each entry names a message (or WM_COMMAND/WM_NOTIFY with a
// notification code and an id range) and a small thunk that unpacks the message's arguments
// and calls the handler member; the thunk is a captureless lambda written by the entry macro.
//
// Command routing, as OnCmdMsg does it:
//  1. nCode CN_UPDATE_COMMAND_UI asks the update handler (pExtra is the CCmdUI).
//  2. Otherwise the high word of nCode names the message (0 = WM_COMMAND, WM_NOTIFY, or the
//     reflected forms), the low word the notification code.
//  3. With pHandlerInfo the call only says whether a handler exists and calls nothing.
//  4. The first entry of the most derived map that matches wins; ON_COMMAND_EX and
//     ON_NOTIFY_EX handlers can pass the command on by answering FALSE.
// Classes that route further (a frame to its view, a dialog to its owner) override OnCmdMsg.
#pragma once

#include "platform/mfc/cobject.h"
#include "platform/mfc/cstring.h"
#include "platform/win/types.h"

class CCmdTarget;
class CCmdUI;
class CWnd;
class CMenu;

#define afx_msg

// Codes of OnCmdMsg.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((int)(-1))
// Reflected messages: a control receives WM_REFLECT_BASE + message from its parent.
#define WM_REFLECT_BASE 0xBC00
// The one message the seven WM_CTLCOLOR* messages become in message maps.
#define WM_CTLCOLOR 0x0019
// Sent by the idle handling to update command states of bars and controls.
#define WM_IDLEUPDATECMDUI 0x0363

// The arguments a thunk unpacks.
struct AfxCall {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT nID;
    void* pExtra;
};
using AfxThunk = LRESULT (*)(CCmdTarget* target, AfxCall& call);

// What kind of entry: how the id, code and result are used.
enum AfxSig : UINT {
    AfxSig_end = 0,
    AfxSig_msg,        // a window message; the thunk's answer is the message's result
    AfxSig_registered, // a registered message; pRegistered holds its number
    AfxSig_cmd,        // a command or control notification; handled
    AfxSig_cmdEx,      // the thunk's answer says whether it was handled
    AfxSig_cmdUI,      // an update handler; pExtra is the CCmdUI
    AfxSig_notify,     // WM_NOTIFY; pExtra is the AFX_NOTIFY; handled
    AfxSig_notifyEx,   // WM_NOTIFY; the thunk's answer says whether it was handled
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    UINT nSig;
    const UINT* pRegistered;
    AfxThunk pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// The handler a command would reach (OnCmdMsg with pHandlerInfo).
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    AfxThunk pfn;
};

// The extra data of a WM_NOTIFY routed through OnCmdMsg.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const AFX_MSGMAP* GetThisMessageMap();                                                            \
    const AFX_MSGMAP* GetMessageMap() const override;                                                        \
                                                                                                             \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                                      \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                                        \
        using ThisClass [[maybe_unused]] = theClass;                                                         \
        using TheBaseClass [[maybe_unused]] = baseClass;                                                     \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                                    \
    { 0, 0, 0, 0, AfxSig_end, nullptr, nullptr }                                                             \
    }                                                                                                        \
    ;                                                                                                        \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};            \
    return &messageMap;                                                                                      \
    }

// ---- Entries ----------------------------------------------------------------------------------
// The one shape of an entry: the message, the notification code, the id range, the kind, the
// registered message's number (or nullptr) and the thunk's body. The body sees the map's class
// as `self` and the call's arguments as `c`.
#define AFX_MSGMAP_ENTRY_OF(message, code, id, idLast, sig, pRegistered, body)                               \
    {UINT(message),                                                                                          \
     UINT(code),                                                                                             \
     UINT(id),                                                                                               \
     UINT(idLast),                                                                                           \
     sig,                                                                                                    \
     pRegistered,                                                                                            \
     [](CCmdTarget* t_, [[maybe_unused]] AfxCall& c) -> LRESULT {                                            \
         [[maybe_unused]] auto* self = static_cast<ThisClass*>(t_);                                          \
         body                                                                                                \
     }},
// The body of a handler that answers nothing: the message counts as handled.
#define AFX_HANDLED(call)                                                                                    \
    self->call;                                                                                              \
    return TRUE;
// The header and result slot of a WM_NOTIFY entry's call.
#define AFX_NOTIFY_HDR (static_cast<AFX_NOTIFY*>(c.pExtra)->pNMHDR)
#define AFX_NOTIFY_RESULT (static_cast<AFX_NOTIFY*>(c.pExtra)->pResult)
#define AFX_CMD_UI (static_cast<CCmdUI*>(c.pExtra))

// ---- Commands and notifications ---------------------------------------------------------------

#define ON_COMMAND(id, memberFxn)                                                                            \
    AFX_MSGMAP_ENTRY_OF(WM_COMMAND, CN_COMMAND, id, id, AfxSig_cmd, nullptr, AFX_HANDLED(memberFxn()))
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                              \
    AFX_MSGMAP_ENTRY_OF(WM_COMMAND, CN_COMMAND, id, idLast, AfxSig_cmd, nullptr,                             \
                        AFX_HANDLED(memberFxn(c.nID)))
#define ON_COMMAND_EX(id, memberFxn)                                                                         \
    AFX_MSGMAP_ENTRY_OF(WM_COMMAND, CN_COMMAND, id, id, AfxSig_cmdEx, nullptr, return self->memberFxn(c.nID);)
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                  \
    AFX_MSGMAP_ENTRY_OF(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, AfxSig_cmdUI, nullptr,                     \
                        AFX_HANDLED(memberFxn(AFX_CMD_UI)))
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                    \
    AFX_MSGMAP_ENTRY_OF(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast, AfxSig_cmdUI, nullptr,                 \
                        AFX_HANDLED(memberFxn(AFX_CMD_UI)))
#define ON_CONTROL(code, id, memberFxn)                                                                      \
    AFX_MSGMAP_ENTRY_OF(WM_COMMAND, WORD(code), id, id, AfxSig_cmd, nullptr, AFX_HANDLED(memberFxn()))
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                                                        \
    AFX_MSGMAP_ENTRY_OF(WM_COMMAND, WORD(code), id, idLast, AfxSig_cmd, nullptr,                             \
                        AFX_HANDLED(memberFxn(c.nID)))
#define ON_NOTIFY(code, id, memberFxn)                                                                       \
    AFX_MSGMAP_ENTRY_OF(WM_NOTIFY, WORD(code), id, id, AfxSig_notify, nullptr,                               \
                        AFX_HANDLED(memberFxn(AFX_NOTIFY_HDR, AFX_NOTIFY_RESULT)))
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                                         \
    AFX_MSGMAP_ENTRY_OF(WM_NOTIFY, WORD(code), id, idLast, AfxSig_notify, nullptr,                           \
                        AFX_HANDLED(memberFxn(c.nID, AFX_NOTIFY_HDR, AFX_NOTIFY_RESULT)))
#define ON_NOTIFY_EX(code, id, memberFxn)                                                                    \
    AFX_MSGMAP_ENTRY_OF(WM_NOTIFY, WORD(code), id, id, AfxSig_notifyEx, nullptr,                             \
                        return self->memberFxn(c.nID, AFX_NOTIFY_HDR, AFX_NOTIFY_RESULT);)

// Reflected notifications, handled by the control that sent them.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                                   \
    AFX_MSGMAP_ENTRY_OF(WM_REFLECT_BASE + WM_NOTIFY, WORD(code), 0, 0, AfxSig_notify, nullptr,               \
                        AFX_HANDLED(memberFxn(AFX_NOTIFY_HDR, AFX_NOTIFY_RESULT)))
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                                \
    AFX_MSGMAP_ENTRY_OF(WM_REFLECT_BASE + WM_NOTIFY, WORD(code), 0, 0, AfxSig_notifyEx, nullptr,             \
                        return self->memberFxn(AFX_NOTIFY_HDR, AFX_NOTIFY_RESULT);)
#define ON_CONTROL_REFLECT(code, memberFxn)                                                                  \
    AFX_MSGMAP_ENTRY_OF(WM_REFLECT_BASE + WM_COMMAND, WORD(code), 0, 0, AfxSig_cmd, nullptr,                 \
                        AFX_HANDLED(memberFxn()))
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                                                               \
    AFX_MSGMAP_ENTRY_OF(WM_REFLECT_BASE + WM_COMMAND, WORD(code), 0, 0, AfxSig_cmdEx, nullptr,               \
                        return self->memberFxn();)

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// ---- Private and registered messages ----------------------------------------------------------
// Handlers: LRESULT memberFxn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                                                       \
    AFX_MSGMAP_ENTRY_OF(message, 0, 0, 0, AfxSig_msg, nullptr, return self->memberFxn(c.wParam, c.lParam);)
// `nMessageVariable` is a UINT holding the number RegisterWindowMessage gave.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                                   \
    AFX_MSGMAP_ENTRY_OF(0xC000, 0, 0, 0, AfxSig_registered, &nMessageVariable,                               \
                        return self->memberFxn(c.wParam, c.lParam);)

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Routes a command, an update request or a notification to this object's message map.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The first entry for a window message in the map chain (registered messages included).
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;

    // The wait cursor while the caller works on something the user waits for; calls nest and
    // every BeginWaitCursor is ended by one EndWaitCursor (CWaitCursor does both).
    void BeginWaitCursor();
    void EndWaitCursor();

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// The state of one command for its user-interface element (menu item, button, control).
// Menus set m_pMenu and handle the calls in a class of their own that derives from this one.
class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks `pTarget` for the state; without an update handler the element is disabled when
    // `bDisableIfNoHndler` is set and no command handler exists either.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    CMenu* m_pParentMenu = nullptr;
    CWnd* m_pOther = nullptr;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
    UINT m_nIndexMax = 0;
};
