#include "app/kennwortdlg.h"

#include "core/unistammdaten.h"
#include "platform/mfc/ddx.h"
#include "ui/htmlmessagebox.h"

CKennwortDlg::CKennwortDlg(CWnd* pParent) : CNewDialog(kKennwortTemplate, pParent) {}

void CKennwortDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kKennwortEdit1, m_strKennwort1);
    DDX_Text(pDX, kKennwortEdit2, m_strKennwort2);
}

void CKennwortDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (m_strKennwort1.CompareNoCase(m_strKennwort2) != 0) {
        FocusWithSelection(this, kKennwortEdit1);
        HtmlMessageBoxId(kPasswordMismatchText, 0x40);
        return;
    }
    EndDialog(IDOK);
}

void FocusWithSelection(CDialog* dialog, int id) {
    CWnd* edit = dialog->GetDlgItem(id);
    if (!edit) return;
    dialog->SendMessage(WM_NEXTDLGCTL, WPARAM(edit->m_hWnd), TRUE);
    edit->SendMessage(EM_SETSEL, 0, -1);
}

bool EditStartPassword(CWnd* parent, CUniStammdaten& settings) {
    CKennwortDlg dlg(parent);
    if (dlg.DoModal() != IDOK) return false;
    return settings.SetAccessPassword(dlg.m_strKennwort1) != FALSE;
}
