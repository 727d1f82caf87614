/*
 * Fills TOOLINFO structures and sends them to the tooltip window. Adding, changing and removing a
 * tool all go through ToolInfo(), because the control recognises a tool by the pair of window
 * handle and id; a later call must give the same window and id as AddTool did.
 */
#include "platform/mfc/ctooltipctrl.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
    // Created with no position or size, since the tooltip control sizes and places itself when it
    // shows a tip.
    return CWnd::CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | dwStyle, 0, 0,
                          0, 0, pParentWnd->GetSafeHwnd(), nullptr);
}

TOOLINFO CToolTipCtrl::ToolInfo(CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    if (nIDTool == 0) {
        // The whole window is the tool; its parent is asked for callback texts.
        HWND hwnd = pWnd->GetSafeHwnd();
        // A window without a parent answers for itself.
        ti.hwnd = ::GetParent(hwnd) ? ::GetParent(hwnd) : hwnd;
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(hwnd);
    } else {
        // Here the id names an area inside pWnd, and pWnd itself gets the callback requests.
        ti.hwnd = pWnd->GetSafeHwnd();
        ti.uId = nIDTool;
    }
    return ti;
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    TOOLINFO ti = ToolInfo(pWnd, nIDTool);
    // Without a rectangle ti.rect stays all zero from ToolInfo().
    if (lpRectTool) ti.rect = *lpRectTool;
    ti.lpszText = const_cast<LPSTR>(lpszText);
    return BOOL(::SendMessage(m_hWnd, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    TOOLINFO ti = ToolInfo(pWnd, nIDTool);
    if (lpRectTool) ti.rect = *lpRectTool;
    // The string-table id travels in the text pointer itself, as MAKEINTRESOURCE encodes it.
    ti.lpszText = const_cast<LPSTR>(MAKEINTRESOURCE(nIDText));
    return BOOL(::SendMessage(m_hWnd, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO ti = ToolInfo(pWnd, nIDTool);
    ::SendMessage(m_hWnd, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO ti = ToolInfo(pWnd, nIDTool);
    ti.lpszText = const_cast<LPSTR>(lpszText);
    ::SendMessage(m_hWnd, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
    TOOLINFO ti = ToolInfo(pWnd, nIDTool);
    ti.rect = *lpRect;
    ::SendMessage(m_hWnd, TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&ti));
}
