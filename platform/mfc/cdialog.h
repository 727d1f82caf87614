// CDialog: a dialog window made from a template of the program's resources.
//
// 1. DoModal disables the parent's top-level window (the parent given to the constructor, else
//    the application's main window), creates the dialog, runs a modal loop until EndDialog,
//    enables the parent again and then destroys the dialog; it answers EndDialog's value
//    (-1 when the dialog could not be made). Create makes a modeless dialog.
// 2. The dialog object is attached to its window before the window's first message; its
//    OnInitDialog runs on WM_INITDIALOG (the base runs UpdateData(FALSE) and answers TRUE, so
//    the first tab stop gets the focus).
// 3. IDOK runs OnOK (UpdateData(TRUE); a failed check keeps the dialog open), IDCANCEL OnCancel;
//    Enter, Escape, Tab and the arrow keys reach the dialog manager through PreTranslateMessage.
#pragma once

#include "platform/mfc/cwnd.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

    using CWnd::Create;
    virtual INT_PTR DoModal();
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);
    // A template the caller built, for the next DoModal.
    BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    DWORD GetDefID() const;
    void SetDefID(UINT nID);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

    CWnd* m_pParentWnd = nullptr;
    LPCTSTR m_lpszTemplateName = nullptr;
    LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;
    UINT m_nIDHelp = 0;

protected:
    // The template of m_lpDialogTemplate or m_lpszTemplateName; null when there is none.
    LPCDLGTEMPLATE FindTemplate() const;
    BOOL CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, HWND hWndParent);
    // The window a modal run disables: the top-level window of the parent, else of the innermost
    // running modal dialog, else the main window.
    HWND PreModal() const;

    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bEnded = FALSE;
};

// The dialog procedure of the class library's dialogs: WM_INITDIALOG goes to OnInitDialog.
INT_PTR CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
