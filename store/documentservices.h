// What the invoice data model and the invoice dialog use of the document services: reading a
// PDF's text (with an embedded e-invoice XML), the recognition rules and their editor, the
// scanner, embedding a file into a PDF, and showing a document's pages. Invariant: nothing here
// reads PDFs itself; the documents layer registers its services at start-up, and without them
// every call fails (no text, no rule, nothing scanned, no view).
#pragma once

#include "platform/mfc/afx.h"
#include "store/pdftextresult.h"

#include <memory>

class CWnd;
class CZulauf;

// What the import needs of a recognition rule after applying it.
struct PdfRuleOutcome {
    int autoPayment = 0; // the rule's automatic-payment flag
    int zahlart = 0;     // that payment's method
};

// A document's first page drawn into an owner-drawn control of a dialog; the control keeps
// reporting its clicks to the dialog.
class IDocumentView {
public:
    virtual ~IDocumentView() = default;
    // Shows the file (false and an empty view when it does not open); an empty path empties it.
    virtual bool Load(const char* path) = 0;
};

class IDocumentServices {
public:
    virtual ~IDocumentServices() = default;
    virtual bool PdfReadAllText(const char* path, PdfTextResult& result) = 0;
    // The object id of the matching rule, 0 when none.
    virtual uint32_t FindMatchingPdfRule(const PdfTextResult& result) = 0;
    // Loads rule ruleId and fills the invoice from the text by it (with the rule's own
    // automatic payment); false when the rule does not load.
    virtual bool ApplyPdfRule(uint32_t ruleId, CZulauf& invoice, const PdfTextResult& result,
                              PdfRuleOutcome& outcome) = 0;
    // The name of rule ruleId; false when it does not load.
    virtual bool GetPdfRuleName(uint32_t ruleId, CString& name) {
        (void)ruleId, (void)name;
        return false;
    }
    // The rule editor on rule ruleId, or on a new rule made from the sample when ruleId is 0;
    // true when the rule was confirmed and stored.
    virtual bool EditPdfRule(CWnd* parent, uint32_t ruleId, const char* samplePath) {
        (void)parent, (void)ruleId, (void)samplePath;
        return false;
    }
    // A view on the dialog's control `id`, owned by the caller and kept while the dialog lives;
    // null when the control is missing.
    virtual std::unique_ptr<IDocumentView> AttachDocumentView(CWnd* dialog, int id) {
        (void)dialog, (void)id;
        return nullptr;
    }
    // Shows the file's pages large in a modal window.
    virtual void ShowDocument(CWnd* parent, const char* path) { (void)parent, (void)path; }
    virtual CString ScanToTempPdf(CWnd* parent) = 0;
    virtual bool PdfEmbedFileAndSave(const char* pdfPath, const char* filePath) = 0;
};

IDocumentServices* SetDocumentServices(IDocumentServices* services);
IDocumentServices* GetDocumentServices();
