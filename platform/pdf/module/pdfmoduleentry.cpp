// The PDF module's one exported entry point: its table of calls. Every other symbol of the
// module is hidden and bound inside it (-Bsymbolic), so nothing of it meets the program's own
// definitions of the same names.
#include "platform/pdf/module/moduleparts.h"

namespace {

const pdf::PdfModuleCalls kCalls = {
    pdf::kPdfModuleVersion, pdf::OpenPopplerFile,           pdf::OpenPopplerData,     pdf::QpdfFindInvoiceXml,
    pdf::QpdfEmbeddedFiles, pdf::QpdfWriteWithEmbeddedFile, pdf::QpdfInsertPageFiles, pdf::QpdfMakePdfA3,
};

} // namespace

extern "C" __attribute__((visibility("default"))) const pdf::PdfModuleCalls* zulauf3_pdf_module() {
    return &kCalls;
}
