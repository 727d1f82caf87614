#include "platform/pdf/pdfmoduleloader.h"

#include "platform/sys/filepath.h"
#include "platform/sys/lazylibrary.h"

#include <cstdio>
#include <sys/stat.h>

// The module's file in the build tree (the test programs' only way to it).
#ifndef ZULAUF_PDF_MODULE_BUILT
#define ZULAUF_PDF_MODULE_BUILT ""
#endif

namespace pdf {
namespace {

bool IsFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

platform::LazyLibrary& ModuleLibrary() {
    static const std::string path = FindPdfModule(platform::ToFsPath(platform::ExecutableFolder()));
    static platform::LazyLibrary library(path.c_str());
    return library;
}

} // namespace

std::string FindPdfModule(const std::string& exeFolder) {
    const std::string installed = exeFolder + "../lib/zulauf3/" + kPdfModuleFile;
    if (!exeFolder.empty()) {
        for (const std::string& path : {exeFolder + kPdfModuleFile, installed})
            if (IsFile(path)) return path;
    }
    const std::string built = ZULAUF_PDF_MODULE_BUILT;
    if (!built.empty() && IsFile(built)) return built;
    return exeFolder.empty() ? built : installed;
}

const PdfModuleCalls* PdfModule() {
    static const PdfModuleCalls* const calls = [] {
        const auto entry = ModuleLibrary().Get<PdfModuleEntry>(kPdfModuleEntry);
        const PdfModuleCalls* table = entry ? entry() : nullptr;
        if (table && table->version == kPdfModuleVersion) return table;
        if (entry)
            std::fprintf(stderr, "zulauf3: the PDF module is of another version\n");
        else if (ModuleLibrary().IsLoaded())
            std::fprintf(stderr, "zulauf3: the PDF module has no entry point %s\n", kPdfModuleEntry);
        return static_cast<const PdfModuleCalls*>(nullptr);
    }();
    return calls;
}

} // namespace pdf
