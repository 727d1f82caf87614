/*
 * Registers a factory that returns a new CPdfPrintFile per call.
 */
#include "documents/pdfprintfile.h"

void RegisterPdfPrintFile() {
    SetPrintPdfFileMaker(
        []() -> std::unique_ptr<IPrintPdfFile> { return std::make_unique<CPdfPrintFile>(); });
}
