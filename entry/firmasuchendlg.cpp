/*
 * Offers OK only while there is a search term: each change of the edit pulls its text into
 * m_strSuchbegriff, and the button's state follows from that.
 */
#include "entry/firmasuchendlg.h"

#include "platform/mfc/ddx.h"

CFirmaSuchenDlg::CFirmaSuchenDlg(CWnd* parent) : CNewDialog(kFirmaSuchenTemplate, parent) {}

BOOL CFirmaSuchenDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    EnableOk();
    return TRUE;
}

void CFirmaSuchenDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kFirmaSuchenEdit, m_strSuchbegriff);
}

BOOL CFirmaSuchenDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kFirmaSuchenEdit && HIWORD(wParam) == EN_CHANGE) {
        // EnableOk looks at the member, not at the control, so the transfer has to come first.
        UpdateData(TRUE);
        EnableOk();
        return TRUE;
    }
    return CNewDialog::OnCommand(wParam, lParam);
}

void CFirmaSuchenDlg::EnableOk() {
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(!m_strSuchbegriff.IsEmpty());
}
