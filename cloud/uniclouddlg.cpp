/*
 * Asks for a cloud user and password and lets OK close the dialog only after a login has worked or
 * with the cloud switched off. OnCommand routes clicks and typing; UpdateData moves values between
 * the controls and the members, so a handler calls it before it reads them. Two flags, m_ready and
 * m_updating, keep text set by the code itself from being handled as typing.
 */
#include "cloud/uniclouddlg.h"

#include "cloud/cloudaccount.h"
#include "cloud/sqlitem.h"
#include "cloud/sqlonlineclient.h"
#include "cloud/xcloudstore.h"
#include "core/markupescape.h"
#include "core/md5.h"
#include "core/texthelpers.h"
#include "core/unilibsettings.h"
#include "core/webaddresses.h"
#include "platform/mfc/ddx.h"
#include "ui/branddlgitemtext.h"
#include "ui/htmlmessagebox.h"
#include "ui/newcheckbox.h"

namespace {

constexpr UINT kStyleWarning = 0x30;
constexpr UINT kStyleInformation = 0x40;

} // namespace

CString MakeCloudInfoAddress(int edition) {
    if (edition >= 2) return "https://" + GetEditionDomain();
    return GetSecureHomepageUrl() + "/clouddrive.php";
}

CUniCloudDlg::CUniCloudDlg(CWnd* pParent) : CNewDialog(kUniCloudTemplate, pParent) {}

BOOL CUniCloudDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    CString title;
    GetWindowText(title);
    SetWindowText(BrandCompanyName(title));
    BrandDlgItemText(this, kUniCloudUse);
    BrandDlgItemText(this, kUniCloudAbout);
    BrandDlgItemText(this, kUniCloudHeading);
    // Filling the user box sends EN_CHANGE at once. As m_ready is still false, OnCommand ignores
    // it, so a user name given beforehand is not split at a colon here.
    UpdateData(FALSE);
    EnableFields();
    m_ready = true;
    return TRUE;
}

void CUniCloudDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kUniCloudUser, m_user);
    DDX_Text(pDX, kUniCloudPassword, m_password);
    DDX_NewCheckBox(pDX, kUniCloudUse, m_useCloud);
}

void CUniCloudDlg::EnableFields() {
    for (int id : {kUniCloudUser, kUniCloudPassword, kUniCloudCheck})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(m_useCloud ? TRUE : FALSE);
}

// Splits a user text that holds both values: "ann:secret" has its colon at 3 and gives ann and
// secret. The first colon counts, so a password may hold more of them; without one (-1) or with
// nothing before it (0) the text stays as typed.
void CUniCloudDlg::OnUserChanged() {
    UpdateData(TRUE);
    const int colon = m_user.Find(':');
    if (colon <= 0) return;
    m_password = m_user.Mid(colon + 1);
    m_user = m_user.Left(colon);
    UpdateData(FALSE);
    // What follows the colon is the password: typing goes on there, behind what it holds.
    if (CWnd* edit = GetDlgItem(kUniCloudPassword)) {
        // WM_NEXTDLGCTL also selects the whole text of an edit control; without the EM_SETSEL
        // after it, the next key would replace the password.
        SendMessage(WM_NEXTDLGCTL, WPARAM(edit->m_hWnd), TRUE);
        edit->SendMessage(EM_SETSEL, m_password.GetLength(), m_password.GetLength());
    }
}

BOOL CUniCloudDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam); // every id handled here lies in 1..65535
    const UINT code = HIWORD(wParam);
    if (id == kUniCloudUse && code == BN_CLICKED) {
        UpdateData(TRUE);
        EnableFields();
        return TRUE;
    }
    if (id == kUniCloudUser && code == EN_CHANGE) {
        // Texts set while the dialog fills its fields are not the user's typing.
        if (m_ready && !m_updating) {
            m_updating = true;
            OnUserChanged();
            m_updating = false;
        }
        return TRUE;
    }
    if ((id == kUniCloudOrder || id == kUniCloudMoreInfo) && code == BN_CLICKED) {
        OpenDocument(MakeCloudInfoAddress(GetUniLibSettings().m_edition));
        return TRUE;
    }
    if (id == kUniCloudCheck && code == BN_CLICKED) {
        UpdateData(TRUE);
        if (CheckAccount()) HtmlMessageBox(LoadBrandedString(kCloudTextCheckPassed), kStyleInformation);
        return TRUE;
    }
    return CNewDialog::OnCommand(wParam, lParam);
}

void CUniCloudDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (CheckAccount()) EndDialog(IDOK);
}

BOOL CUniCloudDlg::CheckAccount() {
    if (!m_useCloud) return TRUE;
    // The user is tested first, so with both boxes empty the focus goes to the user box and one
    // message appears.
    for (int id : {kUniCloudUser, kUniCloudPassword}) {
        if (!(id == kUniCloudUser ? m_user : m_password).IsEmpty()) continue;
        if (CWnd* edit = GetDlgItem(id)) SendMessage(WM_NEXTDLGCTL, WPARAM(edit->m_hWnd), TRUE);
        HtmlMessageBox(LoadBrandedString(kCloudTextMissingLogin), kStyleWarning);
        return FALSE;
    }
    // With no entry in the cloud store the shared online client gets the MD5 hex of the password;
    // otherwise a local XCloudClient gets the password itself.
    if (GetCloudStore().GetCount() == 0) {
        CSqlOnlineClient& client = GetSqlOnlineClient();
        CSqlItem account;
        if (client.Login(m_user, GetMd5Hex(m_password), account)) return TRUE;
        CString text = client.m_resultCode == 5 || client.m_resultCode == 6
                           ? LoadBrandedString(kCloudTextWrongLogin)
                           : client.GetErrorText(false);
        // A service that did not answer leaves no error text: the box still says why.
        if (text.IsEmpty()) text = LoadBrandedString(kCloudTextNoConnection);
        HtmlMessageBox(text, kStyleWarning);
        return FALSE;
    }
    XCloudClient client;
    if (client.Login(m_user, m_password)) return TRUE;
    // The client's error text is escaped for the HTML box, while the loaded strings are passed as
    // they are.
    CString text = client.m_status == 401 || client.m_status == 404 ? LoadBrandedString(kCloudTextWrongLogin)
                                                                    : EscapeMarkup(client.m_errorText);
    if (text.IsEmpty()) text = LoadBrandedString(kCloudTextNoConnection);
    HtmlMessageBox(text, kStyleWarning);
    return FALSE;
}
