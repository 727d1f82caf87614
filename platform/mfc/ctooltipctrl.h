// CToolTipCtrl: the class library's wrapper of a "tooltips_class32" window. Tools are given as
// a window and an id (a rectangle of that window), or a window alone (id 0: the whole window).
#pragma once

#include "platform/mfc/cwnd.h"

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl() = default;
    // A top-level tip window owned by `pParentWnd`.
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);

    void Activate(BOOL bActivate) { ::SendMessage(m_hWnd, TTM_ACTIVATE, WPARAM(bActivate), 0); }
    // `lpszText` may be LPSTR_TEXTCALLBACK: the tool's window is then asked with TTN_GETDISPINFO.
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr,
                 UINT_PTR nIDTool = 0);
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    int GetToolCount() const { return int(::SendMessage(m_hWnd, TTM_GETTOOLCOUNT, 0, 0)); }
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
    void RelayEvent(LPMSG lpMsg) {
        ::SendMessage(m_hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg));
    }
    int SetMaxTipWidth(int iWidth) {
        return int(::SendMessage(m_hWnd, TTM_SETMAXTIPWIDTH, 0, LPARAM(iWidth)));
    }
    void SetDelayTime(DWORD dwDuration, int iTime) {
        ::SendMessage(m_hWnd, TTM_SETDELAYTIME, WPARAM(dwDuration), MAKELPARAM(WORD(iTime), 0));
    }
    void Pop() { ::SendMessage(m_hWnd, TTM_POP, 0, 0); }

private:
    static TOOLINFO ToolInfo(CWnd* pWnd, UINT_PTR nIDTool);
};
