/*
 * Edits a discount through three members that the caller sets before and reads after the dialog;
 * the exchange moves them to and from the controls, and Aktiv also decides whether rate and date
 * can be typed.
 */
#include "entry/skontodlg.h"

#include "platform/mfc/ddx.h"
#include "ui/ddxhelpers.h"

CSkontoDlg::CSkontoDlg(CWnd* parent) : CNewDialog(kSkontoTemplate, parent) {}

BOOL CSkontoDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    EnableFields();
    return TRUE;
}

void CSkontoDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kSkontoCheck, Aktiv);
    DDX_PercentEdit(pDX, kSkontoRateEdit, Satz);
    DDX_DateEdit(pDX, kSkontoDateEdit, Bis);
}

BOOL CSkontoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == EN_KILLFOCUS && (id == kSkontoRateEdit || id == kSkontoDateEdit)) {
        OnEditKillFocus();
        return TRUE;
    }
    if (id == kSkontoCheck && HIWORD(wParam) == BN_CLICKED) {
        OnCheck();
        return TRUE;
    }
    return CNewDialog::OnCommand(wParam, lParam);
}

void CSkontoDlg::OnCheck() {
    // Aktiv has to be read from the check box first, since EnableFields goes by the member and not
    // by the control.
    UpdateData(TRUE);
    EnableFields();
}

void CSkontoDlg::EnableFields() {
    for (int id : {kSkontoRateEdit, kSkontoDateEdit})
        if (CWnd* field = GetDlgItem(id)) field->EnableWindow(Aktiv);
}
