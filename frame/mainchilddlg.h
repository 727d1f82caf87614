// CMainChildDlg: the base of every page of the main window, a modeless dialog that the child
// frame hosts. Invariants:
// 1. A page declares in its constructor its template, its menu (0xFFFF = none), its command-bar
//    items (three parallel arrays: command 0 = separator, style word, icon-only flag), the
//    drop-down menus of those items (command -> menu, one entry per command) and its side-bar
//    task menu (0 = keep the current one).
// 2. The layout is captured once, at the template's size, when the page is initialised: entry
//    0 holds the template id and the page's client rectangle, then up to 199 controls with an
//    id (only the filtered ids when a filter is set), in Z order.
// 3. Resizing always computes from the captured table (no accumulated error): x and width
//    scale with the width, y and height with the height, truncated; combo boxes keep their
//    height, bitmap statics their width and height; a zero width or height moves nothing.
// 4. Enter and Escape never close a page. Tab and Shift+Tab are left to the window around the
//    page, which runs one focus order across its bars and the page.
// 5. Year commands 53306 and 53308..53316 (no 53307) stand for the last year - 9 .. the last
//    year (the current year + 1); the selected year (the current one) is checked.
// 6. m_nHandlerDepth counts the page's messages and routed commands on the stack; the frame
//    never replaces a page while it is above 0.
#pragma once

#include "platform/mfc/collections.h"
#include "ui/newdialog.h"

constexpr UINT kNoPageMenu = 0xFFFF;
constexpr UINT kBarMenuFromPage = 0xFFFE; // the page shows the item's drop-down itself
constexpr int kMaxLayoutEntries = 200;

// Style word of a command-bar item.
constexpr UINT kBarAlignMask = 0x000F;
constexpr UINT kBarAlignRight = 2;
constexpr UINT kBarPageDrawsIcon = 0x0200;
constexpr UINT kBarDropDown = 0x0400;
constexpr UINT kBarNoImage = 0x0800;

constexpr UINT kYearCommandFirst = 53306;
constexpr UINT kYearCommandLast = 53316;
constexpr UINT kYearMenu = 24663;

struct PageLayoutEntry {
    int id;
    RECT rect;
    BYTE isCombo;
    BYTE isBitmapStatic;
};

class CMainChildDlg : public CNewDialog {
    DECLARE_DYNAMIC(CMainChildDlg)
public:
    explicit CMainChildDlg(UINT nTemplateId = 0);
    ~CMainChildDlg() override;

    virtual BOOL CaptureLayout(UINT nTemplateId);
    // Idle update of the page's command states.
    virtual void Refresh();
    virtual void ApplyLayout();
    // Called before the next page replaces this one.
    virtual void BeforeLeave();
    // Called after the page's menu was prepared; the result is not used by the host.
    virtual int OnPrepareMenu(CMenu* menu);
    // Non-zero when the page drew a command-bar icon itself.
    virtual int DrawBarIcon(CDC* dc, const RECT& iconRect, COLORREF fill, int item);
    // Shows the drop-down of a command-bar item whose menu is kBarMenuFromPage.
    virtual void TrackBarMenu(int x, int y, CWnd* owner, int item);

    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    void OnCancel() override;
    void DrawBackground(CDC* dc, const RECT& clip) override;

    void SetCommandMenu(UINT command, UINT menu);
    // Appends one command-bar item.
    void AddBarItem(UINT command, UINT style = 0, UINT iconOnly = 0);
    int GetYearOfCommand(UINT command) const;

    afx_msg void OnUpdateNeedsSelection(CCmdUI* pCmdUI);
    afx_msg void OnUpdateYear(CCmdUI* pCmdUI);

    UINT m_nTemplateId;
    UINT m_nMenuId = kNoPageMenu;
    UINT m_nToolbarBitmap = 0;
    UINT m_nTaskMenuId = 0;
    CUIntArray m_dropCommands;
    CUIntArray m_dropMenus;
    CUIntArray m_barCommands;
    CUIntArray m_barStyles;
    CUIntArray m_barIconOnly;
    CUIntArray m_layoutFilter;
    PageLayoutEntry m_layout[kMaxLayoutEntries]{};
    int m_nLayoutCount = 0;
    int m_nSelectedYear;
    int m_nLastYear;
    // The list view whose selection enables the commands of OnUpdateNeedsSelection.
    HWND m_hSelectionList = nullptr;
    int m_nHandlerDepth = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnYearCommand(UINT nID);
    DECLARE_MESSAGE_MAP()
};

// Destroys the window of `wnd` and deletes the object; FALSE (and nothing deleted) when it has
// no window.
BOOL DestroyAndDeleteWnd(CWnd* wnd);
