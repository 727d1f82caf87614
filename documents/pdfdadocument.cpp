#include "documents/pdfdadocument.h"

#include "documents/pdfpages.h"
#include "platform/mfc/cdc.h"
#include "platform/pdf/pdfengine.h"

CPdfDaDocument::CPdfDaDocument() = default;
CPdfDaDocument::~CPdfDaDocument() {
    Close();
}

bool CPdfDaDocument::Open(const char* path, const char* password) {
    if (m_doc) return true;
    pdf::Engine& engine = pdf::GetEngine();
    if (!engine.IsUsable()) return false;
    m_doc = engine.Open(path, password);
    return m_doc != nullptr;
}

void CPdfDaDocument::Close() {
    m_doc.reset();
}

int CPdfDaDocument::GetPageCount() const {
    return m_doc ? m_doc->PageCount() : 0;
}

void CPdfDaDocument::GetPageSize(int page, int& width, int& height) const {
    PdfPages::PageSize(m_doc.get(), page, width, height);
}

bool CPdfDaDocument::RenderPage(CDC* dc, int page, double dpi) const {
    return PdfPages::Render(m_doc.get(), dc ? dc->GetSafeHdc() : nullptr, page, dpi);
}

bool CPdfDaDocument::GetPageText(int page, std::string& utf8) const {
    return PdfPages::Text(m_doc.get(), page, utf8);
}

bool CPdfDaDocument::ReadAllText(PdfTextResult& result) const {
    result.m_embeddedFiles.clear();
    return m_doc && PdfPages::ReadTexts(*m_doc, result);
}
