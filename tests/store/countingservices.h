// The program's document services with a count of the PDFs they read: a fill that should read
// none can be checked.
#pragma once

#include "store/documentservices.h"

// Stands in front of the real services and passes each call on unchanged, adding to reads for
// PdfReadAllText alone. The wrapped object is not deleted here and must outlive this one, and a
// null pointer would crash on the first call.
class CountingDocumentServices : public IDocumentServices {
public:
    explicit CountingDocumentServices(IDocumentServices* real) : m_real(real) {}
    bool PdfReadAllText(const char* path, PdfTextResult& result) override {
        // Counted before the call is passed on, so a read that fails counts too.
        ++reads;
        return m_real->PdfReadAllText(path, result);
    }
    uint32_t FindMatchingPdfRule(const PdfTextResult& result) override {
        return m_real->FindMatchingPdfRule(result);
    }
    bool ApplyPdfRule(uint32_t id, CZulauf& invoice, const PdfTextResult& result,
                      PdfRuleOutcome& outcome) override {
        return m_real->ApplyPdfRule(id, invoice, result, outcome);
    }
    bool GetPdfRuleName(uint32_t id, CString& name) override { return m_real->GetPdfRuleName(id, name); }
    CString ScanToTempPdf(CWnd* parent) override { return m_real->ScanToTempPdf(parent); }
    bool PdfEmbedFileAndSave(const char* pdf, const char* file) override {
        return m_real->PdfEmbedFileAndSave(pdf, file);
    }

    // Starts at 0 and is never reset here; a test can clear it between steps.
    int reads = 0;

private:
    IDocumentServices* m_real;
};
