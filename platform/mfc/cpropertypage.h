// CPropertyPage: one page of a property sheet, a child dialog that the sheet creates the first
// time it is shown.
//
// 1. The page's window exists only after the sheet showed the page once; its data exchange
//    runs then (OnInitDialog) and when the page is left (OnKillActive: UpdateData(TRUE)).
// 2. The sheet hands the page a copy of its template (m_pTemplate), forced to a hidden child
//    dialog that acts as a control parent, so the sheet may change its font before creation.
// 3. Enter and Escape on a page reach the sheet's default and cancel buttons, not the page.
#pragma once

#include "platform/mfc/cdialog.h"

class CPropertySheet;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);

    // Called when the page becomes the active one; FALSE keeps the page from showing.
    virtual BOOL OnSetActive();
    // Called before another page (or OK) takes over; FALSE keeps this page active.
    virtual BOOL OnKillActive();
    void OnOK() override;
    void OnCancel() override;
    virtual BOOL OnApply();
    // Keys go on to the sheet, whose dialog manager moves between the page's controls and
    // knows the default button.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The tab caption: the caption string when one was given, else the template's caption.
    CString GetCaption() const;

    UINT m_nIDTemplate;
    UINT m_nIDCaption;
    CString m_strCaption;
    // The sheet's copy of the template; null until the sheet built its page array.
    platform::res::DialogTemplate* m_pTemplate = nullptr;
    CPropertySheet* m_pSheet = nullptr;
};
