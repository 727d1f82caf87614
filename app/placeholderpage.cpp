#include "app/placeholderpage.h"

#include "core/translationtable.h"
#include "frame/newframe.h"
#include "resources/resource.h"
#include "store/zulauf.h"

IMPLEMENT_DYNAMIC(CPlaceholderPage, CMainChildDlg)

BEGIN_MESSAGE_MAP(CPlaceholderPage, CMainChildDlg)
ON_COMMAND(kNewInvoiceCommand, OnNewInvoice)
ON_UPDATE_COMMAND_UI(kNewInvoiceCommand, OnUpdateNewInvoice)
END_MESSAGE_MAP()

namespace {
constexpr UINT kOpenInvoicesPage = 1;
}

CPlaceholderPage::CPlaceholderPage(UINT pageId) : CMainChildDlg(IDD_PLACEHOLDER_PAGE), m_nPageId(pageId) {
    AddBarItem(ID_BACK, 0, 1);
    if (pageId == kOpenInvoicesPage) AddBarItem(kNewInvoiceCommand);
    AddBarItem(kAboutCommand, kBarAlignRight, 1);
}

BOOL CPlaceholderPage::OnInitDialog() {
    CMainChildDlg::OnInitDialog();
    CString name, note, text;
    LoadText(name, IDS_PAGE_NAME_FIRST + m_nPageId);
    LoadText(note, IDS_PAGE_PLACEHOLDER_NOTE);
    text.Format("<h1>%s</h1><br><br>%s", LPCTSTR(name), LPCTSTR(note));
    SetDlgItemText(IDC_PLACEHOLDER_TEXT, text);
    return TRUE;
}

void CPlaceholderPage::OnNewInvoice() {
    if (m_nPageId != kOpenInvoicesPage) return;
    CZulauf invoice;
    invoice.CreateNew(this);
}

void CPlaceholderPage::OnUpdateNewInvoice(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_nPageId == kOpenInvoicesPage);
}
