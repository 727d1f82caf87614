// CKennwortDlg: sets the start password: the user types it twice. Invariants:
// 1. OK ends the dialog only when both entries are equal without regard to letter case;
//    otherwise the first entry gets the focus with its text selected and the mismatch is shown.
// 2. Two empty entries are equal: OK with both fields emptied removes the password.
// 3. The stored password is only a verifier and cannot be shown again, so both fields start
//    empty, also while a password is set.
// 4. Cancel changes nothing, whatever the fields hold.
#pragma once

#include "ui/newdialog.h"

class CUniStammdaten;

constexpr UINT kKennwortTemplate = 213;
constexpr int kKennwortEdit1 = 1131;
constexpr int kKennwortEdit2 = 1132;
constexpr UINT kPasswordMismatchText = 267;

class CKennwortDlg : public CNewDialog {
public:
    explicit CKennwortDlg(CWnd* pParent);

    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CString m_strKennwort1;
    CString m_strKennwort2;
};

// The options page's command: asks for a new start password and stores it on OK (the empty
// entry removes it). True when the stored password changed.
bool EditStartPassword(CWnd* parent, CUniStammdaten& settings);

// Selects the text of a dialog's control and gives it the focus.
void FocusWithSelection(CDialog* dialog, int id);
