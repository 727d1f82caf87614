// CKennwortAbfrageDlg: the start password prompt. Invariants:
// 1. OK ends the dialog with IDOK only when the entry is the stored password without regard to
//    letter case (a stored value of the older form is replaced by its hash on that success).
// 2. A wrong entry shows the message, selects the entry and counts one failed try; the fifth
//    failed try ends the dialog with IDCANCEL. The count starts at 0 for every prompt and is
//    never stored.
// 3. The prompt has no parent: it runs before any page exists and keeps the whole program
//    waiting.
#pragma once

#include "ui/newdialog.h"

class CUniStammdaten;

constexpr UINT kKennwortAbfrageTemplate = 215;
constexpr UINT kPasswordWrongText = 268;
constexpr int kMaxPasswordTries = 5;

class CKennwortAbfrageDlg : public CNewDialog {
public:
    // Checks against `settings` (null: the program's settings in the data folder).
    explicit CKennwortAbfrageDlg(CUniStammdaten* settings = nullptr);
    ~CKennwortAbfrageDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CString m_strKennwort;
    int m_nFehler = 0;

private:
    CUniStammdaten* m_settings;
    bool m_ownSettings;
};

// The start-up's question: true when no start password is set or the prompt ended with the
// right one; false when the program must end.
bool AskStartPassword(CUniStammdaten& settings);
