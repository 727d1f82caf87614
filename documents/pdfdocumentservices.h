// CPdfDocumentServices: the document services the invoice model calls (store/documentservices.h),
// over the PDF engine, the recognition rules, the page view and the preview dialog. Invariants:
// 1. One process-wide object, registered by RegisterPdfDocumentServices at start-up.
// 2. Scanning runs the scan dialog (documents/uniscandlg.h) on a folder of this program
//    copy's own; the PDF it returns stays there for the caller to copy.
#pragma once

#include "store/documentservices.h"

class CPdfDocumentServices : public IDocumentServices {
public:
    bool PdfReadAllText(const char* path, PdfTextResult& result) override;
    uint32_t FindMatchingPdfRule(const PdfTextResult& result) override;
    bool ApplyPdfRule(uint32_t ruleId, CZulauf& invoice, const PdfTextResult& result,
                      PdfRuleOutcome& outcome) override;
    bool GetPdfRuleName(uint32_t ruleId, CString& name) override;
    bool EditPdfRule(CWnd* parent, uint32_t ruleId, const char* samplePath) override;
    std::unique_ptr<IDocumentView> AttachDocumentView(CWnd* dialog, int id) override;
    void ShowDocument(CWnd* parent, const char* path) override;
    CString ScanToTempPdf(CWnd* parent) override;
    bool PdfEmbedFileAndSave(const char* pdfPath, const char* filePath) override;
};

// Registers the process-wide services with the invoice model (called once at start-up).
void RegisterPdfDocumentServices();
