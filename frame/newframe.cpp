/*
 * Runs the main window: commands and delivered objects enter through the message map, and page
 * switches end in ShowMadePage, which hands the finished page to the child frame. ShowPage and
 * ShowPrintPage first ask DeferPageSwitch; a request that has to wait sits in m_pending until
 * OnTimer replays it through the same two methods. Commands that end the program or toggle a bar
 * are posted rather than run in place, so the handler that raised them returns first. Two function
 * pointers, both allowed to stay null, let other code supply the cloud and online behaviour.
 */
#include "frame/newframe.h"

#include "frame/cloudlivemessage.h"
#include "frame/newdialogbar.h"
#include "frame/onlinestate.h"
#include "frame/uniinfodlg.h"

#include "core/languagefiles.h"
#include "core/programfolders.h"
#include "core/translationtable.h"
#include "core/unilibsettings.h"
#include "core/webaddresses.h"
#include "core/xjsonvalue.h"
#include "core/jsonhandover.h"
#include "platform/sys/shell.h"
#include "platform/win/uithread.h"
#include "ui/darkwndstack.h"
#include "ui/htmlmessagebox.h"
#include "ui/linkopen.h"
#include "ui/metromenu.h"
#include "ui/theme.h"

IMPLEMENT_DYNAMIC(CNewFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CNewFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_COMMAND(ID_LANGUAGE, OnLanguage)
ON_COMMAND(ID_CHANGELANGUAGE, OnChangeLanguage)
ON_REGISTERED_MESSAGE(g_nQuandorMessage, OnQuandorMessage)
ON_COMMAND(ID_EXIT, OnExit)
ON_COMMAND(kAboutCommand, OnAboutCommand)
ON_COMMAND(ID_MANUAL, OnManual)
ON_COMMAND(ID_BACK, OnBack)
ON_UPDATE_COMMAND_UI(ID_BACK, OnUpdateBack)
ON_COMMAND(ID_INFO, OnInfo)
ON_COMMAND(kMakerWebPageCommand, OnVisitWebsite)
ON_COMMAND(ID_TOGGLE_TOOLBAR, OnToggleToolbar)
ON_UPDATE_COMMAND_UI(ID_TOGGLE_TOOLBAR, OnUpdateToggleToolbar)
ON_COMMAND(ID_TOGGLE_STATUSBAR, OnToggleStatusBar)
ON_UPDATE_COMMAND_UI(ID_TOGGLE_STATUSBAR, OnUpdateToggleStatusBar)
ON_UPDATE_COMMAND_UI(ID_ONLINE_PANE, OnUpdateOnlinePane)
ON_COMMAND(ID_APP_EXIT_RESTART, OnRestart)
ON_MESSAGE(WM_DELIVEROBJECT, OnDeliverObject)
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_WM_TIMER()
ON_NOTIFY(TBN_DROPDOWN, kMetroItemsRowId, OnMetroDropDown)
END_MESSAGE_MAP()

namespace {

// OnCreate passes the count 5 as a literal, so a pane added or removed here needs that number
// changed too.
const UINT kStatusPanes[] = {ID_SEPARATOR, ID_ONLINE_PANE, 59137, 59138, 59139};

} // namespace

// OnDeliverObject frees through this pointer without a null test, so whatever replaces it must be
// a real function that releases the object.
void (*CNewFrame::s_pfnDeleteObject)(XJsonValue*) = &XJsonValue::Delete;

namespace {
// Null until a taker is installed; OnDeliverObject tests for that and then simply passes the
// object on to the page.
CloudLiveMessageTaker g_cloudLiveMessageTaker = nullptr;
OnlineStateQuery g_onlineStateQuery = nullptr;
} // namespace

void SetCloudLiveMessageTaker(CloudLiveMessageTaker taker) {
    g_cloudLiveMessageTaker = taker;
}

CloudLiveMessageTaker GetCloudLiveMessageTaker() {
    return g_cloudLiveMessageTaker;
}

void SetOnlineStateQuery(OnlineStateQuery query) {
    g_onlineStateQuery = query;
}

OnlineStateQuery GetOnlineStateQuery() {
    return g_onlineStateQuery;
}

CNewFrame::CNewFrame() = default;

CNewFrame::~CNewFrame() = default;

// Returning -1 from WM_CREATE makes Windows destroy the half-made window, so the failing branches
// need no clean-up of their own. The layout is recalculated last, when every bar that takes up
// room has been made or hidden.
int CNewFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // The classic rebar and toolbar belong to the classic style, which this program never uses.
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(kStatusPanes, 5)) return -1;
    m_pChildFrame = new CMainChildFrame;
    if (!m_pChildFrame->CreateChild(this)) {
        m_pChildFrame = nullptr; // a child frame whose window failed has deleted itself
        return -1;
    }
    if (m_bOwnSideBar && !CreateOwnSideBar()) return -1;
    // CreateMetroBars sets m_pMetroBar, so it has to run before the pointer is copied to the child
    // frame. The status bar is hidden rather than left out, which keeps its panes and update
    // handlers valid in both styles.
    if (CaptionBarStyle()) {
        if (m_bMetroBars) CreateMetroBars();
        m_pChildFrame->m_pCommandBar = m_pMetroBar;
        m_wndStatusBar.ShowWindow(SW_HIDE);
    }
    // The sink is given the window handle, so it is made only once that handle exists, and
    // OnDestroy releases it before anything else.
    m_sink = std::make_unique<CFrameWindowSink>(m_hWnd);
    RecalcLayout();
    return 0;
}

