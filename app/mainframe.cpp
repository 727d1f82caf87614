#include "app/mainframe.h"

#include "app/optiondlg.h"
#include "app/placeholderpage.h"
#include "core/filehelpers.h"
#include "core/translationtable.h"
#include "frame/pagestate.h"
#include "intake/banking/fundixpaths.h"
#include "resources/resource.h"
#include "store/stammdaten.h"
#include "store/zahlarten.h"
#include "store/zulaufgruppen.h"
#include "ui/htmlmessagebox.h"
#include "ui/newdialog.h"
#include "views/druckendlg.h"
#include "views/statistikdlg.h"
#include "views/summendlg.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CMainFrame, CNewFrame)

namespace {

// The commands that show a page, with the page they show: the message map's entries and the
// handler's lookup both come from this one list. X(command, page)
#define ZULAUF_PAGE_COMMANDS(X)                                                                              \
    X(ID_PAGE_OPTIONS, 0)                                                                                    \
    X(ID_PAGE_OPEN, 1)                                                                                       \
    X(ID_PAGE_DUE, 1)                                                                                        \
    X(ID_PAGE_INVOICES, 2)                                                                                   \
    X(ID_PAGE_COMPANIES, 4)                                                                                  \
    X(ID_PAGE_INVOICEDETAILS, 5)                                                                             \
    X(ID_PAGE_COMPANYACCOUNT, 6)                                                                             \
    X(ID_PAGE_PRINTPREVIEW, 7)                                                                               \
    X(ID_PAGE_STATISTICS, 8)                                                                                 \
    X(ID_PAGE_REPORT, 9)                                                                                     \
    X(ID_PAGE_MAILINTAKE, 10)                                                                                \
    X(ID_PAGE_JOURNAL, 11)                                                                                   \
    X(ID_PAGE_PAYMENTS, 12)                                                                                  \
    X(ID_PAGE_MANUAL, 14)

struct PageCommand {
    UINT command;
    UINT page;
};

#define ZULAUF_PAGE_COMMAND_ROW(command, page) {command, page},
const PageCommand kPageCommands[] = {ZULAUF_PAGE_COMMANDS(ZULAUF_PAGE_COMMAND_ROW)};
#undef ZULAUF_PAGE_COMMAND_ROW

constexpr UINT kCmdSearch = 32822;
constexpr UINT kCmdSideBarSearch = 32925;
constexpr UINT kCmdBankStatements = 32968;
constexpr UINT kCmdOutput = 32887;
constexpr UINT kCmdListFontSize = 33002;
constexpr UINT kNoBankingProgramText = 340;
constexpr UINT kManualPage = 14;
constexpr UINT kPrintPreviewPage = 7;
constexpr UINT kStatisticsPage = 8;
constexpr UINT kSumsPage = 9;

} // namespace

#define ZULAUF_PAGE_COMMAND_ENTRY(command, page) ON_COMMAND_RANGE(command, command, OnPageCommand)
BEGIN_MESSAGE_MAP(CMainFrame, CNewFrame)
ON_WM_CREATE()
ON_WM_DESTROY()
ZULAUF_PAGE_COMMANDS(ZULAUF_PAGE_COMMAND_ENTRY)
ON_UPDATE_COMMAND_UI(ID_PAGE_DUE, OnUpdateAlwaysEnabled)
ON_UPDATE_COMMAND_UI(kCmdOutput, OnUpdateAlwaysEnabled)
ON_COMMAND(kCmdSearch, OnSearch)
ON_COMMAND(kCmdSideBarSearch, OnSideBarSearch)
ON_UPDATE_COMMAND_UI(kCmdSideBarSearch, OnUpdateSideBarSearch)
ON_COMMAND(kCmdBankStatements, OnBankStatements)
ON_COMMAND(ID_CHANGELANGUAGE, OnChangeLanguageReload)
ON_COMMAND(kCmdListFontSize, OnListFontSize)
END_MESSAGE_MAP()
#undef ZULAUF_PAGE_COMMAND_ENTRY

MainFrameDialogs& GetMainFrameDialogs() {
    static MainFrameDialogs dialogs;
    return dialogs;
}

void ApplyListFontSize(int points) {
    g_listFontSize = points * 10;
    g_listRowPadding = points * 10 >= 100 ? 9 : 7;
}

UINT PageIdToStore(UINT pageId) {
    if (pageId == 3 || pageId == 5 || pageId == 7 || pageId > 13) return 1;
    return pageId;
}

