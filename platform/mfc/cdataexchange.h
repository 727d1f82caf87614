// CDataExchange: the state of one UpdateData run (CWnd::UpdateData) that the DDX_ and DDV_
// routines (ddx.h) share.
//
// 1. m_bSaveAndValidate FALSE: member values go into the controls; TRUE: the controls are read
//    into the members and checked.
// 2. Each DDX_ routine names its control through PrepareCtrl (PrepareEditCtrl for edits); the
//    DDV_ routines that follow it check that control's value.
// 3. Fail(): a check failed and the user has been told. While saving, the focus goes to the
//    control of the failed exchange (an edit gets its text selected); then CUserException ends
//    the run, so UpdateData answers FALSE and a dialog's OnOK keeps the dialog open.
#pragma once

#include "platform/mfc/cwnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    // The control of the last exchange, for the checks after it and for Fail.
    UINT m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;

    // The control with the id; a missing control throws CNotSupportedException (a fault in the
    // dialog's template or code, logged by UpdateData).
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    [[noreturn]] void Fail();
};
