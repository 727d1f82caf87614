// The real engine: the PDF module's documents (pdfmodule.h) behind pdf::Document. The program
// side opens the files (as CFile opens them: below the data folder through it, never through a
// link), turns 1252 texts into UTF-8 and back, and draws the pages the module renders into the
// DC. A document keeps its file open while it lives: every later read (the pages, the embedded
// files, the e-invoice XML) is of the file that was opened, whatever its name is given to since.
#include "platform/mfc/cfile.h"
#include "platform/pdf/pdfengine.h"
#include "platform/pdf/pdfmoduleloader.h"
#include "platform/sys/codepage.h"
#include "platform/sys/lasterror.h"
#include "platform/win/gdi/dc.h"

#include <QImage>

namespace pdf {
namespace {

class RealDocument : public Document {
public:
    RealDocument(std::unique_ptr<CFile> file, std::unique_ptr<ModuleDocument> doc, Source source)
        : m_file(std::move(file)), m_doc(std::move(doc)), m_source(std::move(source)) {}

    int PageCount() const override { return m_doc->PageCount(); }

    bool PageSize(int page, double& width, double& height) const override {
        return m_doc->PageSize(page, width, height);
    }

    bool RenderPage(int page, double dpi, HDC dc) const override {
        QImage image;
        return dc && m_doc->RenderPage(page, dpi, image) && Blit(image, dc);
    }

    bool PageText(int page, std::string& lines) const override { return m_doc->PageText(page, lines); }

    std::vector<EmbeddedFile> EmbeddedFiles() const override {
        std::vector<EmbeddedFile> files;
        for (const QpdfEmbeddedFile& found : QpdfEmbeddedFiles(m_source))
            files.push_back(EmbeddedFile{CString(cp1252::FromUtf8(found.nameUtf8)), found.size});
        return files;
    }

    std::vector<OutlineEntry> Outline() const override {
        std::vector<OutlineEntry> entries;
        for (const ModuleOutlineEntry& entry : m_doc->Outline())
            entries.push_back(OutlineEntry{CString(cp1252::FromUtf8(entry.titleUtf8).c_str()), entry.page});
        return entries;
    }

    std::string FindInvoiceXml() const override { return QpdfFindInvoiceXml(m_source); }

private:
    static bool Blit(const QImage& image, HDC dc) {
        HBITMAP bitmap = gdi::CreateBitmapFromImage(image);
        HDC memory = bitmap ? CreateCompatibleDC(dc) : nullptr;
        bool ok = false;
        if (memory) {
            HGDIOBJ old = SelectObject(memory, bitmap);
            ok = BitBlt(dc, 0, 0, image.width(), image.height(), memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        if (bitmap) DeleteObject(bitmap);
        return ok;
    }

    std::unique_ptr<CFile> m_file; // null for a document of bytes; m_source.fd is its descriptor
    std::unique_ptr<ModuleDocument> m_doc;
    Source m_source;
};

class RealEngineImpl : public Engine {
public:
    bool IsUsable() const override { return true; }

    std::unique_ptr<Document> Open(const char* path, const char* password) override {
        const PdfModuleCalls* module = PdfModule();
        SetLastError(ERROR_SUCCESS);
        if (!module || !path || !*path) return nullptr;
        auto file = std::make_unique<CFile>();
        if (!file->Open(path, CFile::modeRead | CFile::shareDenyNone))
            return nullptr; // the last error says why
        Source source;
        source.fd = file->m_hFile;
        std::unique_ptr<ModuleDocument> doc =
            module->open(source.fd, password ? cp1252::ToUtf8(password) : std::string());
        return Wrap(std::move(file), std::move(doc), std::move(source));
    }

    std::unique_ptr<Document> OpenData(const std::string& bytes) override {
        const PdfModuleCalls* module = PdfModule();
        SetLastError(ERROR_SUCCESS);
        if (!module) return nullptr;
        Source source;
        source.bytes = bytes;
        source.inMemory = true;
        std::unique_ptr<ModuleDocument> doc = module->openData(source.bytes);
        return Wrap(nullptr, std::move(doc), std::move(source));
    }

    bool EmbedFileAndSave(const char* pdfPath, const char* filePath, const char* title) override {
        if (!pdfPath || !filePath || !title || !*pdfPath || !*filePath) return false;
        return QpdfEmbedFileAndSave(pdfPath, filePath, cp1252::ToUtf8(title));
    }

private:
    static std::unique_ptr<Document> Wrap(std::unique_ptr<CFile> file, std::unique_ptr<ModuleDocument> doc,
                                          Source source) {
        if (!doc) {
            SetLastError(ERROR_SUCCESS); // read, but no PDF this engine opens
            return nullptr;
        }
        return std::make_unique<RealDocument>(std::move(file), std::move(doc), std::move(source));
    }
};

} // namespace

Engine& RealEngine() {
    static RealEngineImpl engine;
    return engine;
}

} // namespace pdf
