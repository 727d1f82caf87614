// Finds and loads the PDF module (pdfmodule.h) on the first PDF call. Invariants:
// 1. The module is looked for where every module of the program is (programmodule.h) and opened
//    by its full path, kept local to the program's lookups like every lazily loaded library
//    (lazylibrary.h).
// 2. The module is opened once; a missing module, a missing library of its own or a table of
//    another version gives null, with one message on stderr, and every PDF call then reports its
//    own failure value: never a crash.
// 3. Safe from any thread.
#pragma once

#include "platform/pdf/pdfmodule.h"

#include <string>

namespace pdf {

// The module's table; null when it cannot be loaded (see 2).
const PdfModuleCalls* PdfModule();
// The module file the program in exeFolder (file-system path ending in '/') opens, as in 1; when
// none of the places holds the file, the installed place.
std::string FindPdfModule(const std::string& exeFolder);

} // namespace pdf
