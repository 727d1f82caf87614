/*
 * Runs the main window: it turns commands into pages, keeps the side bar in step with them and
 * steers the keyboard focus between the two. Page commands are looked up in one table and go to
 * ShowPage, which creates the page, hands it to the child frame and only then updates
 * m_nCurrentPage. Searches, bank statements and a new list font size end in ShowPage too.
 * PreTranslateMessage sees keys before the controls do and uses FocusOrder for a tab order across
 * side bar and page. m_hWndLastFocus remembers the control to return to after another window was
 * active.
 */
#include "app/mainframe.h"
#include "app/uniupdate.h"

#include "app/handbuchdlg.h"
#include "app/optiondlg.h"
#include "core/webaddresses.h"
#include "core/filehelpers.h"
#include "core/translationtable.h"
#include "frame/pagestate.h"
#include "intake/banking/fundixpaths.h"
#include "views/mailsdlg.h"
#include "resources/resource.h"
#include "store/firmencache.h"
#include "store/stammdaten.h"
#include "store/zahlarten.h"
#include "store/zulaufgruppen.h"
#include "ui/htmlmessagebox.h"
#include "ui/newdialog.h"
#include "views/bankingdlg.h"
#include "views/detaildlg.h"
#include "views/druckendlg.h"
#include "views/firmendlg.h"
#include "views/firmenlistedlg.h"
#include "views/statistikdlg.h"
#include "views/summendlg.h"
#include "views/journaldlg.h"
#include "views/zahlungjournaldlg.h"
#include "views/listedlg.h"
#include "views/listfontsizedlg.h"
#include "views/suchendlg.h"
#include "core/fileerrorbox.h"

#include <algorithm>
#include <utility>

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
// Expands the list above to one row per command, so a new line there reaches both this table and
// the message map.
const PageCommand kPageCommands[] = {ZULAUF_PAGE_COMMANDS(ZULAUF_PAGE_COMMAND_ROW)};
#undef ZULAUF_PAGE_COMMAND_ROW

constexpr UINT kCmdSearch = 32822;
constexpr UINT kCmdSideBarSearch = 32925;
constexpr UINT kCmdBankStatements = 32968;
constexpr UINT kCmdOutput = 32887;
constexpr UINT kCmdListFontSize = 33002;
constexpr UINT kCmdNewInvoice = 32783;
constexpr UINT kNoBankingProgramText = 340;
constexpr UINT kManualPage = 14;
constexpr UINT kPrintPreviewPage = 7;
constexpr UINT kDetailPage = 5;
constexpr UINT kStatisticsPage = 8;
constexpr UINT kSumsPage = 9;
constexpr UINT kMailPage = 10;
constexpr UINT kJournalPage = 11;
constexpr UINT kPaymentJournalPage = 12;
constexpr UINT kCompanyAccountPage = 6;
constexpr UINT kCompanyListPage = 4;
constexpr UINT kBankingPage = 13;

// Returns UINT(-1) for an unknown command, since 0 is a real page, the options.
UINT PageOfCommand(UINT command) {
    for (const PageCommand& pc : kPageCommands)
        if (pc.command == command) return pc.page;
    return UINT(-1);
}

bool IsEditControl(HWND hwnd) {
    char cls[32] = {};
    ::GetClassName(hwnd, cls, sizeof cls);
    return CString(cls).CompareNoCase("Edit") == 0;
}

} // namespace

// Each page command shows its page; its side-bar entry is checked while that page is shown.
#define ZULAUF_PAGE_COMMAND_ENTRY(command, page)                                                             \
    ON_COMMAND_RANGE(command, command, OnPageCommand)                                                        \
    ON_UPDATE_COMMAND_UI_RANGE(command, command, OnUpdatePageCommand)
