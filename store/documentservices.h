// What the invoice data model uses of the document services: reading a PDF's text (with an
// embedded e-invoice XML), the recognition rules, the scanner and embedding a file into a PDF.
// Invariant: nothing here reads PDFs itself; the documents layer registers its services at
// start-up, and without them every call fails (no text, no rule, nothing scanned).
#pragma once

#include "platform/mfc/afx.h"
#include "store/pdftextresult.h"

class CWnd;
class CZulauf;

// What the import needs of a recognition rule after applying it.
struct PdfRuleOutcome {
    int autoPayment = 0; // the rule's automatic-payment flag
    int zahlart = 0;     // that payment's method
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
    virtual CString ScanToTempPdf(CWnd* parent) = 0;
    virtual bool PdfEmbedFileAndSave(const char* pdfPath, const char* filePath) = 0;
};

IDocumentServices* SetDocumentServices(IDocumentServices* services);
IDocumentServices* GetDocumentServices();