BOOL CNewFrame::CreateOwnSideBar() {
    return TRUE;
}

void CNewFrame::CreateMetroBars() {
    // The pointer is set only after the bar's window was created, so the other methods can take a
    // non-null m_pMetroBar as a sign that the bar was made.
    if (m_wndMetroBar.Create(this, m_dwMetroBarStyle)) m_pMetroBar = &m_wndMetroBar;
    if (m_wndCloudBar.Create(this)) m_wndCloudBar.ShowWindow(SW_HIDE);
}

// Windows sends WM_DESTROY to a parent before its children are destroyed, so the metro bar, the
// child frame and its page still have their windows here and can be closed in a chosen order.
void CNewFrame::OnDestroy() {
    m_sink.reset();
    CDarkWndStack::RemoveAll();
    if (CaptionBarStyle() && m_pMetroBar) {
        CWnd* bar = m_pMetroBar->GetBarWindow();
        if (bar && bar->m_hWnd) bar->DestroyWindow();
    }
    if (m_pChildFrame) {
        m_pChildFrame->ClosePage();
        m_nCurrentPage = 0;
    }
    CMDIFrameWnd::OnDestroy();
}

// ---- Pages and history ------------------------------------------------------------------------

CMainChildDlg* CNewFrame::CreatePage(UINT) {
    return nullptr;
}

CMainChildDlg* CNewFrame::CreatePrintPage() {
    return nullptr;
}

// Takes ownership of the page whatever the outcome. Deleting null does nothing, so the first
// branch serves a missing page as well as a missing child frame. After a failure m_nCurrentPage
// still names the former page.
BOOL CNewFrame::ShowMadePage(UINT nPageId, CMainChildDlg* page) {
    if (!page || !m_pChildFrame) {
        delete page;
        return FALSE;
    }
    if (!m_pChildFrame->SetPage(page, "")) {
        // The child frame did not take the page; it is still ours to drop.
        delete page;
        return FALSE;
    }
    m_nCurrentPage = nPageId;
    SetTitleFromStrings();
    return TRUE;
}

// How often a kept page switch looks whether it may run now.
constexpr UINT_PTR kPendingPageTimer = 0x5A50;
// In milliseconds. Setting a timer again under the same id replaces the running one, so several
// requests in a row still leave a single timer.
constexpr UINT kPendingPageDelay = 30;

