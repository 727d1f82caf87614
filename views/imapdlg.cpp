/*
 * Edits a mail account on copies: CImapAccount::EditDialog fills the dialog's members, runs it and
 * takes the values back only after OK. The click handlers and OnOK first pull the controls into
 * the members, and everything after that works on the members. OnOK and the folder picker share
 * ConfirmPlainLogin, so a consent given in one also serves the other. Fetched providers and
 * folders stay in the dialog object and end with it.
 */
#include "views/imapdlg.h"

#include "core/markupescape.h"
#include "core/translationtable.h"
#include "intake/imapaccount.h"
#include "intake/imapprogressdlg.h"
#include "intake/mailproviders.h"
#include "ui/choicemenu.h"
#include "ui/newcheckbox.h"
#include "ui/htmlmessagebox.h"
#include "ui/htmltextctrl.h"

#include "platform/mfc/cwaitcursor.h"

#include <cstring>

IMPLEMENT_DYNAMIC(ImapDlg, CNewDialog)

namespace {
constexpr UINT kAccountIncomplete = 147;
constexpr UINT kPlainWarning = 2976, kPlainCaptions = 2977;
constexpr UINT kExclamation = 0x30;
// OK/Cancel with the exclamation icon and Cancel as the default button.
constexpr UINT kPlainQuestion = 0x01 | 0x30 | 0x100;
constexpr int kMaxPort = 65535;

bool InSet(char c, const char* set) {
    // strchr also finds the terminating zero of the set, so a zero character has to be ruled out
    // first.
    return c != 0 && std::strchr(set, c) != nullptr;
}

// Plain ranges keep the answer independent of the locale; an umlaut byte is no letter here.
bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A menu shows its texts as they are, but "&" would mark a mnemonic.
CString MenuText(const CString& text) {
    CString out = text;
    out.Replace("&", "&&");
    return out;
}
} // namespace

bool IsValidEmailAddress(const char* text) {
    CString address(text ? text : "");
    const int at = address.Find('@');
    if (at < 0 || address.Find('@', at + 1) >= 0) return false;
    const CString local = address.Left(at), domain = address.Mid(at + 1);
    if (domain.Find('.') < 0) return false;
    for (int i = 0; i < local.GetLength(); ++i)
        if (!IsAsciiLetterOrDigit(local[i]) && !InSet(local[i], ".!#$%&'*+-/=?^_`{|}~")) return false;
    for (int i = 0; i < domain.GetLength(); ++i)
        if (!IsAsciiLetterOrDigit(domain[i]) && !InSet(domain[i], ".-")) return false;
    return true;
}

BEGIN_MESSAGE_MAP(ImapDlg, CNewDialog)
ON_COMMAND(ImapDlg::kHint, OnProviders)
ON_COMMAND(ImapDlg::kFolderLink, OnFolder)
END_MESSAGE_MAP()

ImapDlg::ImapDlg(CWnd* parent) : CNewDialog(kImapDlgTemplate, parent) {}

BOOL ImapDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    // The data exchange does not cover the folder, so its link text is set here, once the base
    // class has set up the controls.
    UpdateFolderLink();
    return TRUE;
}

void ImapDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kMail, m_mail);
    DDX_Text(pDX, kUrl, m_url);
    DDX_Text(pDX, kPort, m_port);
    DDX_NewCheckBox(pDX, kSsl, m_ssl);
    DDX_NewCheckBox(pDX, kTls, m_tls);
    DDX_Text(pDX, kUser, m_user);
    DDX_Text(pDX, kPw, m_pw);
}

void ImapDlg::UpdateFolderLink() {
    CString text;
    // Format takes variable arguments, so the string must be passed as a plain pointer; the
    // temporary behind it lives until the call ends.
    text.Format("<link>%s</link>", (const char*)EscapeMarkup(GetFolderDisplayName(m_folder)));
    SetDlgItemText(kFolderLink, text);
    if (CWnd* link = GetDlgItem(kFolderLink)) link->Invalidate();
}

// The account class makes the key on a throwaway object, so it compares directly with a stored
// consent. Only server, port and user are filled in: a new password or folder keeps the consent.
CString ImapDlg::PlainKey() const {
    CImapAccount probe;
    probe.m_url = m_url;
    probe.m_port = m_port;
    probe.m_user = m_user;
    probe.GrantPlainConsent();
    return probe.m_plainConsent;
}

// Judges the members, not the controls, so UpdateData(TRUE) has to come first.
bool ImapDlg::ConfirmPlainLogin() {
    if (m_ssl || m_tls) return true;
    // An empty consent never counts as agreement. After a yes for port 143, a change to port 1143
    // gives another key and the question returns.
    if (!m_plainConsent.IsEmpty() && m_plainConsent == PlainKey()) return true;
    if (HtmlQuestionBoxIds(kPlainWarning, kPlainCaptions, kPlainQuestion) != IDOK) return false;
    m_plainConsent = PlainKey();
    return true;
}

void ImapDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // 0 is none of the control ids and stands for "all fields passed".
    int focus = 0;
    if (!IsValidEmailAddress(m_mail))
        focus = kMail;
    else if (m_url.IsEmpty())
        focus = kUrl;
    else if (m_port < 1 || m_port > kMaxPort)
        focus = kPort;
    else if (m_user.IsEmpty())
        focus = kUser;
    if (focus != 0) {
        if (CWnd* field = GetDlgItem(focus)) field->SetFocus();
        return;
    }
    // Asked after the field checks, because the consent is tied to the server, port and user just
    // checked. A no leaves the dialog open.
    if (!ConfirmPlainLogin()) return;
    EndDialog(IDOK);
}

bool ImapDlg::TrackBelowLink(int controlId, CChoiceMenu& menu, int* choice) {
    auto* link = dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(controlId));
    if (!link) return false;
    POINT at{};
    if (link->GetLinkAreas().GetSize() > 0) {
        // The last area is where a wrapped link ends. Areas are in client coordinates: left 40,
        // bottom 18 in a control at screen position 300, 200 puts the menu at 340, 220. The window
        // rectangle in the other branch is already in screen coordinates.
        RECT area = link->GetLinkAreas().GetRect(link->GetLinkAreas().GetSize() - 1);
        link->ClientToScreen(&area);
        at = {area.left, area.bottom + 2};
    } else {
        RECT box{};
        link->GetWindowRect(&box);
        at = {box.left, box.bottom};
    }
    return menu.Track(choice, this, TPM_LEFTALIGN, 0xFFFF, 0, at.x, at.y);
}

void ImapDlg::OnProviders() {
    // The typed values must be read first, since UpdateData(FALSE) at the end rewrites all fields
    // and would otherwise put old values over them.
    if (!UpdateData(TRUE)) return;
    if (m_providers.GetType() != JSON_ARRAY || m_providers.GetCount() == 0) {
        CWaitCursor wait; // while the list is fetched
        if (!FetchMailProviders(m_providers)) return;
    }
    CChoiceMenu menu;
    for (int i = 0; i < m_providers.GetCount(); ++i) {
        if (i > 0) menu.AddItem("", -1, int(kChoiceSeparator));
        // The item's id is its index in the provider array, so the choice can be used as an index
        // once its range is checked.
        menu.AddItem(MenuText(m_providers.GetAt(i).Get("name").ToString()), -1, i);
    }
    int choice = -1;
    if (!TrackBelowLink(kHint, menu, &choice) || choice < 0 || choice >= m_providers.GetCount()) return;
    ApplyMailProvider(m_providers.GetAt(choice), m_url, m_port, m_ssl, m_tls);
    UpdateData(FALSE);
}

void ImapDlg::OnFolder() {
    if (!UpdateData(TRUE)) return;
    if (m_folders.GetSize() == 0) {
        if (m_url.IsEmpty() || m_port == 0 || m_user.IsEmpty() || m_pw.IsEmpty()) {
            HtmlMessageBoxId(kAccountIncomplete, kExclamation);
            return;
        }
        // Must precede the copying below: the account takes m_plainConsent, which a yes has only
        // just set.
        if (!ConfirmPlainLogin()) return;
        CImapAccount account;
        account.m_url = m_url;
        account.m_port = m_port;
        account.m_tls = m_tls;
        account.m_ssl = m_ssl;
        account.m_user = m_user;
        account.m_pw = m_pw;
        account.m_plainConsent = m_plainConsent;
        // The server is asked on a worker, under the progress dialog and its Cancel.
        if (!RunImapFolderListDlg(account, m_folders, this)) return;
    }
    CChoiceMenu menu;
    for (INT_PTR i = 0; i < m_folders.GetSize(); ++i)
        menu.AddItem(MenuText(GetFolderDisplayName(m_folders[i])), -1, int(i));
    int choice = -1;
    if (!TrackBelowLink(kFolderLink, menu, &choice) || choice < 0 || choice >= m_folders.GetSize()) return;
    // The menu shows display names, but the folder's name as listed is what gets stored.
    m_folder = m_folders[choice];
    UpdateFolderLink();
}

BOOL CImapAccount::EditDialog(CWnd* parent) {
    ImapDlg dlg(parent);
    dlg.m_mail = m_mail;
    dlg.m_url = m_url;
    dlg.m_port = m_port;
    dlg.m_ssl = m_ssl ? 1 : 0;
    dlg.m_tls = m_tls ? 1 : 0;
    dlg.m_user = m_user;
    dlg.m_pw = m_pw;
    dlg.m_folder = m_folder;
    dlg.m_plainConsent = m_plainConsent;
    // Any other end leaves the account untouched, including a plain-login consent given meanwhile
    // in the folder picker.
    if (dlg.DoModal() != IDOK) return FALSE;
    m_mail = dlg.m_mail;
    m_url = dlg.m_url;
    m_port = dlg.m_port;
    m_ssl = dlg.m_ssl != 0;
    m_tls = dlg.m_tls != 0;
    m_user = dlg.m_user;
    m_pw = dlg.m_pw;
    m_folder = dlg.m_folder;
    m_plainConsent = dlg.m_plainConsent;
    return TRUE;
}
