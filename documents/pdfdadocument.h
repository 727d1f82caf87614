// CPdfDaDocument: a PDF file opened for showing and reading its pages. Invariants:
// 1. The wrapper owns its own open document; two wrappers never share state.
// 2. Every operation on a wrapper that is not open, or on a page that does not exist, fails
//    softly (false, 0, (0, 0), empty); pages are 1-based here.
// 3. Sizes are whole points, truncated; a page under 1 pt is not drawable.
// 4. Printing renders each page at most at kMaxPrintDpi (a finer printer gets the page stretched
//    to its width), so a page never needs more than one 300-dpi bitmap; a page that fails to
//    start, render or end aborts the whole job.
#pragma once

#include "platform/mfc/afx.h"
#include "store/pdftextresult.h"

#include <memory>
#include <string>

class CDC;
class CWnd;

constexpr int kMaxPrintDpi = 300;
namespace pdf {
class Document;
}

class CPdfDaDocument {
public:
    CPdfDaDocument();
    ~CPdfDaDocument();
    CPdfDaDocument(const CPdfDaDocument&) = delete;
    CPdfDaDocument& operator=(const CPdfDaDocument&) = delete;

    // True at once when already open. On failure the last error tells whether the file could
    // not be read (pdf::Engine::Open), ERROR_SUCCESS when it was read but holds no PDF.
    bool Open(const char* path, const char* password = "");
    void Close();
    bool IsOpen() const { return m_doc != nullptr; }

    int GetPageCount() const;
    // (0, 0) when not open or the page does not exist.
    void GetPageSize(int page, int& width, int& height) const;
    bool RenderPage(CDC* dc, int page, double dpi) const;
    // The print dialog (a page range for several pages), then the pages fitted to the printable
    // width; false when there are no pages, the dialog was cancelled or the job failed.
    bool Print(CWnd* parent) const;
    bool GetPageText(int page, std::string& utf8) const;
    // The page texts only (no embedded files, no XML); false when a page could not be read.
    bool ReadAllText(PdfTextResult& result) const;

private:
    bool PrintPage(CDC* dc, int page, int printableWidth) const;

    std::unique_ptr<pdf::Document> m_doc;
};
