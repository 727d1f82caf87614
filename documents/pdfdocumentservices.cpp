#include "documents/pdfdocumentservices.h"

#include "documents/pdfaccess.h"
#include "documents/pdfregel.h"
#include "store/varbase.h"

bool CPdfDocumentServices::PdfReadAllText(const char* path, PdfTextResult& result) {
    return ::PdfReadAllText(path, result);
}

uint32_t CPdfDocumentServices::FindMatchingPdfRule(const PdfTextResult& result) {
    return ::FindMatchingPdfRule(result);
}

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

CString CPdfDocumentServices::ScanToTempPdf(CWnd*) {
    return CString();
}

bool CPdfDocumentServices::PdfEmbedFileAndSave(const char* pdfPath, const char* filePath) {
    return ::PdfEmbedFileAndSave(pdfPath, filePath);
}

void RegisterPdfDocumentServices() {
    static CPdfDocumentServices services;
    SetDocumentServices(&services);
}