// Without a child frame or a page only the modal loop depth decides.
bool CNewFrame::PageSwitchMustWait() const {
    if (platform::win::ModalLoopDepth() > 0) return true;
    CMainChildDlg* page = m_pChildFrame ? m_pChildFrame->GetPage() : nullptr;
    return page && page->m_nHandlerDepth > 0;
}

// Without a window there is no timer to carry a request, so the answer is false and the caller
// switches at once. Assigning the whole structure also clears an older print flag: ShowPrintPage
// followed by ShowPage(5, FALSE) under one dialog leaves id 5 with print false.
bool CNewFrame::DeferPageSwitch(UINT nPageId, BOOL bNoHistory) {
    if (!m_hWnd || !PageSwitchMustWait()) return false;
    m_pending = PendingPage{true, nPageId, bNoHistory, false};
    SetTimer(kPendingPageTimer, kPendingPageDelay, nullptr);
    return true;
}

void CNewFrame::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kPendingPageTimer) {
        CMDIFrameWnd::OnTimer(nIDEvent);
        return;
    }
    // The timer is left running here, so the same test comes again about 30 ms later.
    if (PageSwitchMustWait()) return;
    KillTimer(kPendingPageTimer);
    if (!m_pending.set) return;
    // The request is copied and cleared before it runs, because the switch may store a new request
    // in m_pending and clearing afterwards would lose it.
    const PendingPage request = m_pending;
    m_pending = PendingPage{};
    if (request.print)
        ShowPrintPage();
    else
        ShowPage(request.id, request.noHistory);
}

// TRUE can also mean that the request was merely kept, so a caller must not conclude from it that
// m_nCurrentPage has changed. The history is touched only after the deferral test, so a kept
// request adds its entry once, when it is replayed.
BOOL CNewFrame::ShowPage(UINT nPageId, BOOL bNoHistory) {
    if (DeferPageSwitch(nPageId, bNoHistory)) return TRUE;
    // With page 3 current, ShowPage(7, FALSE) appends 3; OnBack then calls ShowPage(3, TRUE),
    // which appends nothing, so repeated back commands walk down the list instead of swinging
    // between two pages.
    if (nPageId != m_nCurrentPage && !bNoHistory) m_history.Add(m_nCurrentPage);
    // The library's options host page (100) is never shown by this program's frame.
    CMainChildDlg* page = nPageId == kPagePrint ? CreatePrintPage() : CreatePage(nPageId);
    return ShowMadePage(nPageId, page);
}

BOOL CNewFrame::ShowPrintPage() {
    if (DeferPageSwitch(kPagePrint, FALSE)) {
        // Set after the call because DeferPageSwitch stores each request with print false; OnTimer
        // reads the flag to choose ShowPrintPage.
        m_pending.print = true;
        return TRUE;
    }
    if (m_nCurrentPage != kPagePrint) m_history.Add(m_nCurrentPage);
    return ShowMadePage(kPagePrint, CreatePrintPage());
}

void CNewFrame::OnBack() {
    // An empty history gives -1, which is why the index is signed.
    INT_PTR last = m_history.GetSize() - 1;
    if (last < 0) return;
    UINT id = m_history[last];
    m_history.RemoveAt(last);
    ShowPage(id, TRUE);
}

void CNewFrame::OnUpdateBack(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_history.GetSize() > 0);
}

void CNewFrame::SetTitleFromStrings() {
    CString title;
    LoadText(title, kAppTitleString);
    SetWindowText(title);
}

// ---- Frame commands ---------------------------------------------------------------------------

