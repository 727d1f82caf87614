// The qpdf calls of qpdfobjects.h, qpdfpages.h and qpdfpdfa.h, made by the PDF module
// (pdfmoduleloader.h): each gives its own failure value when the module cannot be loaded. The
// files are opened here as CFile opens them (below the data folder through it, never through a
// link) and handed over open, and a changed PDF is written by the program's whole-file write.
#include "platform/mfc/cfile.h"
#include "platform/pdf/pdfmoduleloader.h"
#include "platform/pdf/qpdfpages.h"
#include "platform/sys/filepath.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/wholefilewrite.h"

#include <memory>

namespace pdf {
namespace {

class WholeFileSink : public ByteSink {
public:
    explicit WholeFileSink(platform::WholeFileWrite& file) : m_file(file) {}
    bool Write(const void* data, size_t size) override { return m_file.Write(data, size); }

private:
    platform::WholeFileWrite& m_file;
};

// Opens the file at a program path for reading; false (last error set) when it cannot, and
// unreadable then names it.
bool OpenToRead(CFile& file, const std::string& path, std::string* unreadable) {
    if (file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone)) return true;
    if (unreadable) *unreadable = path;
    return false;
}

bool ReadWhole(const std::string& path, std::string& bytes, std::string* unreadable) {
    CFile file;
    if (!OpenToRead(file, path, unreadable)) return false;
    try {
        char buffer[65536];
        for (UINT got; (got = file.Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
    } catch (CException* e) {
        e->Delete();
        if (unreadable) *unreadable = path;
        return false;
    }
    return true;
}

} // namespace

std::string QpdfFindInvoiceXml(const Source& source) {
    const PdfModuleCalls* module = PdfModule();
    return module ? module->findInvoiceXml(source) : std::string();
}

std::vector<QpdfEmbeddedFile> QpdfEmbeddedFiles(const Source& source) {
    const PdfModuleCalls* module = PdfModule();
    return module ? module->embeddedFiles(source) : std::vector<QpdfEmbeddedFile>();
}

bool QpdfEmbedFileAndSave(const std::string& pdfPath, const std::string& filePath,
                          const std::string& titleUtf8, std::string* unreadable) {
    const PdfModuleCalls* module = PdfModule();
    if (!module) return false;
    CFile pdf;
    std::string bytes;
    if (!OpenToRead(pdf, pdfPath, unreadable) || !ReadWhole(filePath, bytes, unreadable)) return false;
    SetLastError(ERROR_SUCCESS);
    platform::WholeFileWrite file;
    if (!file.Begin(platform::ToFsPath(pdfPath))) return false;
    WholeFileSink sink(file);
    if (!module->writeWithEmbeddedFile(pdf.m_hFile, bytes, titleUtf8, sink)) return false;
    return file.Commit();
}

bool QpdfInsertPages(const std::string& pdf, const std::vector<std::pair<int, std::string>>& inserts,
                     std::string& out, std::string* unreadable) {
    out.clear();
    const PdfModuleCalls* module = PdfModule();
    if (!module) return false;
    // Every file is open before the module reads the first, and stays open until it is done.
    std::vector<std::unique_ptr<CFile>> opened;
    std::vector<std::pair<int, int>> files;
    opened.reserve(inserts.size());
    files.reserve(inserts.size());
    for (const auto& [after, path] : inserts) {
        opened.push_back(std::make_unique<CFile>());
        if (!OpenToRead(*opened.back(), path, unreadable)) return false;
        files.emplace_back(after, opened.back()->m_hFile);
    }
    SetLastError(ERROR_SUCCESS);
    return module->insertPages(pdf, files, out);
}

bool QpdfMakePdfA3(const std::string& pdf, const PdfAParts& parts, std::string& out) {
    out.clear();
    const PdfModuleCalls* module = PdfModule();
    return module && module->makePdfA3(pdf, parts, out);
}

} // namespace pdf
