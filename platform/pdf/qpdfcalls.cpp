// The qpdf calls of qpdfobjects.h, qpdfpages.h and qpdfpdfa.h, made by the PDF module
// (pdfmoduleloader.h): each gives its own failure value when the module cannot be loaded. Paths
// become file-system paths here, and a changed PDF is written by the program's whole-file write.
#include "platform/pdf/pdfmoduleloader.h"
#include "platform/pdf/qpdfpages.h"
#include "platform/sys/filepath.h"
#include "platform/sys/wholefilewrite.h"

namespace pdf {
namespace {

class WholeFileSink : public ByteSink {
public:
    explicit WholeFileSink(platform::WholeFileWrite& file) : m_file(file) {}
    bool Write(const void* data, size_t size) override { return m_file.Write(data, size); }

private:
    platform::WholeFileWrite& m_file;
};

} // namespace

std::string QpdfFindInvoiceXml(const Source& source) {
    const PdfModuleCalls* module = PdfModule();
    return module ? module->findInvoiceXml(source) : std::string();
}

std::vector<QpdfEmbeddedFile> QpdfEmbeddedFiles(const Source& source) {
    const PdfModuleCalls* module = PdfModule();
    return module ? module->embeddedFiles(source) : std::vector<QpdfEmbeddedFile>();
}

bool QpdfEmbedFileAndSave(const std::string& fsPdfPath, const std::string& fsFilePath,
                          const std::string& titleUtf8) {
    const PdfModuleCalls* module = PdfModule();
    if (!module) return false;
    platform::WholeFileWrite file;
    if (!file.Begin(fsPdfPath)) return false;
    WholeFileSink sink(file);
    if (!module->writeWithEmbeddedFile(fsPdfPath, fsFilePath, titleUtf8, sink)) return false;
    return file.Commit();
}

bool QpdfInsertPages(const std::string& pdf, const std::vector<std::pair<int, std::string>>& inserts,
                     std::string& out) {
    out.clear();
    const PdfModuleCalls* module = PdfModule();
    if (!module) return false;
    std::vector<std::pair<int, std::string>> files;
    files.reserve(inserts.size());
    for (const auto& [after, path] : inserts) files.emplace_back(after, platform::ToFsPath(path));
    return module->insertPages(pdf, files, out);
}

bool QpdfMakePdfA3(const std::string& pdf, const PdfAParts& parts, std::string& out) {
    out.clear();
    const PdfModuleCalls* module = PdfModule();
    return module && module->makePdfA3(pdf, parts, out);
}

} // namespace pdf
