// CPdfPrintFile: the PDF files that print documents show page by page, over the loaded-document
// wrapper. RegisterPdfPrintFile makes it the print documents' maker (once, at start-up).
#pragma once

#include "documents/pdfloadeddocument.h"
#include "ui/printpdffile.h"

class CPdfPrintFile : public IPrintPdfFile {
public:
    bool Load(const char* path) override { return m_doc.Load(path); }
    void Close() override { m_doc.Close(); }
    bool IsLoaded() const override { return m_doc.IsLoaded(); }
    CString GetPath() const override { return m_doc.GetPath(); }
    int GetPageCount() const override { return m_doc.GetPageCount(); }
    void GetFirstPageSize(int& width, int& height) const override { m_doc.GetPageSize(width, height, 1); }
    bool RenderPage(CDC* dc, int page, double dpi) const override { return m_doc.RenderPage(dc, page, dpi); }

private:
    CPdfLoadedDocument m_doc;
};

void RegisterPdfPrintFile();
