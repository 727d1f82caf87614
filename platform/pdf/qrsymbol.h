// QR symbols for the PDFs the program writes, made by libqrencode. Invariants:
// 1. The text is 1252 bytes and goes into the symbol as UTF-8 in byte mode, error correction
//    level M, the smallest version that holds it.
// 2. The result is the symbol's square of modules, row by row from the top, without the quiet
//    zone; an empty text or one no symbol can hold gives false.
#pragma once

#include <string>
#include <vector>

namespace pdf {

struct QrSymbol {
    int width = 0;          // modules per side
    std::vector<bool> dark; // width x width, row by row
};

bool MakeQrSymbol(const std::string& text1252, QrSymbol& out);

} // namespace pdf
