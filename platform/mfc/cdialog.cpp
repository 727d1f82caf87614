#include "platform/mfc/cdialog.h"

#include "platform/mfc/cwinapp.h"
#include "platform/win/resources.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
// A popup a dialog or page owns (context menus) shows each command's state before it opens.
ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

INT_PTR CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
    if (!dialog) return TRUE;
    RECT before{};
    ::GetWindowRect(hwnd, &before);
    BOOL result = dialog->OnInitDialog();
    // As the class library does: a popup dialog that did not place itself while it was set up
    // opens centred over its owner (or the screen), on the owner's screen, and stays centred on
    // the owner as the window manager moves or maximises it (CenterWindow).
    RECT after{};
    if (::IsWindow(hwnd) && !(::GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) && ::GetWindowRect(hwnd, &after) &&
        after.left == before.left && after.top == before.top)
        dialog->CenterWindow();
    return result;
}

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDHelp(nIDTemplate) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_lpszTemplateName(lpszTemplateName) {}

LPCDLGTEMPLATE CDialog::FindTemplate() const {
    if (m_lpDialogTemplate) return m_lpDialogTemplate;
    if (!m_lpszTemplateName || !IS_INTRESOURCE(m_lpszTemplateName)) return nullptr;
    return platform::res::FindDialog(int32_t(reinterpret_cast<uintptr_t>(m_lpszTemplateName)));
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, HWND hWndParent) {
    if (!lpDialogTemplate || m_hWnd) return FALSE;
    m_bEnded = FALSE;
    AfxHookWindowCreate(this);
    HWND hwnd = ::CreateDialogIndirectParam(nullptr, lpDialogTemplate, hWndParent, AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    return hwnd != nullptr && m_hWnd == hwnd;
}

HWND CDialog::PreModal() const {
    HWND parent = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
    // Without a parent of its own a dialog belongs to the modal dialog the user works in: that
    // one is disabled under it and the window manager keeps it above that one (a box opened
    // as a file dialog closes was stacked under the dialog the focus went back to).
    if (!parent) parent = platform::win::InnermostModalWindow();
    if (!parent)
        if (CWnd* main = AfxGetMainWnd()) parent = main->GetSafeHwnd();
    return parent ? ::GetAncestor(parent, GA_ROOT) : nullptr;
}

INT_PTR CDialog::DoModal() {
    LPCDLGTEMPLATE tmpl = FindTemplate();
    if (!tmpl) return -1;
    HWND parent = PreModal();
    bool enableParent = false;
    if (parent && ::IsWindowEnabled(parent)) {
        ::EnableWindow(parent, FALSE);
        enableParent = true;
    }
    m_nModalResult = -1;
    if (CreateDlgIndirect(tmpl, parent) && !m_bEnded) {
        ShowWindow(SW_SHOWNORMAL);
        if (!m_bEnded) RunModalLoop();
    }
    INT_PTR result = m_nModalResult;
    // The parent is usable again before the dialog goes, so the focus returns to it.
    if (enableParent) ::EnableWindow(parent, TRUE);
    if (m_hWnd) {
        if (parent && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(parent);
        DestroyWindow();
    }
    return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    m_lpszTemplateName = lpszTemplateName;
    m_lpDialogTemplate = nullptr;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    return CreateDlgIndirect(FindTemplate(), m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd) {
    if (pParentWnd) m_pParentWnd = pParentWnd;
    return CreateDlgIndirect(lpDialogTemplate, m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr);
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd) {
    m_lpDialogTemplate = lpDialogTemplate;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    return lpDialogTemplate != nullptr;
}

void CDialog::EndDialog(int nResult) {
    m_bEnded = TRUE;
    m_nModalResult = nResult;
    if (m_bInModal) EndModalLoop(nResult);
    ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
    return ::IsDialogMessage(m_hWnd, pMsg);
}

DWORD CDialog::GetDefID() const {
    return DWORD(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}

void CDialog::SetDefID(UINT nID) {
    ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0);
}

void CDialog::NextDlgCtrl() const {
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const {
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl && pWndCtrl->m_hWnd) ::SendMessage(m_hWnd, WM_NEXTDLGCTL, WPARAM(pWndCtrl->m_hWnd), TRUE);
}
