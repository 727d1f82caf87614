// The PDF module: the part of the PDF engine that works over poppler and qpdf, built as a library
// of its own ("libzulauf3-pdf.so") and loaded on the first PDF call (pdfmoduleloader.h), so that
// the start maps none of their libraries. This header is all the program and the module share.
// Invariants:
// 1. The module exports one entry point, kPdfModuleEntry, which gives its table of calls; a
//    table of another version counts as a missing module.
// 2. The module knows nothing of the program's platform layer (handle tables, settings, the path
//    mapping, the data folder, the last error): it never opens a file by name. The program
//    opens every file it reads (through the data folder, never through a link there) and hands
//    over the open descriptor, which stays the caller's; texts are UTF-8, and what the module
//    writes for the program goes into a ByteSink the program gives it.
// 3. Nothing throws across the table: every call reports a failure by its result.
// 4. The module's qpdf files are compiled as C++17 (qpdfobjects.h), so this header uses the
//    standard library only; QImage is declared, not included.
#pragma once

#include "platform/pdf/qpdfobjects.h"
#include "platform/pdf/qpdfpdfa.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QImage;

namespace pdf {

constexpr int kPdfModuleVersion = 2;
constexpr char kPdfModuleEntry[] = "zulauf3_pdf_module";
constexpr char kPdfModuleFile[] = "libzulauf3-pdf.so";

// Where the module puts bytes it writes for the program; false stops the writing.
class ByteSink {
public:
    virtual bool Write(const void* data, size_t size) = 0;

protected:
    ~ByteSink() = default;
};

struct ModuleOutlineEntry {
    std::string titleUtf8;
    int page = 0; // 1-based, 0 when the entry points nowhere in the document
};

// One document the module opened (pages 0-based, sizes in points, as pdf::Document).
class ModuleDocument {
public:
    virtual ~ModuleDocument() = default;
    virtual int PageCount() const = 0;
    virtual bool PageSize(int page, double& width, double& height) const = 0;
    // The page drawn at dpi into image; false for a page that cannot be drawn.
    virtual bool RenderPage(int page, double dpi, QImage& image) const = 0;
    virtual bool PageText(int page, std::string& lines) const = 0;
    virtual std::vector<ModuleOutlineEntry> Outline() const = 0;
};

struct PdfModuleCalls {
    int version;
    // nullptr when the open file (a descriptor) cannot be read as a PDF (or is locked). The
    // document reads through a copy of the descriptor of its own, with pread, so it never
    // moves the caller's file offset.
    std::unique_ptr<ModuleDocument> (*open)(int fd, const std::string& passwordUtf8);
    std::unique_ptr<ModuleDocument> (*openData)(const std::string& bytes);
    std::string (*findInvoiceXml)(const Source& source);
    std::vector<QpdfEmbeddedFile> (*embeddedFiles)(const Source& source);
    // The PDF of the open file pdfFd with fileBytes embedded under title, written to out.
    bool (*writeWithEmbeddedFile)(int pdfFd, const std::string& fileBytes, const std::string& titleUtf8,
                                  ByteSink& out);
    // Other files' pages put into a PDF (qpdfpages.h); the files as open descriptors.
    bool (*insertPages)(const std::string& pdf, const std::vector<std::pair<int, int>>& inserts,
                        std::string& out);
    bool (*makePdfA3)(const std::string& pdf, const PdfAParts& parts, std::string& out);
};

using PdfModuleEntry = const PdfModuleCalls* (*)();

} // namespace pdf
