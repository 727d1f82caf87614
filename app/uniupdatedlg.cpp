/*
 * Ties the check box to m_nAutoCheck; the check-now command sets m_nCheckNow instead, which the
 * caller must test first after IDOK.
 */
#include "app/uniupdatedlg.h"

#include "ui/newcheckbox.h"

BEGIN_MESSAGE_MAP(CUniUpdateDlg, CNewDialog)
ON_COMMAND(kUpdateCheckNow, OnCheckNow)
END_MESSAGE_MAP()

CUniUpdateDlg::CUniUpdateDlg(CWnd* parent) : CNewDialog(kUpdateOptionsTemplate, parent) {}

void CUniUpdateDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    DDX_NewCheckBox(pDX, kUpdateAutoCheck, m_nAutoCheck);
}

void CUniUpdateDlg::OnCheckNow() {
    m_nCheckNow = 1;
    EndDialog(IDOK);
}
