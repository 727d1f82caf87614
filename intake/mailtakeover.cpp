#include "intake/mailtakeover.h"

#include "core/amounttext.h"
#include "core/filehelpers.h"
#include "core/fileerrorbox.h"
#include "core/markupescape.h"
#include "core/messageboxsink.h"
#include "core/programfolders.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "documents/pdfregel.h"
#include "intake/mailattachmentfile.h"
#include "intake/mymail.h"
#include "store/documentservices.h"
#include "store/rechnungsnummernindex.h"
#include "store/varbase.h"
#include "store/zulauf.h"

namespace {
constexpr UINT kCopyFailed = 2981;
constexpr UINT kWarning = 0x30;

bool EndsWithNoCase(const CString& text, const char* tail) {
    return text.Right(4).CompareNoCase(tail) == 0;
}

CString WithPdfExtension(const CString& name) {
    return EndsWithNoCase(name, ".xml") ? name.Left(name.GetLength() - 4) + ".pdf" : name;
}
} // namespace

CString CopyIntoDocumentFolder(const CString& source, const CString& wanted) {
    CString name = MakeAsciiFileName(GetFileNamePart(wanted));
    if (name.IsEmpty()) name = "dokument.pdf";
    const CString claimed = ClaimUniqueFileName(GetPdfFolderPath(""), name);
    if (claimed.IsEmpty()) return CString();
    const CString target = GetPdfFolderPath(claimed);
    if (CopyFileBytes(source, target)) return claimed;
    DeleteFileQuiet(target);
    return CString();
}

// The invoice's fields and where its document comes from: `source` is the file to copy into
// the document folder, `documentName` the name it should get there.
bool CMailTakeOver::FillInvoice(CMyMail& mail, CZulauf& invoice, CString& source, CString& documentName) {
    const CString path = mail.GetAttachmentPath();
    if (EndsWithNoCase(path, ".xml")) {
        if (!IsXRechnungFile(path) || !invoice.ImportDocument(path)) return false;
        // The service's rendering (with the XML embedded) is the document; without one, the
        // XML file itself.
        source = invoice.m_quelldatei.IsEmpty() ? path : invoice.m_quelldatei;
        documentName = invoice.m_quelldatei.IsEmpty() ? mail.m_fileName : WithPdfExtension(mail.m_fileName);
        return true;
    }
    IDocumentServices* services = GetDocumentServices();
    PdfTextResult text;
    if (!services || !services->PdfReadAllText(path, text)) return false;
    source = path;
    documentName = mail.m_fileName;
    if (!text.embeddedXml.IsEmpty()) return invoice.ImportXRechnung(text.embeddedXml);
    const uint32_t rule = services->FindMatchingPdfRule(text);
    PdfRuleOutcome outcome;
    if (rule == 0 || !services->ApplyPdfRule(rule, invoice, text, outcome)) return false;
    if (outcome.autoPayment && invoice.m_zahlungen.GetCount() > 0) {
        CString ruleName;
        services->GetPdfRuleName(rule, ruleName);
        if (!m_confirm || !m_confirm(mail, ruleName, invoice)) invoice.m_zahlungen.RemoveAll();
    }
    return true;
}

bool CMailTakeOver::TakeOver(CMyMail& mail) {
    m_invoiceId = 0;
    CZulauf invoice;
    CString source, documentName;
    if (!FillInvoice(mail, invoice, source, documentName)) return false;
    invoice.m_quelldatei.Empty();
    const bool rendered = source != mail.GetAttachmentPath();
    CString stored;
    if (!source.IsEmpty()) stored = CopyIntoDocumentFolder(source, documentName);
    if (!stored.IsEmpty()) {
        invoice.m_dokument = stored;
        invoice.m_ursprungsname = mail.m_fileName;
    }
    CVarBase& store = GetMainStore();
    if (!store.Insert(invoice, TRUE)) {
        if (!stored.IsEmpty()) DeleteFileQuiet(GetPdfFolderPath(stored));
        ShowFileError(store.GetPath());
        return false;
    }
    m_invoiceId = invoice.m_id;
    CRechnungsnummernIndex::Note(invoice, true);
    mail.m_new = 0;
    mail.m_deleted = 1;
    GetMailStore().Save(mail);
    if (rendered && !source.IsEmpty() && !stored.IsEmpty()) DeleteFileQuiet(source);
    if (!source.IsEmpty() && stored.IsEmpty()) {
        ShowMessageBoxThroughSink(FormatTextNew(kCopyFailed, (const char*)EscapeMarkup(mail.m_fileName)),
                                  kWarning);
    } else {
        CMailAttachmentFile::Remove(mail.GetAttachmentPath());
    }
    return true;
}
