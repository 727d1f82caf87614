// CMyDlgBar: the program's side bar at the left of the main window: the heading "Rechnungen
// suchen" with the search field and "LOS", the task groups of menu 143, the manual's contents
// list and the logo. Invariants:
// 1. The search text is the search field's text after every change; Enter in the field and
//    "LOS" both send command 32925 to the frame, which searches only with a text.
// 2. The contents list and the task groups are never shown together: ShowContentsList shows
//    one and hides the other.
// 3. The contents list covers the task group area from 20 pixels below its top and ends 100
//    pixels above the bar's bottom, which keeps the logo free.
// 4. A double click in the contents list moves the manual only while the manual (page 14) is
//    the main window's page, and only with a selected row.
// 5. UpdateTexts (also the bar's refresh after a language change) reloads the task groups from
//    menu 143 and the heading and button texts through the translation.
#pragma once

#include "frame/newdialogbar.h"
#include "frame/pagebars.h"
#include "ui/newlistctrl2.h"
#include "ui/searchedit.h"

constexpr UINT kSideBarTemplate = 132;
constexpr UINT kSideBarId = 0xE805;
constexpr UINT kSideBarTaskMenu = 143;
constexpr UINT kSideBarSearchCommand = 32925;
constexpr UINT kManualPageId = 14;

// What the manual page offers the side bar's contents list.
class IManualContents {
public:
    virtual ~IManualContents() = default;
    // Shows `page` of the manual document.
    virtual void GotoPage(int page) = 0;
};

class CMyDlgBar : public CNewDialogBar, public IPageSideBar {
    DECLARE_DYNAMIC(CMyDlgBar)
public:
    CMyDlgBar();

    // Makes the bar from template 132 at the left edge of `frame`.
    BOOL Create(CWnd* frame);
    using CDialogBar::Create;

    void UpdateTexts();
    // The height that shows the bar whole: heading, search field, the compact task groups and
    // the logo below them.
    int GetMinimumHeight();
    // The manual's contents list, which the manual page fills; null before the bar exists.
    CNewListCtrl2* GetContentsList() const;

    // The page host's share.
    CWnd* GetBarWindow() override { return m_hWnd ? this : nullptr; }
    UINT GetTaskMenu() const override { return m_nTaskMenuId; }
    void SetTaskMenu(UINT menuId, COLORREF color) override { CNewDialogBar::SetTaskMenu(menuId, color); }
    void UpdateTaskStates(CFrameWnd* target) override;
    void Refresh() override { UpdateTexts(); }
    CString GetSearchText() override { return m_strSearchText; }
    bool IsContentsListShown() override;
    void ShowContentsList(bool show) override;

    CSearchEdit m_searchEdit;
    CString m_strSearchText;

protected:
    afx_msg LRESULT OnInitDialog(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnContentsDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSearchChange();
    DECLARE_MESSAGE_MAP()

private:
    void PrepareContentsList();
    void PlaceContentsList();

    // Stands in for the contents list when the converter left it as it was.
    CNewListCtrl2 m_ownContents;
};
