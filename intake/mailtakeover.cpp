#include "intake/mailtakeover.h"

#include "core/amounttext.h"
#include "core/filehelpers.h"
#include "core/markupescape.h"
#include "core/messageboxsink.h"
#include "core/programfolders.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "documents/pdfregel.h"
#include "intake/mailattachmentfile.h"
#include "intake/mailrecognition.h"
#include "intake/mymail.h"
#include "store/documentservices.h"
#include "store/ixrechnungclient.h"
#include "store/rechnungsnummernindex.h"
#include "store/storeos.h"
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

bool IsEInvoiceMail(const CMyMail& mail) {
    return mail.m_label == kLabelXRechnung || mail.m_label == kLabelZugferd ||
           EndsWithNoCase(mail.GetAttachmentPath(), ".xml");
}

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
bool CMailTakeOver::FillInvoice(const CMyMail& mail, CZulauf& invoice, CString& source,
                                CString& documentName) {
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

// One mail's invoice waiting for the commit, with what happens to its files afterwards.
struct CMailTakeOver::Prepared {
    uint32_t mailId = 0;
    CString attachment;    // the mail's attachment file
    CString fileName;      // the attachment's name (for the message of a failed copy)
    CString source;        // the file copied into the document folder (empty: none)
    CString stored;        // the copy's name there (empty: the copy failed)
    bool rendered = false; // the source is the e-invoice service's rendering, not the attachment
    CZulauf invoice;
};

CMailTakeOver::CMailTakeOver(ConfirmPayment confirm) : m_confirm(std::move(confirm)) {}

CMailTakeOver::~CMailTakeOver() {
    Discard();
}

bool CMailTakeOver::Prepare(const CMyMail& mail) {
    if (IsEInvoiceMail(mail) && !XRechnungServiceSet()) {
        ++m_withoutService;
        return false;
    }
    auto item = std::make_unique<Prepared>();
    CString documentName;
    if (!FillInvoice(mail, item->invoice, item->source, documentName)) return false;
    item->invoice.m_quelldatei.Empty();
    item->mailId = mail.m_id;
    item->attachment = mail.GetAttachmentPath();
    item->fileName = mail.m_fileName;
    item->rendered = item->source != item->attachment;
    if (!item->source.IsEmpty()) item->stored = CopyIntoDocumentFolder(item->source, documentName);
    if (!item->stored.IsEmpty()) {
        item->invoice.m_dokument = item->stored;
        item->invoice.m_ursprungsname = mail.m_fileName;
    }
    m_prepared.push_back(std::move(item));
    return true;
}

void CMailTakeOver::Discard() {
    for (const auto& item : m_prepared)
        if (!item->stored.IsEmpty()) DeleteFileQuiet(GetPdfFolderPath(item->stored));
    m_prepared.clear();
}

int CMailTakeOver::Commit() {
    m_invoiceIds.clear();
    if (m_prepared.empty()) return 0;
    CVarBase& store = GetMainStore();
    const uint32_t shown = StoreFileErrorsShown();
    bool saved = true;
    {
        CVarBase::Transaction insert(store);
        saved = bool(insert);
        for (size_t i = 0; saved && i < m_prepared.size(); ++i)
            saved = store.Insert(m_prepared[i]->invoice, TRUE);
        saved = saved && insert.Commit();
    } // rolled back unless committed
    if (!saved) {
        Discard();
        ShowFileErrorUnlessShown(shown, store.GetPath());
        return -1;
    }
    std::vector<std::unique_ptr<Prepared>> done = std::move(m_prepared);
    m_prepared.clear();
    for (const auto& item : done) {
        m_invoiceIds.push_back(item->invoice.m_id);
        CRechnungsnummernIndex::Note(item->invoice, true);
    }
    m_invoiceId = m_invoiceIds.back();
    MarkTaken(done);
    for (const auto& item : done) {
        if (item->rendered && !item->source.IsEmpty() && !item->stored.IsEmpty())
            DeleteFileQuiet(item->source);
        if (!item->source.IsEmpty() && item->stored.IsEmpty()) {
            ShowMessageBoxThroughSink(FormatTextNew(kCopyFailed, (const char*)EscapeMarkup(item->fileName)),
                                      kWarning);
        } else {
            CMailAttachmentFile::Remove(item->attachment);
        }
    }
    return int(done.size());
}

// The mails of the stored invoices are saved together; a mail that cannot be marked is
// reported (its invoice stays).
void CMailTakeOver::MarkTaken(const std::vector<std::unique_ptr<Prepared>>& done) {
    CVarBase& mails = GetMailStore();
    const uint32_t shown = StoreFileErrorsShown();
    bool saved = true;
    {
        CVarBase::Transaction mark(mails); // without it (it could not begin), each save on its own
        for (const auto& item : done) {
            CMyMail mail;
            if (!mails.LoadById(mail, item->mailId)) continue; // removed meanwhile
            mail.m_new = 0;
            mail.m_deleted = 1;
            saved = mails.Save(mail) && saved;
        }
        if (mark) saved = mark.Commit() && saved;
    }
    if (!saved) ShowFileErrorUnlessShown(shown, mails.GetPath());
}
