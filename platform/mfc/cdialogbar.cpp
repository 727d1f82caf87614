#include "platform/mfc/cdialogbar.h"

#include "platform/mfc/cframewnd.h"
#include "platform/win/resources.h"

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

namespace {

INT_PTR CALLBACK BarDlgProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

} // namespace

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
    if (!pParentWnd || !pParentWnd->m_hWnd || m_hWnd) return FALSE;
    LPCDLGTEMPLATE tmpl = platform::res::FindDialog(int32_t(nIDTemplate));
    if (!tmpl) return FALSE;
    m_dwStyle = nStyle & CBRS_ALIGN_ANY;
    AfxHookWindowCreate(this);
    HWND hwnd = ::CreateDialogIndirectParam(nullptr, tmpl, pParentWnd->m_hWnd, BarDlgProc, 0);
    AfxUnhookWindowCreate();
    if (!hwnd || m_hWnd != hwnd) return FALSE;
    ModifyStyle(WS_POPUP | WS_CAPTION, WS_CHILD);
    SetDlgCtrlID(int(nID));
    CRect rc;
    GetWindowRect(&rc);
    m_sizeDefault = CSize(rc.Width(), rc.Height());
    JoinFrame();
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL, BOOL) {
    return m_sizeDefault;
}

BOOL CDialogBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CControlBar::OnCommand(wParam, lParam)) return TRUE;
    CWnd* owner = GetOwner();
    if (!owner || owner == this) return FALSE;
    owner->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
}
