/*
 * Moves the search term between the edit control and m_strSuchtext through dialog data exchange.
 */
#include "views/suchendlg.h"

#include "platform/mfc/ddx.h"

CSuchenDlg::CSuchenDlg(CWnd* parent) : CNewDialog(kSuchenTemplate, parent) {}

void CSuchenDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kSuchenEdit, m_strSuchtext);
}
