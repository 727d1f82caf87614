// The PDFs of the page-view benchmarks: invoice-like pages of 45 text lines each, made the same
// way in every run (fixed seed).
#pragma once

#include "tests/documents/pdfmaker.h"

#include <random>
#include <string>

namespace bench {

inline PdfMaker TextPages(int pages) {
    std::mt19937 rng(11);
    PdfMaker m;
    for (int i = 0; i < pages; ++i) {
        PageSpec p;
        p.items.push_back({50, 800, "Muster Lieferant GmbH, Rechnung Seite " + std::to_string(i + 1), 14});
        for (int line = 0; line < 45; ++line)
            p.items.push_back({50, 760.0 - line * 15,
                               "Pos. " + std::to_string(line + 1) + " Artikel " +
                                   std::to_string(rng() % 99999) + " Wartung und Pflege der Anlage " +
                                   std::to_string(rng() % 1000) + ",00 EUR"});
        m.pages.push_back(p);
    }
    return m;
}

} // namespace bench