bool ChooseLanguageAndNotify(CWnd* parent) {
    const CString& file = GetUniLibSettings().m_languageFile;
    if (file.IsEmpty() || !ChooseLanguage(file, parent)) return false;
    // The toolkit changes language before the command is posted, so it is already switched when
    // the frame rebuilds its page. Posting lets the calling handler finish before OnChangeLanguage
    // replaces anything.
    platform::win::UseToolkitLanguage(GetLanguageCode(-1));
    if (CWnd* main = parent->GetTopLevelParent()) main->PostMessage(WM_COMMAND, ID_CHANGELANGUAGE, 0);
    return true;
}

void CNewFrame::OnLanguage() {
    ChooseLanguageAndNotify(this);
}

// Showing the current id again builds a new page object, and because the ids are equal the history
// does not grow. If the switch is deferred, the side bar and title are still refreshed at once.
void CNewFrame::OnChangeLanguage() {
    ShowPage(m_nCurrentPage, FALSE);
    if (m_pChildFrame && m_pChildFrame->m_pSideBar) {
        CWnd* bar = m_pChildFrame->m_pSideBar->GetBarWindow();
        if (bar && bar->m_hWnd) m_pChildFrame->m_pSideBar->Refresh();
    }
    SetTitleFromStrings();
}

LRESULT CNewFrame::OnQuandorMessage(WPARAM wParam, LPARAM) {
    // A registered message has the same number in every program that registers its name, hence the
    // comparison of ids. The answer is 1 in either case, so the sender cannot tell from it whether
    // this program will exit.
    if (m_hWnd && int(wParam) == GetProductInfo().programId) PostMessage(WM_COMMAND, kExitCommand, 0);
    return 1;
}

void CNewFrame::OnExit() {
    PostMessage(WM_COMMAND, kExitCommand, 0);
}

void CNewFrame::OnAbout() {
    CUniInfoDlg dialog(this);
    dialog.DoModal();
}

void CNewFrame::OnManual() {
    // The theme can redirect the manual: 0 turns the command off and another id is posted in its
    // place. ID_MANUAL itself must fall through, since posting it would lead back here without
    // end.
    UINT command = UINT(GetThemeValue(ThemeValue::ManualCommand));
    if (command != ID_MANUAL) {
        if (command) PostMessage(WM_COMMAND, command, 0);
        return;
    }
    // Language 0 uses the plain folder; a language whose code is "en" gives handbuch_en/index.htm.
    // No separator is put between program folder and name, so GetProgramFolder has to end with
    // one.
    CString folder = "handbuch";
    int language = GetCurrentLanguage();
    if (language != 0) folder += "_" + GetLanguageCode(language);
    CString path;
    path.Format("%s%s/index.htm", LPCTSTR(GetProgramFolder()), LPCTSTR(folder));
    platform::ShellOpen(std::string(LPCTSTR(path)));
}

bool VisitMakerWebsite() {
    return OpenWebLink(GetUniLibSettings().m_edition != 0 ? GetEditionDomain() : GetHomepageUrl());
}

void CNewFrame::OnVisitWebsite() {
    VisitMakerWebsite();
}

void CNewFrame::OnInfo() {
    // Goes through the about command and so reaches the virtual OnAbout; an override serves both
    // commands.
    PostMessage(WM_COMMAND, kAboutCommand, 0);
}

void CNewFrame::OnToggleToolbar() {
    PostMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
}

