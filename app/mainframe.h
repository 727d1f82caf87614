// CMainFrame: the program's main window: the library frame with the program's side bar and
// the page switch over the fifteen pages. Invariants:
// 1. ShowPage(id, noHistory): another id with noHistory false is appended to the history
//    first (also when the page then fails); an id outside 0..14 changes nothing else; a page
//    object that the child frame does not take is deleted and the shown page stays.
// 2. The pages 1, 2 and 3 set the list page mode (0, 1, 2) before their window is created.
// 3. The side bar shows the manual's contents list exactly while page 14 is shown, whichever
//    way the page is left (another page, "Zurück", the print page).
// 4. At close, the page to show next time is stored in "ChildID": the search result (3), the
//    invoice details (5), the print preview (7) and every id above 13 are stored as 1. A start
//    that ended before the first page (a refused start password) stores nothing.
// 5. The window title is one string (128) whatever page is shown.
// 6. The side bar's entry of the page shown is checked: the command that showed it, or (after
//    "Zurück" or a start) the first command that shows that page.
// 7. Keys: Tab and Shift+Tab run through one focus order across the side bar (search field,
//    "LOS", task groups) and the page, wrapping around; an edit reached so is selected whole.
//    Alt+letter reaches the mnemonics of the page and of the side bar wherever the focus is;
//    F1 opens the manual page. When the window opens, the search field has the focus; when it
//    is activated again (a dialog or another program closed), the control that had the focus
//    before has it again while it still exists, is shown and enabled.
// 8. The window is never smaller than the side bar whole (its compact task groups with the
//    logo below them) beside a page of kMinPageWidth.
#pragma once

#include "app/mydlgbar.h"
#include "frame/newframe.h"

#include <vector>

constexpr UINT kMainTitleString = 128;
constexpr int kPageCount = 15;
constexpr int kMinPageWidth = 360; // pixels at 96 DPI

// Dialogs of other parts that the frame runs (the program's own by default; tests may put
// others in their place; an empty one makes the command do nothing).
struct MainFrameDialogs {
    // The search dialog: preset with the text, true (and the new text) after OK.
    bool (*search)(CWnd* parent, CString& text) = nullptr;
    // The list font size dialog: preset with the size in points, true (and the new size) after OK.
    bool (*listFontSize)(CWnd* parent, int& points) = nullptr;
};
MainFrameDialogs& GetMainFrameDialogs();

// The list metrics for a font size in points: tenths of a point and extra row height.
void ApplyListFontSize(int points);
// The page id stored in "ChildID" for the page shown at close.
UINT PageIdToStore(UINT pageId);

class CMainFrame : public CNewFrame {
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();

    BOOL ShowPage(UINT nPageId, BOOL bNoHistory) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The command whose side-bar entry stands for the page shown (0 for none).
    UINT GetShownPageCommand() const;
    CMainChildDlg* CreatePage(UINT nPageId) override;
    CMainChildDlg* CreatePrintPage() override;
    // The print page is no manual page either: the side bar gets its task groups back.
    BOOL ShowPrintPage() override;

    // The program's side bar (template 132, id 0xE805) and the page host's view of it; null
    // until the bar exists.
    CMyDlgBar m_wndSideBar;
    IPageSideBar* m_pSideBar = nullptr;
    // Cleared when the start ended before the first page was shown.
    bool m_bStoreChildId = false;

protected:
    // Makes the side bar; FALSE fails the window's creation.
    virtual BOOL CreateSideBar();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPageCommand(UINT nID);
    afx_msg void OnUpdateAlwaysEnabled(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePageCommand(CCmdUI* pCmdUI);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnSearch();
    afx_msg LRESULT OnUpdateFound(WPARAM, LPARAM);
    afx_msg void OnSideBarSearch();
    afx_msg void OnUpdateSideBarSearch(CCmdUI* pCmdUI);
    afx_msg void OnBankStatements();
    afx_msg void OnUpdateBankStatements(CCmdUI* pCmdUI);
    afx_msg void OnChangeLanguageReload();
    afx_msg void OnListFontSize();
    afx_msg void OnFileNew();
    afx_msg void OnPaneCommand(UINT nID);
    afx_msg void OnEditCommand(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    // The tab stops of the side bar and the page, in focus order.
    std::vector<HWND> FocusOrder() const;
    bool MoveFocus(bool backwards);
    // F6 and Shift+F6: the focus goes to the next (previous) pane, side bar or page, on its
    // first tab stop.
    bool MovePane(bool backwards);
    bool RouteMnemonic(MSG* pMsg);
    // Keeps the control with the focus, when it is one of this window's, for OnSetFocus.
    void NoteFocus();

    UINT m_nShownCommand = 0;
    HWND m_hWndLastFocus = nullptr; // the control that had the focus when the window was left
};
