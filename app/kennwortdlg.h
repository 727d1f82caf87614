// CKennwortDlg: sets the start password: the user types it twice. Invariants:
// 1. OK ends the dialog only when both entries are equal without regard to letter case;
//    otherwise the first entry gets the focus with its text selected and the mismatch is shown.
// 2. The stored password is only a verifier and cannot be shown again, so both fields start
//    empty; the line below them says so: two empty entries keep what is set (a password or
//    none), they never remove a password.
// 3. A password is removed only by "Kennwort entfernen" (offered only while one is set) and the
//    question after it, answered with OK.
// 4. Cancel changes nothing, whatever the fields hold.
#pragma once

#include "ui/newdialog.h"

class CUniStammdaten;

constexpr UINT kKennwortTemplate = 213;
constexpr int kKennwortEdit1 = 1131;
constexpr int kKennwortEdit2 = 1132;
constexpr int kKennwortHint = 1133;
constexpr int kKennwortRemove = 1134;
constexpr UINT kPasswordMismatchText = 267;
constexpr UINT kPasswordKeptHint = 3901;
constexpr UINT kPasswordNoneHint = 3902;
constexpr UINT kPasswordRemoveQuestion = 3903;

class CKennwortDlg : public CNewDialog {
public:
    CKennwortDlg(CWnd* pParent, bool passwordSet);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    CString m_strKennwort1;
    CString m_strKennwort2;
    bool m_bPasswordSet;
    bool m_bRemove = false; // "Kennwort entfernen" was confirmed
};

// The options page's command: asks for a new start password and stores it on OK; the password
// is removed only through the dialog's own choice. A failed write shows the file-error box.
// True when the stored password changed.
bool EditStartPassword(CWnd* parent, CUniStammdaten& settings);

// Selects the text of a dialog's control and gives it the focus.
void FocusWithSelection(CDialog* dialog, int id);
