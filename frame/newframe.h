// CNewFrame: the library's main window, an MDI frame with exactly one child frame that shows
// one page at a time, the bars around it and the commands every program of the library has.
// Invariants:
// 1. Creation order: the frame, the status bar with its five panes, the child frame, the own
//    side bar (when the flag is set), then in the caption-bar style the metro bars and the
//    status bar hidden. A failed status bar, child frame or own side bar fails the creation.
// 2. Page history: showing a page with another id and noHistory false appends the current id
//    first, also when the new page then fails; back removes the last entry and shows it with
//    noHistory true; an entry that cannot be shown is consumed. The current id changes only
//    when a page was shown.
// 3. Message 0x33 carries a heap JSON value that the frame owns: it is deleted before the
//    handler returns, whatever the code; 53357 shows a worker's message box and answers its
//    button, every other code goes to the current page.
// 4. The registered exit message ends the program only when wParam is this program's id.
// 5. Destruction: overlays removed, the metro bar destroyed, the page closed and the current
//    id set to 0, then the frame goes.
// 6. In the caption-bar style the metro bar (id 0xE800) and the cloud banner (id 24716, hidden)
//    are made after the child frame; when either cannot be made the frame still opens, and
//    without a metro bar the pages show no command bar. A press on a metro item's drop-down
//    part opens that item's menu with the frame as the owner of its commands.
// 7. A page switch asked for while a modal dialog runs, or while the current page is inside one
//    of its handlers, is kept and carried out once neither holds (the last request wins); so a
//    page is never deleted under its own handler or under a dialog it opened.
#pragma once

#include "frame/framewindowsink.h"
#include "frame/mainchildframe.h"
#include "frame/metrobar.h"
#include "frame/productinfo.h"
#include "frame/xcloudbar.h"
#include "platform/mfc/cmdiframewnd.h"
#include "platform/mfc/cstatusbar.h"

#include <memory>

class XJsonValue;

constexpr UINT kPageOptionsHost = 100;
constexpr UINT kPagePrint = 101;

constexpr UINT ID_LANGUAGE = 53252;
constexpr UINT ID_EXIT = 53256;
constexpr UINT ID_MANUAL = 53258;
constexpr UINT ID_CHANGELANGUAGE = 53260;
constexpr UINT ID_BACK = 53262;
constexpr UINT ID_INFO = 53301;
constexpr UINT ID_TOGGLE_TOOLBAR = 53302;
constexpr UINT ID_TOGGLE_STATUSBAR = 53304;
constexpr UINT ID_ONLINE_PANE = 53318;
constexpr UINT ID_APP_EXIT_RESTART = 53333;
constexpr UINT kAppTitleString = 57344;
constexpr UINT kExitCommand = 57665;
constexpr UINT kAboutCommand = 57664;

// Opens the maker's home page (the edition firm's address in another edition) through the
// link rules; false when the address was refused or nothing could open it.
bool VisitMakerWebsite();
// The language dialog over `parent` (only when the library names a language file); after OK,
// also when nothing changed, the main window learns of it (ID_CHANGELANGUAGE). True after OK.
bool ChooseLanguageAndNotify(CWnd* parent);

class CNewFrame : public CMDIFrameWnd {
    DECLARE_DYNAMIC(CNewFrame)
public:
    CNewFrame();
    ~CNewFrame() override;

    virtual BOOL ShowPage(UINT nPageId, BOOL bNoHistory);
    // The page object of a page id; none in the base.
    virtual CMainChildDlg* CreatePage(UINT nPageId);
    virtual BOOL ForwardToPage(int code, XJsonValue* object);
    virtual BOOL ShowPrintPage();
    void GetMessageString(UINT nID, CString& rMessage) const override;

    CMainChildFrame* GetChildFrame() const { return m_pChildFrame; }
    UINT GetCurrentPage() const { return m_nCurrentPage; }
    const CUIntArray& GetHistory() const { return m_history; }

    // How the frame frees a delivered object (tests watch it).
    static void (*s_pfnDeleteObject)(XJsonValue* object);

    CMainChildFrame* m_pChildFrame = nullptr;
    UINT m_nCurrentPage = 0;
    int m_bOwnSideBar = 1;
    CUIntArray m_history;
    int m_bMetroBars = 1;
    // The command bar at the top (the metro bar); null until one is made.
    IPageCommandBar* m_pMetroBar = nullptr;
    DWORD m_dwMetroBarStyle = CBRS_ALIGN_TOP;
    CMetroBar m_wndMetroBar;
    XCloudBar m_wndCloudBar;
    CStatusBar m_wndStatusBar;

protected:
    // Makes the library's own side bar (template 24606, id 0xE805); TRUE when there is none to make.
    virtual BOOL CreateOwnSideBar();
    // Makes the metro bar (template 24670, id 0xE800; sets m_pMetroBar) and the hidden cloud
    // banner (template and id 24716); the results are ignored.
    virtual void CreateMetroBars();
    // The about box (dialog 24612).
    virtual void OnAbout();
    // The print page object (page 101); none until the print page exists.
    virtual CMainChildDlg* CreatePrintPage();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnLanguage();
    afx_msg void OnChangeLanguage();
    afx_msg LRESULT OnQuandorMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnExit();
    afx_msg void OnAboutCommand() { OnAbout(); }
    afx_msg void OnManual();
    afx_msg void OnBack();
    afx_msg void OnUpdateBack(CCmdUI* pCmdUI);
    afx_msg void OnInfo();
    afx_msg void OnVisitWebsite();
    afx_msg void OnToggleToolbar();
    afx_msg void OnUpdateToggleToolbar(CCmdUI* pCmdUI);
    afx_msg void OnToggleStatusBar();
    afx_msg void OnUpdateToggleStatusBar(CCmdUI* pCmdUI);
    afx_msg void OnUpdateOnlinePane(CCmdUI* pCmdUI);
    afx_msg void OnRestart();
    afx_msg LRESULT OnDeliverObject(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnMetroDropDown(NMHDR* pNotifyStruct, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

protected:
    // Keeps the request and answers true when the switch must wait (invariant 7); every
    // page switch asks this first.
    bool DeferPageSwitch(UINT nPageId, BOOL bNoHistory);
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    // Shows a made page in the child frame (history already handled); FALSE when it failed.
    BOOL ShowMadePage(UINT nPageId, CMainChildDlg* page);
    void SetTitleFromStrings();

private:
    bool PageSwitchMustWait() const;

    std::unique_ptr<CFrameWindowSink> m_sink;
    struct PendingPage {
        bool set = false;
        UINT id = 0;
        BOOL noHistory = FALSE;
        bool print = false;
    } m_pending;
};
