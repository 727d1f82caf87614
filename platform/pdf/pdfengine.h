// The PDF engine: the one place that reads, renders and changes PDF files. Invariants:
// 1. Every document object owns its own parsed file; nothing acts on a "current" document, so
//    two open documents never disturb each other.
// 2. Pages are 0-based here; sizes are points. A page that cannot be read gives false, an
//    empty text or (0, 0); nothing throws out of this interface.
// 3. PDFs come from mail and are untrusted: decoded stream data is capped (64 MiB per stream,
//    256 MiB per document); images and fonts are never decoded in the XML search; a decode
//    error counts as "no XML there".
// 4. Saving writes a temporary file beside the target and renames it over the target, so a
//    failed save leaves the old file as it was.
// 5. The engine in force is the real one unless a test puts another one (the null engine,
//    which can open nothing) in its place.
#pragma once

#include "platform/mfc/afx.h"
#include "platform/win/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pdf {

struct EmbeddedFile {
    CString name; // the file name as stored (1252), folders included when the file holds them
    int64_t size = 0;
};

struct OutlineEntry {
    CString title; // 1252
    int page = 0;  // 1-based target page, 0 when the entry points nowhere in the document
};

class Document {
public:
    virtual ~Document() = default;
    virtual int PageCount() const = 0;
    // The page's size in points; false (0, 0) for a page that does not exist.
    virtual bool PageSize(int page, double& width, double& height) const = 0;
    // Draws the page at dpi into the DC with its top-left corner at the DC's origin.
    virtual bool RenderPage(int page, double dpi, HDC dc) const = 0;
    // The page's text as positioned runs, one line per run (pagetext.h), UTF-8.
    virtual bool PageText(int page, std::string& lines) const = 0;
    virtual std::vector<EmbeddedFile> EmbeddedFiles() const = 0;
    virtual std::vector<OutlineEntry> Outline() const = 0;
    // The bytes of an e-invoice XML inside the file (the highest-numbered stream that holds one);
    // empty when there is none.
    virtual std::string FindInvoiceXml() const = 0;
};

class Engine {
public:
    virtual ~Engine() = default;
    virtual bool IsUsable() const = 0;
    // nullptr when the file cannot be opened as a PDF. The thread's last error then tells why:
    // the system's reason when the file could not be read (below the data folder a link is
    // never followed: ERROR_STOPPED_ON_SYMLINK), ERROR_SUCCESS when it was read but is no PDF
    // this engine opens. A document keeps its file open and reads only that file.
    virtual std::unique_ptr<Document> Open(const char* path, const char* password) = 0;
    virtual std::unique_ptr<Document> OpenData(const std::string& bytes) = 0;
    // Embeds the file under title and saves the PDF in place; false when either step failed
    // (both files are read as Open reads them).
    virtual bool EmbedFileAndSave(const char* pdfPath, const char* filePath, const char* title) = 0;
};

Engine& GetEngine();
// Puts an engine in force (nullptr goes back to the real one); returns the previous one.
Engine* SetEngine(Engine* engine);
// An engine that is not usable: every operation fails softly.
Engine& NullEngine();

} // namespace pdf