// The page commands use range entries with equal ends, because a range handler receives the
// command id and so one handler can serve them all.
BEGIN_MESSAGE_MAP(CMainFrame, CNewFrame)
ON_WM_CREATE()
ON_WM_DESTROY()
ZULAUF_PAGE_COMMANDS(ZULAUF_PAGE_COMMAND_ENTRY)
ON_WM_SETFOCUS()
ON_WM_ACTIVATE()
ON_WM_GETMINMAXINFO()
ON_MESSAGE(WM_UPDATE_FOUND, OnUpdateFound)
ON_UPDATE_COMMAND_UI(kCmdOutput, OnUpdateAlwaysEnabled)
ON_COMMAND(kCmdSearch, OnSearch)
ON_COMMAND(kCmdSideBarSearch, OnSideBarSearch)
ON_UPDATE_COMMAND_UI(kCmdSideBarSearch, OnUpdateSideBarSearch)
ON_COMMAND(kCmdBankStatements, OnBankStatements)
ON_UPDATE_COMMAND_UI(kCmdBankStatements, OnUpdateBankStatements)
ON_COMMAND(ID_CHANGELANGUAGE, OnChangeLanguageReload)
ON_COMMAND(kCmdListFontSize, OnListFontSize)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND_RANGE(ID_NEXT_PANE, ID_PREV_PANE, OnPaneCommand)
ON_COMMAND_RANGE(ID_EDIT_COPY, ID_EDIT_UNDO, OnEditCommand)
END_MESSAGE_MAP()
#undef ZULAUF_PAGE_COMMAND_ENTRY

namespace {
// The text serves as both the start value and the result; on Cancel it stays as it was.
bool RunSearchDialog(CWnd* parent, CString& text) {
    CSuchenDlg dlg(parent);
    dlg.m_strSuchtext = text;
    if (dlg.DoModal() != IDOK) return false;
    text = dlg.m_strSuchtext;
    return true;
}

bool RunListFontSizeDialog(CWnd* parent, int& points) {
    CListFontSizeDlg dlg(parent);
    dlg.m_nSize = points;
    if (dlg.DoModal() != IDOK) return false;
    points = dlg.m_nSize;
    return true;
}
} // namespace

// Returns a reference to changeable function pointers, so the dialogs can be replaced by other
// functions; a null pointer makes its command do nothing.
MainFrameDialogs& GetMainFrameDialogs() {
    static MainFrameDialogs dialogs{&RunSearchDialog, &RunListFontSizeDialog};
    return dialogs;
}

// The global size is in tenths of a point, and rows get more padding from 10 points on: 9 gives 90
// and padding 7, 10 gives 100 and padding 9.
void ApplyListFontSize(int points) {
    g_listFontSize = points * 10;
    g_listRowPadding = points * 10 >= 100 ? 9 : 7;
}

// Maps the pages that are not reopened at the next start to page 1: the search results (3), the
// details (5), the print preview (7) and whatever lies above 13, such as the manual. Page 13
// itself is kept.
UINT PageIdToStore(UINT pageId) {
    if (pageId == 3 || pageId == 5 || pageId == 7 || pageId > 13) return 1;
    return pageId;
}

CMainFrame::CMainFrame() {
    m_bOwnSideBar = 0;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CNewFrame::OnCreate(lpCreateStruct) == -1) return -1;
    // The bar must exist before its pointer is passed to the child frame and before RecalcLayout
    // places the parts; -1 stops the creation of the window.
    if (!CreateSideBar()) return -1;
    if (m_pChildFrame) m_pChildFrame->m_pSideBar = m_pSideBar;
    RecalcLayout();
    return 0;
}

BOOL CMainFrame::CreateSideBar() {
    if (!m_wndSideBar.Create(this)) return FALSE;
    // Points at a member of the frame and is set only once the bar's window exists.
    m_pSideBar = &m_wndSideBar;
    return TRUE;
}

void CMainFrame::OnDestroy() {
    // The flag is set by the first page that was really shown; without one, the stored page id is
    // left alone.
    if (m_bStoreChildId) {
        CStammdaten settings;
        settings.SetChildID(int(PageIdToStore(m_nCurrentPage)));
    }
    CNewFrame::OnDestroy();
}

// Returns a new page that belongs to the caller until a child frame takes it, or null for an id
// without a page. Ids 1 to 3 share one class and differ by ListPageMode, which ShowPage sets.
CMainChildDlg* CMainFrame::CreatePage(UINT nPageId) {
    if (nPageId >= kPageCount) return nullptr;
    if (nPageId == 0) return new COptionDlg;
    if (nPageId == kPrintPreviewPage) return new CDruckenDlg;
    if (nPageId == kDetailPage) return new CDetailDlg;
    if (nPageId == kStatisticsPage) return new CStatistikDlg;
    if (nPageId == kSumsPage) return new CSummenDlg;
    if (nPageId == kMailPage) return new CMailsDlg;
    if (nPageId == kJournalPage) return new CJournalDlg;
    if (nPageId == kPaymentJournalPage) return new CZahlungJournalDlg;
    if (nPageId == kCompanyAccountPage) return new CFirmenDlg;
    if (nPageId == kCompanyListPage) return new CFirmenListeDlg;
    if (nPageId == kBankingPage) return new CBankingDlg;
    if (nPageId >= 1 && nPageId <= 3) return new CListeDlg;
    if (nPageId == kManualPage) return new CHandbuchDlg;
    return nullptr;
}

