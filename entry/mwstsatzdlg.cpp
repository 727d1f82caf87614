#include "entry/mwstsatzdlg.h"

#include "ui/ddxhelpers.h"
#include "ui/htmlmessagebox.h"

namespace {
constexpr int kLowestRate = -10000; // -100 %: a net would have no gross
}

CMwstSatzDlg::CMwstSatzDlg(CWnd* parent) : CNewDialog(kMwstSatzTemplate, parent) {}

void CMwstSatzDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    DDX_PercentEdit(pDX, kMwstSatzEdit, Satz);
}

BOOL CMwstSatzDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kMwstSatzEdit && HIWORD(wParam) == EN_KILLFOCUS) {
        OnEditKillFocus();
        return TRUE;
    }
    return CNewDialog::OnCommand(wParam, lParam);
}

void CMwstSatzDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (Satz <= kLowestRate) {
        HtmlMessageBox("<h1>Steuersatz ung\xFCltig</h1><br><br>Ein Steuersatz von -100 % oder weniger ist "
                       "nicht m\xF6glich. Bitte geben Sie einen anderen Steuersatz an.",
                       0x40);
        GotoDlgCtrl(GetDlgItem(kMwstSatzEdit));
        return;
    }
    EndDialog(IDOK);
}
