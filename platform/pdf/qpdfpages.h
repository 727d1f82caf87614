// Pages of other PDF files put into a PDF the program made, over qpdf (compiled as C++17 like
// every file that includes qpdf). Invariants:
// 1. Each insertion names the number of the document's own pages it follows and a file (a program
//    path); its pages go in whole, in their order, behind those pages (0: before the first).
// 2. Insertions that follow the same page keep the order in which they were asked for.
// 3. A file that cannot be read as a PDF, or one that is encrypted, makes the whole call fail:
//    out is then left empty and the document is not written half merged.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pdf {

// The files are read as every file of the program is (never through a link below the data
// folder); when one cannot be opened the call fails with the last error set and unreadable
// names it (with ERROR_SUCCESS as last error every file was read).
bool QpdfInsertPages(const std::string& pdf, const std::vector<std::pair<int, std::string>>& inserts,
                     std::string& out, std::string* unreadable = nullptr);

} // namespace pdf
