// CPdfLoadedDocument: a PDF loaded whole, for the page views, the print document, reading a
// file into the text model and embedding files. Invariants:
// 1. The wrapper owns its document; page calls act on this document only, never on the one
//    loaded last by someone else.
// 2. Loading a new file first closes the one held; a failed load leaves the wrapper empty.
// 3. EmbedFile only notes the file; SaveToFile writes the PDF with every noted file embedded
//    (through a temporary file renamed over the original) and loads the saved file again.
// 4. Pages are 1-based; everything fails softly on an empty wrapper.
#pragma once

#include "platform/mfc/afx.h"
#include "store/pdftextresult.h"

#include <memory>
#include <string>
#include <vector>

class CDC;
namespace pdf {
class Document;
}

class CPdfLoadedDocument {
public:
    CPdfLoadedDocument();
    ~CPdfLoadedDocument();
    CPdfLoadedDocument(const CPdfLoadedDocument&) = delete;
    CPdfLoadedDocument& operator=(const CPdfLoadedDocument&) = delete;

    bool Load(const char* path);
    void Close();
    bool IsLoaded() const { return m_doc != nullptr; }
    CString GetPath() const { return m_path; }

    int GetPageCount() const;
    // The size of a page in whole points, page 1 unless another is named; (0, 0) without one.
    void GetPageSize(int& width, int& height, int page = 1) const;
    bool RenderPage(CDC* dc, int page, double dpi) const;
    bool GetPageText(int page, std::string& utf8) const;
    bool EmbedFile(const char* filePath);
    bool SaveToFile();
    // Page texts, then (only when every page was read) the embedded files and the e-invoice XML.
    bool ReadAllText(PdfTextResult& result) const;
    // The e-invoice XML inside the document, empty when none.
    CString ExtractInvoiceXml() const;
    // The outline: titles (1252) with their target pages; returns the number of titles.
    int GetOutlineTitles(CStringArray& titles, CDWordArray& pages) const;

private:
    CString m_path;
    std::unique_ptr<pdf::Document> m_doc;
    std::vector<CString> m_pendingFiles;
};