CMainChildDlg* CMainFrame::CreatePrintPage() {
    return new CUniDruckenDlg;
}

BOOL CMainFrame::ShowPrintPage() {
    const BOOL shown = CNewFrame::ShowPrintPage();
    // The contents list belongs to the manual; the print page is opened past ShowPage, so the list
    // is put away here.
    if (shown && m_nCurrentPage == kPagePrint && m_pSideBar && m_pSideBar->IsContentsListShown())
        m_pSideBar->ShowContentsList(false);
    return shown;
}

BOOL CMainFrame::ShowPage(UINT nPageId, BOOL bNoHistory) {
    // A deferred switch also returns TRUE, although neither the page nor m_nCurrentPage has
    // changed yet.
    if (DeferPageSwitch(nPageId, bNoHistory)) return TRUE;
    // Read before the switch, since the old page and its controls may be gone afterwards.
    HWND before = ::GetFocus();
    // Showing the same page again adds no step to the history, nor does a call with bNoHistory.
    if (nPageId != m_nCurrentPage && !bNoHistory) m_history.Add(m_nCurrentPage);
    // A page reads the store afresh when it opens; the companies other copies added come along.
    CFirmenCache::CatchUp();
    CMainChildDlg* page = CreatePage(nPageId);
    if (!page) return FALSE;
    // Pages 1, 2 and 3 become modes 0, 1 and 2; set before SetPage, so that the list finds its
    // mode when it opens.
    if (nPageId >= 1 && nPageId <= 3) ListPageMode() = int(nPageId) - 1;
    bool manual = nPageId == kManualPage;
    if (m_pSideBar && m_pSideBar->IsContentsListShown() != manual) m_pSideBar->ShowContentsList(manual);
    if (!m_pChildFrame || !m_pChildFrame->SetPage(page, "")) {
        delete page; // the shown page stays; this one was never taken over
        return FALSE;
    }
    // Changed only after SetPage succeeded, so after a failure it still names the page on display.
    m_nCurrentPage = nPageId;
    m_bStoreChildId = true;
    // The new page takes the focus when it opens: a focus in the side bar goes back there (the
    // user chose the page from it), one that is nowhere in the window goes to the search field.
    HWND focus = ::GetFocus();
    // The old focus may have been in the replaced page, so the handle is checked with IsWindow
    // before it is used.
    if (before && ::IsWindow(before) && m_wndSideBar.m_hWnd && ::IsChild(m_wndSideBar.m_hWnd, before))
        ::SetFocus(before);
    else if (::GetActiveWindow() == m_hWnd && (!focus || (focus != m_hWnd && !::IsChild(m_hWnd, focus))))
        OnSetFocus(nullptr);
    CString title;
    LoadText(title, kMainTitleString);
    SetWindowText(title);
    return TRUE;
}

void CMainFrame::OnPageCommand(UINT nID) {
    UINT page = PageOfCommand(nID);
    if (page == UINT(-1)) return;
    // After a deferred switch this can run ahead of the page; GetShownPageCommand therefore
    // compares it with m_nCurrentPage before trusting it.
    if (ShowPage(page, FALSE)) m_nShownCommand = nID;
}

// Finds the one command to check in the side bar. ID_PAGE_OPEN and ID_PAGE_DUE both show page 1,
// so the remembered command decides between them; if it does not fit the current page, the first
// row of the table counts, here ID_PAGE_OPEN. Pages without a command, such as 13, give 0.
UINT CMainFrame::GetShownPageCommand() const {
    if (m_nShownCommand && PageOfCommand(m_nShownCommand) == m_nCurrentPage) return m_nShownCommand;
    for (const PageCommand& pc : kPageCommands)
        if (pc.page == m_nCurrentPage) return pc.command;
    return 0;
}

