/*
 * Fetches the PDF module's table of calls through its entry point and accepts it only when its
 * version matches this program's. The outcome is settled once, and later calls of PdfModule return
 * the same pointer.
 */
#include "platform/pdf/pdfmoduleloader.h"

#include "platform/sys/filepath.h"
#include "platform/sys/lazylibrary.h"
#include "platform/sys/programmodule.h"

#include <cstdio>

// The module's file in the build tree (the test programs' only way to it).
#ifndef ZULAUF_PDF_MODULE_BUILT
#define ZULAUF_PDF_MODULE_BUILT ""
#endif

namespace pdf {
namespace {

platform::LazyLibrary& ModuleLibrary() {
    // Static and declared before the library, so the characters handed to its constructor stay
    // valid as long as the library object may use them.
    static const std::string path = FindPdfModule(platform::ToFsPath(platform::ExecutableFolder()));
    static platform::LazyLibrary library(path.c_str());
    return library;
}

} // namespace

std::string FindPdfModule(const std::string& exeFolder) {
    return platform::FindProgramModule(exeFolder, kPdfModuleFile, ZULAUF_PDF_MODULE_BUILT);
}

const PdfModuleCalls* PdfModule() {
    // Null is kept as well: after a failure there is no second try, and callers must check for it.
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
