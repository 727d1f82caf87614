/*
 * Checks page requests and turns 1-based page numbers into the engine's 0-based ones. Failures
 * come back as false or zero sizes, and ReadTexts runs on top of Text.
 */
#include "documents/pdfpages.h"

#include "platform/pdf/pdfengine.h"

#include <cmath>

namespace {

// The finite test comes first because NaN < 1 is false. 841.89 gives 841, 0.9 gives 0, and the cap
// at 1000000 keeps the conversion within int.
int Truncated(double points) {
    if (!std::isfinite(points) || points < 1) return 0;
    return points > 1e6 ? 1000000 : int(points);
}

} // namespace

void PdfPages::PageSize(const pdf::Document* doc, int page, int& width, int& height) {
    width = height = 0;
    double w = 0, h = 0;
    if (!doc || !doc->PageSize(page - 1, w, h)) return;
    width = Truncated(w), height = Truncated(h);
    // One unusable side voids the other, so callers never get a size such as 0 x 800.
    if (width == 0 || height == 0) width = height = 0;
}

bool PdfPages::Render(const pdf::Document* doc, HDC dc, int page, double dpi) {
    if (!doc || !dc || !std::isfinite(dpi) || dpi <= 0) return false;
    return doc->RenderPage(page - 1, dpi, dc);
}

bool PdfPages::Text(const pdf::Document* doc, int page, std::string& utf8) {
    utf8.clear();
    if (!doc || page < 1 || page > doc->PageCount()) return false;
    return doc->PageText(page - 1, utf8);
}

bool PdfPages::ReadTexts(const pdf::Document& doc, PdfTextResult& result) {
    std::string text;
    for (int i = 0; i < doc.PageCount(); ++i) {
        if (!Text(&doc, i + 1, text)) return false;
        // AddPage gets the 0-based index, while Text above takes the 1-based number.
        result.AddPage(text, i);
    }
    return true;
}
