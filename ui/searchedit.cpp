#include "ui/searchedit.h"

BOOL CSearchEdit::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && msg->hwnd == m_hWnd)
        if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, WPARAM(m_commandId), 0);
    return CEdit::PreTranslateMessage(msg);
}
