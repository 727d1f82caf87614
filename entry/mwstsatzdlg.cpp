/*
 * Exchanges one rate with its percent field and ends with IDOK only when the rate lies above the
 * lowest limit.
 */
#include "entry/mwstsatzdlg.h"

#include "ui/ddxhelpers.h"
#include "ui/htmlmessagebox.h"

namespace {
constexpr int kLowestRate = -10000;      // -100 %: a net would have no gross
constexpr UINT kRateInvalidText = 29618; // "<h1>Steuersatz ung\xFCltig</h1>..."
} // namespace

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
    // The limit itself is refused too: at -10000 each net gives a gross of 0, while -9999 still
    // passes. The dialog stays open with the focus back in the field.
    if (Satz <= kLowestRate) {
        HtmlMessageBoxId(kRateInvalidText, 0x40);
        GotoDlgCtrl(GetDlgItem(kMwstSatzEdit));
        return;
    }
    EndDialog(IDOK);
}
