/*
 * Picks the path of a module file by testing candidate places in order.
 */
#include "platform/sys/programmodule.h"

#include <sys/stat.h>

namespace platform {
namespace {

bool IsFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

std::string FindProgramModule(const std::string& exeFolder, const char* file, const std::string& built) {
    const std::string installed = exeFolder + "../lib/zulauf3/" + file;
    if (!exeFolder.empty()) {
        for (const std::string& path : {exeFolder + file, installed})
            if (IsFile(path)) return path;
    }
    if (!built.empty() && IsFile(built)) return built;
    // Without exeFolder the installed path would start at "../lib" and depend on the working
    // directory, so built is returned even when no such file exists.
    return exeFolder.empty() ? built : installed;
}

} // namespace platform
