// Arbitrary bytes opened as a PDF through the engine: pages, sizes, text runs, attachments, the
// e-invoice search and the outline must never crash; the input size is bounded so each run
// stays short, and the engine's own caps bound the decoded data.
#include "platform/pdf/pdfengine.h"
#include "store/pdftextresult.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256 * 1024) return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<pdf::Document> doc = pdf::GetEngine().OpenData(bytes);
    if (doc) {
        PdfTextResult result;
        int pages = std::min(doc->PageCount(), 4);
        for (int i = 0; i < pages; ++i) {
            double w = 0, h = 0;
            doc->PageSize(i, w, h);
            std::string text;
            if (doc->PageText(i, text)) result.AddPage(text, i);
        }
        doc->EmbeddedFiles();
        doc->Outline();
        result.embeddedXml = doc->FindInvoiceXml().c_str();
        result.FindAmount(0);
        result.FindDate(3);
        result.TextAt(-1, 100, 700);
    }
    // The page-text parser and finders on the raw bytes as well.
    PdfTextResult raw;
    raw.AddPage(bytes, 0);
    raw.FindAmount(0);
    raw.FindDate(4);
    raw.Contains("gmbh");
    return 0;
}
