#include "app/placeholderpage.h"

#include "core/translationtable.h"
#include "frame/newframe.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CPlaceholderPage, CMainChildDlg)

CPlaceholderPage::CPlaceholderPage(UINT pageId) : CMainChildDlg(IDD_PLACEHOLDER_PAGE), m_nPageId(pageId) {
    AddBarItem(ID_BACK, 0, 1);
    AddBarItem(kAboutCommand, kBarAlignRight, 1);
}

BOOL CPlaceholderPage::OnInitDialog() {
    CMainChildDlg::OnInitDialog();
    CString name, note, text;
    // The names lie in consecutive string ids, so page 4 reads IDS_PAGE_NAME_FIRST + 4; a new page
    // needs its text at that place.
    LoadText(name, IDS_PAGE_NAME_FIRST + m_nPageId);
    LoadText(note, IDS_PAGE_PLACEHOLDER_NOTE);
    text.Format("<h1>%s</h1><br><br>%s", LPCTSTR(name), LPCTSTR(note));
    SetDlgItemText(IDC_PLACEHOLDER_TEXT, text);
    return TRUE;
}
