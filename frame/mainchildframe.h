// CMainChildFrame: the one child frame of the main window; no caption, no border, always
// maximised; it hosts the current page. Invariants:
// 1. The child frame owns the shown page from SetPage on; a replaced page is destroyed and
//    deleted after the new page's window exists, so a page that cannot be created leaves the
//    old page, its menu and its command bar in place (and stays the caller's object).
// 2. Command routing: the page first; then, while a page is shown, commands 0x8000..0xEFFF
//    (and their update requests) go to the application object; then the child frame's own
//    map. The main frame's maps come after the child frame.
// 3. The command bar shows the page's items; a page without items hides it, and the main
//    frame's layout is recomputed only when the bar's visibility changed.
// 4. The side bar switches its task menu only when the page names another one.
// 5. Owner-drawn menu items carry (image << 16) | (kind << 8) | top-level flag as item data.
#pragma once

#include "frame/mainchilddlg.h"
#include "frame/pagebars.h"
#include "platform/mfc/cimagelist.h"
#include "platform/mfc/cmdichildwnd.h"

class CMainChildFrame : public CMDIChildWnd {
    DECLARE_DYNAMIC(CMainChildFrame)
public:
    CMainChildFrame() = default;
    ~CMainChildFrame() override;

    BOOL CreateChild(CMDIFrameWnd* pMainFrame);
    // Shows a new page object (created, without a window); with no page, closes the shown one.
    BOOL SetPage(CMainChildDlg* pPage, LPCTSTR title);
    BOOL ClosePage() { return SetPage(nullptr, ""); }
    void OnIdle();
    BOOL OnToolbarDropDown(UINT command);
    static BOOL PrepareMenu(CMenu* menu, int topLevel);
    void DrawMenuItem(CMenu* menu, LPDRAWITEMSTRUCT item);
    void MeasureMenuItem(CMenu* menu, LPMEASUREITEMSTRUCT item);
    static CString GetMenuItemText(CMenu* menu, UINT command);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    CMainChildDlg* GetPage() const { return m_pPage; }

    CMainChildDlg* m_pPage = nullptr;
    CMenu m_pageMenu;
    IPageSideBar* m_pSideBar = nullptr;
    IPageCommandBar* m_pCommandBar = nullptr;
    CImageList m_menuImages;
    CImageList m_checkImages;

    // The class name of the child frame's window class ("" until the first child frame).
    static CString s_className;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnUpdateGroup(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    void DropPage();
    void LoadPageMenu();
    void ShowCommandBar();
    void FitPage();
};
