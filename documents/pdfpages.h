// PdfPages: the page operations both document wrappers share (1-based pages), so the two
// behave alike for sizes, rendering and text. Invariants:
// 1. A null document, a page outside 1..count, a size under 1 pt or a resolution that is not a
//    positive finite number gives false or (0, 0); no NaN is ever turned into an int.
// 2. Reading texts stops at the first page that cannot be read and reports the failure; the
//    runs of the pages before it stay in the result.
#pragma once

#include "platform/win/types.h"
#include "store/pdftextresult.h"

#include <string>

namespace pdf {
class Document;
}

class PdfPages {
public:
    static void PageSize(const pdf::Document* doc, int page, int& width, int& height);
    static bool Render(const pdf::Document* doc, HDC dc, int page, double dpi);
    static bool Text(const pdf::Document* doc, int page, std::string& utf8);
    static bool ReadTexts(const pdf::Document& doc, PdfTextResult& result);
};
