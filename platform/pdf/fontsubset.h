// Fonts embedded in the PDFs the program writes. The program lays text out with the widths of
// the standard sans face (Helvetica); a file that must carry its fonts (PDF/A) gets Liberation
// Sans, which has the same advance widths, cut down to the glyphs the file shows. Invariants:
// 1. The subset keeps the glyph ids of the whole font and a (3,1) cmap of the characters it
//    holds, so a simple TrueType font with WinAnsiEncoding shows the 1252 codes through it.
// 2. The widths handed out are the subset font's own advances in 1/1000 em, so the /Widths of
//    the font dictionary agree with the embedded program.
// 3. A missing font file, or a subset harfbuzz cannot make, is a false result: the caller
//    then has no embedded font and says so.
#pragma once

#include <array>
#include <string>

namespace pdf {

struct EmbeddedFont {
    std::string postScriptName;    // "LiberationSans" or "LiberationSans-Bold"
    std::string program;           // the subset TrueType file
    std::array<int, 224> widths{}; // 1252 codes 32..255, 1/1000 em; 0 for a code not in the subset
    int ascent = 0, descent = 0, capHeight = 0, stemV = 80;
    int bbox[4] = {0, 0, 0, 0};
};

// The sans face, regular or bold, cut down to the 1252 codes (32..255) that `usedCodes` holds.
bool MakeEmbeddedSansFont(bool bold, const std::string& usedCodes, EmbeddedFont& out);
// The font file used for the face ("" when fonts-liberation is not installed).
std::string SansFontFile(bool bold);

} // namespace pdf
