// CUniCloudDlg: the cloud option page: the user switches the cloud drive on or off and enters
// the cloud user name and password. Invariants:
// 1. OK ends the dialog only when the account check passes, or at once when the cloud is
//    switched off (nothing to check, even with empty fields).
// 2. Every failed check keeps the dialog open with the input unchanged; a missing user or
//    password puts the focus on the empty field.
// 3. A user text with a colon after its first character splits at the first colon into user
//    and password (pasting "user:password" fills both fields); the focus then goes to the
//    password, so that typing "user:password" fills both as well.
// 4. The two edits and "Prüfen" are enabled exactly while the check box is set.
#pragma once

#include "ui/newdialog.h"

constexpr UINT kUniCloudTemplate = 24667;
constexpr int kUniCloudHeading = 20481;
constexpr int kUniCloudUse = 49341;
constexpr int kUniCloudUser = 49342;
constexpr int kUniCloudPassword = 49343;
constexpr int kUniCloudMoreInfo = 49344;
constexpr int kUniCloudCheck = 49345;
constexpr int kUniCloudOrder = 49347;
constexpr int kUniCloudAbout = -16210;
constexpr UINT kCloudTextMissingLogin = 29141;
constexpr UINT kCloudTextWrongLogin = 29143;
constexpr UINT kCloudTextCheckPassed = 29146;
constexpr UINT kCloudTextNoConnection = 29226;

class CUniCloudDlg : public CNewDialog {
public:
    explicit CUniCloudDlg(CWnd* pParent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    // TRUE when the input may be taken over (invariant 1).
    BOOL CheckAccount();

    CString m_user;
    CString m_password;
    BOOL m_useCloud = FALSE;

private:
    void EnableFields();
    void OnUserChanged();

    bool m_ready = false;    // the fields are filled
    bool m_updating = false; // the user field is being split
};

// The address of the cloud drive's information page for an edition.
CString MakeCloudInfoAddress(int edition);
