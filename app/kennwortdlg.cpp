/*
 * Lets the user set, keep or remove the start password. The dialog only collects the choice in its
 * two entries and m_bRemove; EditStartPassword reads them after IDOK and is the one place here
 * that writes the settings.
 */
#include "app/kennwortdlg.h"

#include "core/fileerrorbox.h"
#include "core/translationtable.h"
#include "core/unistammdaten.h"
#include "platform/mfc/ddx.h"
#include "ui/htmlmessagebox.h"

namespace {
// These have the values of the Windows MB_ flags; the second button as default makes Cancel the
// answer to a plain Enter.
constexpr UINT kMbOkCancel = 0x01, kMbIconQuestion = 0x20, kMbDefButton2 = 0x100;
}

CKennwortDlg::CKennwortDlg(CWnd* pParent, bool passwordSet)
    : CNewDialog(kKennwortTemplate, pParent), m_bPasswordSet(passwordSet) {}

BOOL CKennwortDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    CString hint;
    LoadText(hint, m_bPasswordSet ? kPasswordKeptHint : kPasswordNoneHint);
    SetDlgItemText(kKennwortHint, hint);
    if (CWnd* remove = GetDlgItem(kKennwortRemove)) remove->ShowWindow(m_bPasswordSet ? SW_SHOW : SW_HIDE);
    return TRUE;
}

void CKennwortDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kKennwortEdit1, m_strKennwort1);
    DDX_Text(pDX, kKennwortEdit2, m_strKennwort2);
}

BOOL CKennwortDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kKennwortRemove && HIWORD(wParam) == BN_CLICKED) {
        if (m_bPasswordSet && HtmlMessageBoxId(kPasswordRemoveQuestion,
                                               kMbOkCancel | kMbIconQuestion | kMbDefButton2) == IDOK) {
            // EndDialog is called directly, past OnOK, so a removal does not depend on the two
            // entries being equal.
            m_bRemove = true;
            EndDialog(IDOK);
        }
        return TRUE;
    }
    return CNewDialog::OnCommand(wParam, lParam);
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
    // WM_NEXTDLGCTL lets the dialog move the focus and keep its default button right, which a bare
    // SetFocus would not; TRUE says that wParam is a window handle.
    dialog->SendMessage(WM_NEXTDLGCTL, WPARAM(edit->m_hWnd), TRUE);
    edit->SendMessage(EM_SETSEL, 0, -1);
}

bool EditStartPassword(CWnd* parent, CUniStammdaten& settings) {
    CKennwortDlg dlg(parent, settings.HasAccessPassword());
    if (dlg.DoModal() != IDOK) return false;
    // m_bRemove is tested first, because a confirmed removal also leaves the entries empty when
    // nothing was typed.
    if (!dlg.m_bRemove && dlg.m_strKennwort1.IsEmpty()) return false; // kept as it is
    if (!settings.SetAccessPassword(dlg.m_bRemove ? "" : LPCTSTR(dlg.m_strKennwort1))) {
        ShowFileError(settings.GetIniPath());
        return false;
    }
    return true;
}
