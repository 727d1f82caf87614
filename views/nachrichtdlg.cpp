/*
 * Shows one stored mail and reports the user's choice through flags. OnInitDialog fills the fields
 * from the mail, and ShowAttachment loads its attachment into the preview, at the start and again
 * on a click on the attachment field. The mail is held by reference and must outlive the dialog.
 * Taking over, removing and making a rule all end with IDOK, so the caller has to read the flags
 * to tell them apart.
 */
#include "views/nachrichtdlg.h"

#include "core/markupescape.h"
#include "documents/vorschaudlg.h"
#include "intake/mymail.h"

IMPLEMENT_DYNAMIC(CNachrichtDlg, CNewDialog)

namespace {
constexpr COLORREF kLightBlue = 0xFFF0E6; // red 230, green 240, blue 255
} // namespace

CNachrichtDlg::CNachrichtDlg(CMyMail& mail, CWnd* parent)
    : CNewDialog(kNachrichtTemplate, parent), m_mail(mail) {}

// "<br>" has to become a line break before the angle brackets go, or its letters would stay in the
// text: "a<br>b<i>c" gives "a", a new line and "bic".
CString CNachrichtDlg::BodyMarkup(const CString& body) {
    CString text = body;
    text.Replace("<br>", "\n");
    text.Remove('<');
    text.Remove('>');
    text.Remove('\r');
    return PlainToMarkup(text);
}

BOOL CNachrichtDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    m_crOuterBack = m_crFrameBack = kLightBlue;
    if (m_preview.SubclassDlgItem(kPreview, this)) m_preview.ModifyStyle(0, WS_VSCROLL, SWP_FRAMECHANGED);
    SetDlgItemText(kSender,
                   EscapeMarkup(m_mail.m_senderName.IsEmpty() ? m_mail.m_from : m_mail.m_senderName));
    SetDlgItemText(kSubject, EscapeMarkup(m_mail.m_subject));
    SetDlgItemText(kAttachment, EscapeMarkup(m_mail.m_fileName));
    SetDlgItemText(kBody, BodyMarkup(m_mail.m_message));
    if (CWnd* takeOver = GetDlgItem(IDOK)) takeOver->EnableWindow(!m_mail.m_deleted);
    ShowAttachment();
    // The focus starts on the default button: Enter must not take a mail over.
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) GotoDlgCtrl(cancel);
    // FALSE tells MFC that the focus is already set; TRUE would move it to the first control.
    return FALSE;
}

void CNachrichtDlg::ShowAttachment() {
    if (!m_preview.m_hWnd) return;
    if (!m_preview.LoadFile(m_mail.GetAttachmentPath())) m_preview.Empty();
    m_preview.SetPage(0);
    m_preview.Invalidate();
}

void CNachrichtDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    m_takeOver = 1;
    EndDialog(IDOK);
}

BOOL CNachrichtDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kRemove:
            m_remove = 1;
            EndDialog(IDOK);
            return TRUE;
        case kNewRule:
            m_newRule = 1;
            EndDialog(IDOK);
            return TRUE;
        case kAttachment:
            if (UpdateData(TRUE)) ShowAttachment();
            return TRUE;
        case kPreview: {
            CVorschauDlg preview(this);
            preview.m_strPath = m_mail.GetAttachmentPath();
            preview.DoModal();
            return TRUE;
        }
        default:
            break;
        }
    }
    return CNewDialog::OnCommand(wParam, lParam);
}