void CMainFrame::OnUpdatePageCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(pCmdUI->m_nID == GetShownPageCommand() ? 1 : 0);
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    if (!m_wndSideBar.m_hWnd) return;
    // What the window has beside the side bar (frame, metro bars) stays; the bar needs its
    // minimum height, the page kMinPageWidth beside it.
    CRect window, client, bar;
    GetWindowRect(&window);
    GetClientRect(&client);
    m_wndSideBar.GetWindowRect(&bar);
    // A bar that has not been laid out yet would give a useless minimum.
    if (bar.IsRectEmpty()) return;
    // For a window 1000 wide with a client area of 984, a bar of 200 and a scaled page width of
    // 600, this gives 16 + 200 + 600 = 816.
    const int width = window.Width() - client.Width() + bar.Width() + ScaleForDpi(kMinPageWidth).cx;
    // The bar's present height is exchanged for its minimum: window 700, bar 640 and minimum 500
    // give 560.
    const int height = window.Height() - bar.Height() + m_wndSideBar.GetMinimumHeight();
    lpMMI->ptMinTrackSize.x = std::max<LONG>(lpMMI->ptMinTrackSize.x, width);
    lpMMI->ptMinTrackSize.y = std::max<LONG>(lpMMI->ptMinTrackSize.y, height);
}

// ---- Keys ------------------------------------------------------------------------------------

void CMainFrame::OnSetFocus(CWnd*) {
    // Back from another window the control left then takes the focus again; otherwise the
    // window's own focus goes on to the side bar's search field.
    const HWND last = std::exchange(m_hWndLastFocus, nullptr);
    // The noted control may have been destroyed, hidden or disabled since, or its page replaced;
    // each case falls through to the search field.
    if (last && ::IsWindow(last) && ::IsChild(m_hWnd, last) && ::IsWindowVisible(last) &&
        ::IsWindowEnabled(last)) {
        ::SetFocus(last);
        return;
    }
    if (m_wndSideBar.m_searchEdit.m_hWnd && m_wndSideBar.m_searchEdit.IsWindowVisible())
        m_wndSideBar.m_searchEdit.SetFocus();
}

void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    // Noted before the base class handles the deactivation, while the focus may still be on a
    // control of this window.
    if (nState == WA_INACTIVE) NoteFocus();
    CNewFrame::OnActivate(nState, pWndOther, bMinimized);
}

void CMainFrame::NoteFocus() {
    // A modal dialog disables the window, which takes the focus away before the dialog is
    // activated: the focus is noted with every input the window takes as well.
    const HWND focus = ::GetFocus();
    // A focus outside the window or on the frame itself does not overwrite the control noted
    // before.
    if (focus && ::IsChild(m_hWnd, focus)) m_hWndLastFocus = focus;
}

// Collects the tab stops of the side bar and then those of the page, leaving out a pane that is
// missing or hidden. It is built anew for each key, so controls shown or disabled meanwhile are
// taken into account.
std::vector<HWND> CMainFrame::FocusOrder() const {
    std::vector<HWND> order;
    HWND page = m_pChildFrame && m_pChildFrame->GetPage() ? m_pChildFrame->GetPage()->m_hWnd : nullptr;
    for (HWND pane : {m_wndSideBar.m_hWnd, page}) {
        if (!pane || !::IsWindowVisible(pane)) continue;
        HWND first = ::GetNextDlgTabItem(pane, nullptr, FALSE);
        for (HWND c = first; c; c = ::GetNextDlgTabItem(pane, c, FALSE)) {
            // GetNextDlgTabItem can hand back a control without WS_TABSTOP when a pane has no real
            // tab stop; such a control ends the pane.
            if (!(::GetWindowLong(c, GWL_STYLE) & WS_TABSTOP)) break;
            order.push_back(c);
            // The search runs in a circle, so coming back to the first control means that the pane
            // is complete.
            if (::GetNextDlgTabItem(pane, c, FALSE) == first) break;
        }
    }
    return order;
}

