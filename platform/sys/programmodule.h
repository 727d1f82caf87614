// Where the program's own modules lie: libraries of its own (the PDF module, the WebSocket
// module) that it loads on their first use instead of at the start. Invariant:
// 1. A module is looked for, in this order, beside the program file, in the installed place
//    "../lib/zulauf3/" beside the program's folder, and in the build tree the program was built
//    in; the first file that exists is the one; when none exists, the installed place.
#pragma once

#include <string>

namespace platform {

// The file `file` of a module for the program in exeFolder (a file-system path ending in '/'),
// `built` its place in the build tree ("" for none).
std::string FindProgramModule(const std::string& exeFolder, const char* file, const std::string& built);

} // namespace platform
