/*
 * Passes the language fields through a modal dialog; a cancel leaves the caller's values
 * untouched.
 */
#include "ui/languagedialogui.h"

#include "ui/unisprachewaehlendlg.h"

bool CLanguageDialogUi::RunLanguageDialog(CWnd* parent, LanguageDialogFields& fields) {
    CUniSpracheWaehlenDlg dlg(parent);
    for (int i = 0; i < kLanguageCount; ++i) dlg.m_available[i] = fields.available[i];
    dlg.m_language = fields.language;
    dlg.m_dateFormat = fields.dateFormat;
    if (dlg.DoModal() != IDOK) return false;
    fields.language = dlg.m_language;
    fields.dateFormat = dlg.m_dateFormat;
    return true;
}

void InstallLanguageDialog() {
    // Static because the address handed over must stay valid after this function returns.
    static CLanguageDialogUi ui;
    SetLanguageUi(&ui);
}