CMainFrame::CMainFrame() {
    m_bOwnSideBar = 0;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CNewFrame::OnCreate(lpCreateStruct) == -1) return -1;
    if (!CreateSideBar()) return -1;
    if (m_pChildFrame) m_pChildFrame->m_pSideBar = m_pSideBar;
    RecalcLayout();
    return 0;
}

BOOL CMainFrame::CreateSideBar() {
    if (!m_wndSideBar.Create(this)) return FALSE;
    m_pSideBar = &m_wndSideBar;
    return TRUE;
}

void CMainFrame::OnDestroy() {
    if (m_bStoreChildId) {
        CStammdaten settings;
        settings.SetChildID(int(PageIdToStore(m_nCurrentPage)));
    }
    CNewFrame::OnDestroy();
}

CMainChildDlg* CMainFrame::CreatePage(UINT nPageId) {
    if (nPageId >= kPageCount) return nullptr;
    if (nPageId == 0) return new COptionDlg;
    if (nPageId == kPrintPreviewPage) return new CDruckenDlg;
    if (nPageId == kStatisticsPage) return new CStatistikDlg;
    if (nPageId == kSumsPage) return new CSummenDlg;
    // Each page id gets its own page once that page is part of the program.
    return new CPlaceholderPage(nPageId);
}

CMainChildDlg* CMainFrame::CreatePrintPage() {
    return new CUniDruckenDlg;
}

BOOL CMainFrame::ShowPage(UINT nPageId, BOOL bNoHistory) {
    if (DeferPageSwitch(nPageId, bNoHistory)) return TRUE;
    if (nPageId != m_nCurrentPage && !bNoHistory) m_history.Add(m_nCurrentPage);
    CMainChildDlg* page = CreatePage(nPageId);
    if (!page) return FALSE;
    if (nPageId >= 1 && nPageId <= 3) ListPageMode() = int(nPageId) - 1;
    bool manual = nPageId == kManualPage;
    if (m_pSideBar && m_pSideBar->IsContentsListShown() != manual) m_pSideBar->ShowContentsList(manual);
    if (!m_pChildFrame || !m_pChildFrame->SetPage(page, "")) {
        delete page; // the shown page stays; this one was never taken over
        return FALSE;
    }
    m_nCurrentPage = nPageId;
    m_bStoreChildId = true;
    CString title;
    LoadText(title, kMainTitleString);
    SetWindowText(title);
    return TRUE;
}

void CMainFrame::OnPageCommand(UINT nID) {
    for (const PageCommand& pc : kPageCommands)
        if (pc.command == nID) {
            ShowPage(pc.page, FALSE);
            return;
        }
}

void CMainFrame::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
}

void CMainFrame::OnSearch() {
    auto run = GetMainFrameDialogs().search;
    if (!run) return;
    CString text = SearchText();
    if (!run(this, text)) return;
    SearchText() = text;
    ListPageMode() = 2;
    ShowPage(3, FALSE);
}

void CMainFrame::OnSideBarSearch() {
    if (!m_pSideBar || !m_pSideBar->GetBarWindow() || !m_pSideBar->GetBarWindow()->m_hWnd) return;
    CString text = m_pSideBar->GetSearchText();
    if (text.IsEmpty()) return;
    SearchText() = text;
    ShowPage(3, FALSE);
}

void CMainFrame::OnUpdateSideBarSearch(CCmdUI* pCmdUI) {
    CWnd* bar = m_pSideBar ? m_pSideBar->GetBarWindow() : nullptr;
    pCmdUI->Enable(bar && bar->m_hWnd && !m_pSideBar->GetSearchText().IsEmpty());
}

void CMainFrame::OnBankStatements() {
    CString program = GetFundixProgramFile(GetFundixVersion(GetUseFundixVersion()));
    if (!program.IsEmpty() && FileExists(program)) {
        ShowPage(13, FALSE);
        return;
    }
    HtmlMessageBoxId(kNoBankingProgramText, 0x40, 0);
}

void CMainFrame::OnChangeLanguageReload() {
    // The default names of groups and payment methods follow the language.
    GetZahlarten().Load();
    GetZulaufgruppen().Load();
    OnChangeLanguage();
}

void CMainFrame::OnListFontSize() {
    auto run = GetMainFrameDialogs().listFontSize;
    if (!run) return;
    CStammdaten settings;
    int stored = settings.GetListFontSize();
    int chosen = stored;
    if (!run(this, chosen) || chosen == stored) return;
    chosen = std::clamp(chosen, 9, 11);
    settings.SetListFontSize(chosen);
    ApplyListFontSize(chosen);
    ShowPage(m_nCurrentPage, TRUE);
}
