/*
 * Fulfils the program's document services by forwarding them to the PDF functions, rules and
 * dialogs. The methods that take a rule id load that rule from the main store on each call and
 * keep nothing between calls.
 */
#include "documents/pdfdocumentservices.h"

#include "documents/pdfaccess.h"
#include "documents/pdfregel.h"
#include "documents/pdfviewctrl.h"
#include "documents/uniscandlg.h"
#include "documents/vorschaudlg.h"
#include "store/varbase.h"

namespace {

// The page view of a dialog's preview control: the first page fitted into the control.
class PdfDocumentView : public IDocumentView {
public:
    bool Attach(CWnd* dialog, int id) { return m_view.SubclassDlgItem(id, dialog) != FALSE; }
    bool Load(const char* path) override {
        const bool loaded = path && *path && m_view.LoadFile(path);
        // A failed load empties the view, so the page of an earlier file does not stay on show.
        if (!loaded) m_view.Empty();
        m_view.SetPage(0);
        if (m_view.m_hWnd) m_view.Invalidate(FALSE);
        return loaded;
    }

private:
    CPdfViewCtrl m_view;
};

} // namespace

bool CPdfDocumentServices::PdfReadAllText(const char* path, PdfTextResult& result) {
    // The leading :: reaches the free function; without it the method would call itself.
    return ::PdfReadAllText(path, result);
}

uint32_t CPdfDocumentServices::FindMatchingPdfRule(const PdfTextResult& result) {
    return ::FindMatchingPdfRule(result);
}

// outcome is written only when the rule was found, so look at the return value first.
bool CPdfDocumentServices::ApplyPdfRule(uint32_t ruleId, CZulauf& invoice, const PdfTextResult& result,
                                        PdfRuleOutcome& outcome) {
    CPdfRegel rule;
    if (ruleId == 0 || !GetMainStore().LoadById(rule, ruleId)) return false;
    rule.ApplyToInvoice(invoice, result);
    outcome.autoPayment = rule.m_autoBezahlt;
    outcome.zahlart = rule.m_zahlart;
    return true;
}

bool CPdfDocumentServices::GetPdfRuleName(uint32_t ruleId, CString& name) {
    CPdfRegel rule;
    if (ruleId == 0 || !GetMainStore().LoadById(rule, ruleId)) return false;
    name = rule.m_name;
    return true;
}

// An id of 0 starts a new rule with the sample file; for a stored rule samplePath is not used.
bool CPdfDocumentServices::EditPdfRule(CWnd* parent, uint32_t ruleId, const char* samplePath) {
    CPdfRegel rule;
    if (ruleId != 0 && !GetMainStore().LoadById(rule, ruleId)) return false;
    if (ruleId == 0) rule.m_pendingSample = samplePath ? samplePath : "";
    return rule.Edit(parent);
}

// The caller owns the view, whose member is attached to the control, so keep it as long as the
// control is in use. Null when there is no dialog or attaching fails.
std::unique_ptr<IDocumentView> CPdfDocumentServices::AttachDocumentView(CWnd* dialog, int id) {
    auto view = std::make_unique<PdfDocumentView>();
    if (!dialog || !view->Attach(dialog, id)) return nullptr;
    return view;
}

void CPdfDocumentServices::ShowDocument(CWnd* parent, const char* path) {
    CVorschauDlg dlg(parent);
    dlg.m_strPath = path ? path : "";
    dlg.DoModal();
}

CString CPdfDocumentServices::ScanToTempPdf(CWnd* parent) {
    return ::ScanToTempPdf(parent);
}

bool CPdfDocumentServices::PdfEmbedFileAndSave(const char* pdfPath, const char* filePath) {
    return ::PdfEmbedFileAndSave(pdfPath, filePath);
}

void RegisterPdfDocumentServices() {
    // Static because SetDocumentServices gets only a pointer: the object must live on after this
    // call.
    static CPdfDocumentServices services;
    SetDocumentServices(&services);
}