// Moves the focus one step through FocusOrder, from the page's end to the side bar and back.
// Returns false when there is no tab stop, and the key then takes its usual way.
bool CMainFrame::MoveFocus(bool backwards) {
    std::vector<HWND> order = FocusOrder();
    if (order.empty()) return false;
    HWND focus = ::GetFocus();
    int n = int(order.size()), at = -1;
    // IsChild also matches a focus inside a compound control, such as the edit field of a combo
    // box.
    for (int i = 0; i < n && at < 0; ++i)
        if (order[size_t(i)] == focus || ::IsChild(order[size_t(i)], focus)) at = i;
    // Adding n before the second remainder keeps the index from going negative: with n = 4, going
    // back from 0 gives (-1 + 4) % 4 = 3, and going on from 3 gives 0.
    int next = at < 0 ? (backwards ? n - 1 : 0) : ((at + (backwards ? -1 : 1)) % n + n) % n;
    // A focus on a control that is no tab stop (the page's first control when it opened) moves
    // on from the start of its pane.
    HWND page = m_pChildFrame && m_pChildFrame->GetPage() ? m_pChildFrame->GetPage()->m_hWnd : nullptr;
    if (at < 0 && page && focus && ::IsChild(page, focus)) {
        int first = n;
        for (int i = 0; i < n && first == n; ++i)
            if (::IsChild(page, order[size_t(i)])) first = i;
        // With the page's first tab stop at 3 of 5, forwards goes to 3 and backwards to 2, the
        // side bar's last. If the page has none, first stays n and the result is 0 or n - 1.
        next = backwards ? (first + n - 1) % n : first % n;
    }
    HWND target = order[size_t(next)];
    ::SetFocus(target);
    // Setting the focus from code does not select an edit field's text as the dialog's own Tab
    // handling does, so it is done here.
    if (IsEditControl(target)) ::SendMessage(target, EM_SETSEL, 0, -1);
    return true;
}

// Jumps between side bar and page instead of single controls, landing on the first tab stop of the
// next pane. With one visible pane the focus returns to that pane's start.
bool CMainFrame::MovePane(bool backwards) {
    HWND page = m_pChildFrame && m_pChildFrame->GetPage() ? m_pChildFrame->GetPage()->m_hWnd : nullptr;
    std::vector<HWND> panes;
    for (HWND pane : {m_wndSideBar.m_hWnd, page})
        if (pane && ::IsWindowVisible(pane)) panes.push_back(pane);
    if (panes.empty()) return false;
    const int n = int(panes.size());
    const HWND focus = ::GetFocus();
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (panes[size_t(i)] == focus || ::IsChild(panes[size_t(i)], focus)) at = i;
    const int next = at < 0 ? (backwards ? n - 1 : 0) : ((at + (backwards ? -1 : 1)) % n + n) % n;
    HWND target = ::GetNextDlgTabItem(panes[size_t(next)], nullptr, FALSE);
    // A pane without a tab stop gets the focus itself.
    if (!target) target = panes[size_t(next)];
    ::SetFocus(target);
    if (IsEditControl(target)) ::SendMessage(target, EM_SETSEL, 0, -1);
    return true;
}

void CMainFrame::OnPaneCommand(UINT nID) {
    MovePane(nID == ID_PREV_PANE);
}

// Ctrl+N: the page's "Neue Rechnung", where the page offers one.
void CMainFrame::OnFileNew() {
    SendMessage(WM_COMMAND, kCmdNewInvoice, 0);
}

// The edit keys of the accelerator table reach the frame before the control with the focus:
// they go on to that control as the clipboard messages it knows (a page may take them first).
void CMainFrame::OnEditCommand(UINT nID) {
    const HWND focus = ::GetFocus();
    // A focus outside this window gets no clipboard message.
    if (!focus || !::IsChild(m_hWnd, focus)) return;
    UINT message = 0;
    switch (nID) {
    case ID_EDIT_COPY:
        message = WM_COPY;
        break;
    case ID_EDIT_CUT:
        message = WM_CUT;
        break;
    case ID_EDIT_PASTE:
        message = WM_PASTE;
        break;
    case ID_EDIT_UNDO:
        message = WM_UNDO;
        break;
    default:
        // The message map covers a whole range of ids; those not named above end here and nothing
        // is sent.
        return;
    }
    ::SendMessage(focus, message, 0, 0);
}

