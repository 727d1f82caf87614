/*
 * Asks for the start password and ends with IDOK or IDCANCEL. AskStartPassword skips the dialog
 * when no password is set and otherwise lends it the caller's settings; OnOK checks each entry and
 * counts the wrong ones.
 */
#include "app/kennwortabfragedlg.h"

#include "app/kennwortdlg.h"
#include "core/unistammdaten.h"
#include "platform/mfc/ddx.h"
#include "ui/htmlmessagebox.h"

CKennwortAbfrageDlg::CKennwortAbfrageDlg(CUniStammdaten* settings)
    : CNewDialog(kKennwortAbfrageTemplate, nullptr), m_settings(settings ? settings : new CUniStammdaten),
      m_ownSettings(settings == nullptr) {}

CKennwortAbfrageDlg::~CKennwortAbfrageDlg() {
    // Only the object created for a null argument is deleted; a caller's settings stay the
    // caller's.
    if (m_ownSettings) delete m_settings;
}

void CKennwortAbfrageDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kKennwortEdit1, m_strKennwort);
}

void CKennwortAbfrageDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (m_settings->CheckAccessPassword(m_strKennwort)) {
        EndDialog(IDOK);
        return;
    }
    HtmlMessageBoxId(kPasswordWrongText, 0x40);
    FocusWithSelection(this, kKennwortEdit1);
    // Counted after the message: the fifth wrong entry makes 5 >= 5 and closes the prompt, the
    // fourth leaves it open.
    if (++m_nFehler >= kMaxPasswordTries) EndDialog(IDCANCEL);
}

bool AskStartPassword(CUniStammdaten& settings) {
    if (!settings.HasAccessPassword()) return true;
    CKennwortAbfrageDlg dlg(&settings);
    return dlg.DoModal() == IDOK;
}
