// CPropertySheet: a modal dialog with a row of tabs, one page at a time below them and the
// buttons OK, Cancel, Apply (unless PSH_NOAPPLYNOW) and Help (with PSH_HASHELP) underneath.
//
// 1. DoModal builds the page array (BuildPropPageArray: a copy of each page's template), then
//    the sheet's own template (the tab control 12320 and the buttons); with PSH_USECALLBACK the
//    callback sees that template (PSCB_PRECREATE) before the window is made.
// 2. The sheet's initialisation fills the tabs with the page captions, sizes the sheet for its
//    largest page and shows the start page; a page's window is made when it is first shown.
// 3. Changing the page asks the active page first (OnKillActive); when it refuses, the active
//    page and the tab stay. OK asks the same, then calls OnOK of every page that has a window
//    and ends with IDOK; Cancel calls their OnCancel and ends with IDCANCEL.
#pragma once

#include "platform/mfc/cpropertypage.h"
#include "platform/win/resource_data.h"
#include "platform/win/tabcontrol_types.h"

#include <string>
#include <vector>

// The class library's standard texts of the sheet's Cancel, Apply and Help buttons: string-table
// entries that the program's resources supply in its own language; without them the buttons
// read "Cancel", "Apply" and "Help".
constexpr UINT kSheetCancelText = 0xF200;
constexpr UINT kSheetApplyText = 0xF201;
constexpr UINT kSheetHelpText = 0xF202;

constexpr UINT kSheetTabControlId = 12320;
constexpr UINT kSheetApplyButtonId = 12321;
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_USECALLBACK 0x00000100
#define PSH_HASHELP 0x00000200
#define PSCB_INITIALIZED 1
#define PSCB_PRECREATE 2

typedef int(CALLBACK* PFNPROPSHEETCALLBACK)(HWND, UINT, LPARAM);

struct PROPSHEETHEADER {
    DWORD dwFlags = 0;
    UINT nStartPage = 0;
    PFNPROPSHEETCALLBACK pfnCallback = nullptr;
};

class CPropertySheet : public CDialog {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    explicit CPropertySheet(UINT nIDCaption = 0, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    void AddPage(CPropertyPage* pPage);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
    int GetActiveIndex() const { return m_nActive; }
    // Makes page n the active one; FALSE when the active page refused to be left.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    CWnd* GetTabControl() const { return GetDlgItem(kSheetTabControlId); }
    void SetTitle(LPCTSTR lpszText);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    PROPSHEETHEADER m_psh;
    CString m_strCaption;

protected:
    // Copies the pages' templates into m_pageTemplates and hands each page its copy.
    virtual void BuildPropPageArray();

    std::vector<platform::res::DialogTemplate> m_pageTemplates;
    // Where the pages stand, in the sheet's client coordinates.
    RECT m_rcPage{0, 0, 0, 0};

private:
    void BuildSheetTemplate();
    bool CreatePageWindow(CPropertyPage* page);
    void ShowActivePage(int nPage);

    std::vector<CPropertyPage*> m_pages;
    int m_nActive = 0;
    platform::res::DialogTemplate m_template{};
    std::vector<platform::res::DialogItem> m_items;
    std::string m_buttonTexts[3]; // Cancel, Apply, Help: the template's items point into them
};