// Offers an Alt+letter key to the page first and then to the side bar, so the page wins when both
// use the same letter.
bool CMainFrame::RouteMnemonic(MSG* pMsg) {
    HWND page = m_pChildFrame && m_pChildFrame->GetPage() ? m_pChildFrame->GetPage()->m_hWnd : nullptr;
    for (HWND pane : {page, m_wndSideBar.m_hWnd}) {
        if (!pane || !::IsWindowVisible(pane)) continue;
        // A copy is changed, so the caller's message still names its real window when neither pane
        // takes it.
        MSG inPane = *pMsg;
        inPane.hwnd = pane;
        if (::IsDialogMessage(pane, &inPane)) return true;
    }
    return false;
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
    // Messages for other windows, such as an open dialog, pass through without the frame's key
    // handling.
    const bool mine = pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd);
    if (mine) NoteFocus();
    if (mine && pMsg->message == WM_KEYDOWN) {
        const bool ctrl = ::GetKeyState(VK_CONTROL) < 0, alt = ::GetKeyState(VK_MENU) < 0;
        // Plain Tab and Shift+Tab are handled here, because a single dialog's tab order would
        // never leave its pane; with Ctrl or Alt the key goes on to the base class.
        if (pMsg->wParam == VK_TAB && !ctrl && !alt && MoveFocus(::GetKeyState(VK_SHIFT) < 0)) return TRUE;
        if (pMsg->wParam == VK_F1 && !ctrl && !alt) {
            PostMessage(WM_COMMAND, ID_PAGE_MANUAL, 0);
            return TRUE;
        }
    }
    if (mine && pMsg->message == WM_SYSCHAR && RouteMnemonic(pMsg)) return TRUE;
    return CNewFrame::PreTranslateMessage(pMsg);
}

void CMainFrame::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
}

LRESULT CMainFrame::OnUpdateFound(WPARAM, LPARAM) {
    OfferFoundUpdate(this);
    return 0;
}

void CMainFrame::OnSearch() {
    auto run = GetMainFrameDialogs().search;
    if (!run) return;
    CString text = SearchText();
    if (!run(this, text)) return;
    // Stored only after OK, so a cancelled dialog keeps the last search; ShowPage(3) then opens
    // the list in search mode.
    SearchText() = text;
    ListPageMode() = 2;
    ShowPage(3, FALSE);
}

void CMainFrame::OnSideBarSearch() {
    if (!m_pSideBar || !m_pSideBar->GetBarWindow() || !m_pSideBar->GetBarWindow()->m_hWnd) return;
    CString text = m_pSideBar->GetSearchText();
    // An empty field starts no search and leaves the last search text in place.
    if (text.IsEmpty()) return;
    SearchText() = text;
    ShowPage(3, FALSE);
}

void CMainFrame::OnUpdateSideBarSearch(CCmdUI* pCmdUI) {
    CWnd* bar = m_pSideBar ? m_pSideBar->GetBarWindow() : nullptr;
    // bar is null whenever m_pSideBar is, so testing it first also guards the call through
    // m_pSideBar.
    pCmdUI->Enable(bar && bar->m_hWnd && !m_pSideBar->GetSearchText().IsEmpty());
}

void CMainFrame::OnBankStatements() {
    // The data files are what the page reads; the banking program itself (a program of another
    // system here) is not needed to show them.
    const int variant = GetFundixVersion(GetUseFundixVersion());
    // Variants 1 and 2 have files of their own; every other value is treated as 3, here and for
    // the program file.
    const CString data = variant == 1   ? GetFundixUmsatzFile()
                         : variant == 2 ? GetFundix2File()
                                        : GetFundix3File();
    const CString program = GetFundixProgramFile(variant == 1 || variant == 2 ? variant : 3);
    // Either file is enough to open the page; only when both are absent does the message appear.
    if ((!data.IsEmpty() && FileExists(data)) || (!program.IsEmpty() && FileExists(program))) {
        ShowPage(kBankingPage, FALSE);
        return;
    }
    // The text ends with the lead-in to the banking program's page on the maker's web site.
    CString text;
    LoadText(text, kNoBankingProgramText);
    HtmlMessageBox(text + GetHomepageUrl() + "/myfundix.php", 0x40, 0);
}

void CMainFrame::OnUpdateBankStatements(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_nCurrentPage == kBankingPage ? 1 : 0);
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
    // Choosing the stored size again ends here, without a write or a new page.
    if (!run(this, chosen) || chosen == stored) return;
    // Keeps the size within 9 to 11 points whatever the dialog function returned: 14 becomes 11.
    chosen = std::clamp(chosen, 9, 11);
    // A size the settings file refuses is reported, and the lists keep the size they had.
    if (!settings.SetListFontSize(chosen)) {
        ShowFileError(settings.GetIniPath());
        return;
    }
    ApplyListFontSize(chosen);
    // Shows the current page anew, so that its lists are built with the new size; TRUE keeps this
    // out of the history.
    ShowPage(m_nCurrentPage, TRUE);
}
