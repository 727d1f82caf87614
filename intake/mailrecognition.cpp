/*
 * Decides whether a mail still needs examining, then derives its label from the attachment: PDFs
 * go through the document services, XML files through IsXRechnungFile.
 */
#include "intake/mailrecognition.h"

#include "documents/pdfregel.h"
#include "intake/mymail.h"
#include "store/documentservices.h"
#include "store/varbase.h"

bool NeedsRecognition(const CMyMail& mail, const CDateTime& rulesStamp) {
    if (mail.m_deleted || !mail.m_label.IsEmpty()) return false;
    return mail.m_recognized.IsEmpty() || mail.m_recognized.IsEarlier(rulesStamp);
}

bool RecognizeMail(CMyMail& mail, const CDateTime& rulesStamp) {
    if (!NeedsRecognition(mail, rulesStamp)) return false;
    const CString path = mail.GetAttachmentPath();
    CString ext = path.Right(4);
    ext.MakeLower();
    if (ext == ".pdf") {
        IDocumentServices* services = GetDocumentServices();
        PdfTextResult text;
        if (services && services->PdfReadAllText(path, text)) {
            if (!text.embeddedXml.IsEmpty()) {
                mail.m_label = kLabelZugferd;
            } else if (uint32_t rule = services->FindMatchingPdfRule(text)) {
                CString name;
                // A rule whose name cannot be loaded leaves the label empty, so the mail is
                // examined again once the rules stamp is later than its own.
                if (services->GetPdfRuleName(rule, name)) mail.m_label = name;
            }
        }
    } else if (ext == ".xml") {
        if (IsXRechnungFile(path)) mail.m_label = kLabelXRechnung;
    }
    mail.m_recognized.SetNow();
    // Id 0 means the record is not in the store; its label and stamp then stay only in the
    // caller's object.
    if (mail.m_id != 0) GetMailStore().Save(mail);
    return true;
}
