// ImapDlg: the mail account dialog (template 262) with the provider list and the folder
// picker. Invariants:
// 1. OK ends the dialog only for a valid address, a server, a port of 1 to 65535 and a user
//    name; otherwise the focus goes to the first offending field and no message is shown.
// 2. With neither SSL nor TLS chosen, OK and the folder picker first warn that the password
//    would travel in the clear; only the user's explicit yes records the consent for exactly
//    this server, port and user. Without it no plain login is tried.
// 3. The provider list is fetched once per dialog with a GET over HTTPS (certificates
//    checked); a failed request or an answer that is no JSON array leaves the list empty and
//    is tried again on the next click. Picking a provider changes server, port, SSL and TLS.
// 4. The folder picker asks the server once per dialog; a choice sets the folder.
// 5. Texts from outside (folder names, provider names) are escaped before they go into the
//    markup of the link and are shown as plain menu texts.
#pragma once

#include "core/mystringarray.h"
#include "core/xjsonvalue.h"
#include "ui/newdialog.h"

class CChoiceMenu;

constexpr UINT kImapDlgTemplate = 262;

class ImapDlg : public CNewDialog {
    DECLARE_DYNAMIC(ImapDlg)
public:
    enum : int {
        kSsl = 1130,
        kMail = 1131,
        kUrl = 1132,
        kPort = 1133,
        kTls = 1134,
        kUser = 1135,
        kPw = 1136,
        kFolderLink = 1243,
        kHint = 1250
    };

    explicit ImapDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    void UpdateFolderLink();
    // Invariant 2: true when the settings are encrypted or the user agreed to a plain login.
    bool ConfirmPlainLogin();

    CString m_mail;
    CString m_url;
    int m_port = 0;
    int m_ssl = 0;
    int m_tls = 0;
    CString m_user;
    CString m_pw;
    CString m_folder = "inbox";
    CString m_plainConsent; // the consent key of the account (see CImapAccount)
    CMyStringArray m_folders;
    XJsonValue m_providers;

protected:
    afx_msg void OnProviders();
    afx_msg void OnFolder();
    DECLARE_MESSAGE_MAP()

private:
    CString PlainKey() const;
    // Shows the menu left-aligned below the link of a control; true when one was chosen.
    bool TrackBelowLink(int controlId, CChoiceMenu& menu, int* choice);
};

// Checks the form of an e-mail address: one "@", a domain with a dot, and only the allowed
// characters on each side.
bool IsValidEmailAddress(const char* text);
