// CNachrichtDlg: the message dialog (template 230): one stored mail with its sender, subject,
// body and a preview of its attachment. It only records which button was pressed; the inbox
// acts on it. Invariants:
// 1. Sender, subject, attachment name and body are outside texts: they are escaped before
//    they go into markup. The body keeps its lines ("<br>" and line breaks become lines); of
//    any other tag only its letters remain, shown as plain text. The body's links follow the
//    markup view's rules (web addresses and plain mail addresses only).
// 2. "Übernehmen" is enabled only for a mail that is not removed.
// 3. "Abbrechen" (the default button, Escape) leaves all three flags 0.
#pragma once

#include "documents/pdfviewctrl.h"
#include "ui/newdialog.h"

class CMyMail;

constexpr UINT kNachrichtTemplate = 230;

class CNachrichtDlg : public CNewDialog {
    DECLARE_DYNAMIC(CNachrichtDlg)
public:
    enum : int {
        kPreview = 1001,
        kBody = 1018,
        kNewRule = 1165,
        kSender = 1201,
        kSubject = 1202,
        kRemove = 1206,
        kAttachment = 1207
    };

    CNachrichtDlg(CMyMail& mail, CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    void ShowAttachment();
    // The body as the markup view shows it (invariant 1).
    static CString BodyMarkup(const CString& body);

    CMyMail& m_mail;
    CPdfViewCtrl m_preview;
    int m_remove = 0;
    int m_takeOver = 0;
    int m_newRule = 0;
};
