// What the engine does through qpdf: the object walk of the e-invoice search, the list of
// embedded files and embedding a file. The PDF module (pdfmodule.h) does the work in
// module/qpdfobjects.cpp; the program's calls here reach it through qpdfcalls.cpp. Invariants:
// 1. Stream data is decoded through a capped sink: a stream stops at 64 MiB, and all streams of
//    one document together at 256 MiB (the walk then ends).
// 2. Images, fonts and other streams that cannot hold an XML file are never decoded; a stream
//    whose first bytes are not the start of an XML text is dropped after those bytes.
// 3. Every qpdf failure is a result (empty, false), never an exception to the caller; so is a
//    PDF module that cannot be loaded.
// 4. The module's qpdf files are compiled as C++17 (the qpdf headers of this system do not
//    compile as C++20 under clang), so this header uses nothing of the program's own headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pdf {

// The source of a document: an open file (its descriptor, which stays the owner's) or the
// bytes themselves.
struct Source {
    int fd = -1;
    std::string bytes;
    bool inMemory = false;
};

struct QpdfEmbeddedFile {
    std::string nameUtf8;
    int64_t size = 0;
};

constexpr uint64_t kQpdfMaxStreamBytes = 64ull << 20;
constexpr uint64_t kQpdfMaxDocumentBytes = 256ull << 20;

std::string QpdfFindInvoiceXml(const Source& source);
std::vector<QpdfEmbeddedFile> QpdfEmbeddedFiles(const Source& source);
// Embeds the file at the program path filePath under title into the PDF at the program path
// pdfPath and saves it in place; both are read as every file of the program is (never through
// a link below the data folder). False with the last error set when a file could not be read
// (ERROR_SUCCESS when they were read but the embedding failed); unreadable then names it.
bool QpdfEmbedFileAndSave(const std::string& pdfPath, const std::string& filePath,
                          const std::string& titleUtf8, std::string* unreadable = nullptr);

} // namespace pdf