void CNewFrame::OnUpdateToggleToolbar(CCmdUI* pCmdUI) {
    CControlBar* bar = GetControlBar(ID_VIEW_TOOLBAR);
    // Without the bar there is no state to show, so the update is passed on to other handlers
    // instead of being answered with a false check mark.
    if (!bar) {
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck(bar->IsWindowVisible() ? 1 : 0);
}

void CNewFrame::OnToggleStatusBar() {
    PostMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
}

void CNewFrame::OnUpdateToggleStatusBar(CCmdUI* pCmdUI) {
    if (!m_wndStatusBar.m_hWnd) {
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck(m_wndStatusBar.IsWindowVisible() ? 1 : 0);
}

void CNewFrame::OnUpdateOnlinePane(CCmdUI* pCmdUI) {
    // No installed query counts as offline.
    const OnlineStateQuery online = g_onlineStateQuery;
    pCmdUI->Enable(online && online() ? TRUE : FALSE);
}

void CNewFrame::OnRestart() {
    // Set before posting, so the flag is already true when the exit command is handled.
    g_bRestartFlag = true;
    PostMessage(WM_COMMAND, kExitCommand, 0);
}

void CNewFrame::GetMessageString(UINT nID, CString& rMessage) const {
    if (GetCurrentLanguage() != 0 && GetTranslationTable().GetRowCount() > 0) {
        CString text;
        if (LoadText(text, nID) && !text.IsEmpty()) {
            // Part 0 is the text before the first line break, which is the status bar prompt:
            // "Open a file\nOpen" yields "Open a file". Missing or empty translations fall through
            // to the base class.
            AfxExtractSubString(rMessage, text, 0);
            return;
        }
    }
    CMDIFrameWnd::GetMessageString(nID, rMessage);
}

// ---- Objects from workers ---------------------------------------------------------------------

BOOL CNewFrame::ForwardToPage(int code, XJsonValue* object) {
    CMainChildDlg* page = m_pChildFrame ? m_pChildFrame->GetPage() : nullptr;
    return page && page->RouteToOwnedDialogs(code, object) ? TRUE : FALSE;
}

LRESULT CNewFrame::OnDeliverObject(WPARAM wParam, LPARAM lParam) {
    if (!lParam) return 0;
    struct Owner {
        XJsonValue* value;
        // Runs on every way out of the handler, after the return value has been worked out. Code
        // that receives the object may therefore read it during the call but must neither keep nor
        // free it.
        ~Owner() { s_pfnDeleteObject(value); }
    } owner{reinterpret_cast<XJsonValue*>(lParam)};
    if (wParam == kDeliverMessageBox) return ShowHtmlMessageFromJson(*owner.value);
    // A live message updates the cloud's tables first; the page sees it too.
    if (wParam == kDeliverPosted && g_cloudLiveMessageTaker) g_cloudLiveMessageTaker(*owner.value);
    return ForwardToPage(int(wParam), owner.value);
}

// ---- Metro bar --------------------------------------------------------------------------------

void CNewFrame::OnMetroDropDown(NMHDR* pNotifyStruct, LRESULT* pResult) {
    // The classic toolbar is not part of this program; only the metro row sends this.
    auto* notify = reinterpret_cast<NMTOOLBAR*>(pNotifyStruct);
    if (CaptionBarStyle() && m_pMetroBar) m_pMetroBar->ShowItemMenu(UINT(notify->iItem), this);
    *pResult = 0;
}

// ---- Owner-drawn menus ------------------------------------------------------------------------

void CNewFrame::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType == ODT_MENU) {
        // Metro menus are asked first, and what they decline goes to the child frame. For a menu
        // item hwndItem holds a menu handle, which explains the cast below.
        if (MetroMenuOwnerDraw(WM_DRAWITEM, LPARAM(lpDrawItemStruct))) return;
        if (m_pChildFrame) {
            m_pChildFrame->DrawMenuItem(
                CMenu::FromHandle(reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem)), lpDrawItemStruct);
            return;
        }
    }
    CMDIFrameWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CNewFrame::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType == ODT_MENU) {
        // Asks in the same order as OnDrawItem, so an item is measured by the same code that later
        // paints it. WM_MEASUREITEM carries no menu handle, hence the null passed on.
        if (MetroMenuOwnerDraw(WM_MEASUREITEM, LPARAM(lpMeasureItemStruct))) return;
        if (m_pChildFrame) {
            m_pChildFrame->MeasureMenuItem(nullptr, lpMeasureItemStruct);
            return;
        }
    }
    CMDIFrameWnd::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}
