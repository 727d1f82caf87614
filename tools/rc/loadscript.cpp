// Reading a script and its headers from disk: the one way in for the resource compiler and the
// language-file tool.
#include "tools/rc/rcscript.h"

#include <fstream>
#include <sstream>

namespace rc {

// Reads files whole as bytes, then feeds the headers and the script to the parser. LoadScript
// passes one set of defines through the headers in order and stops at the first failure with
// `error` filled.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    out = s.str();
    return true;
}

bool LoadScript(const std::string& scriptPath, const std::vector<std::string>& headerPaths, Script& script,
                Error& error) {
    Defines defines;
    for (const std::string& path : headerPaths) {
        std::string header;
        if (!ReadFile(path, header)) {
            error = Error{path, 0, "cannot read the header"};
            return false;
        }
        if (!ParseHeader(header, path, defines, error)) return false;
    }
    std::string text;
    if (!ReadFile(scriptPath, text)) {
        error = Error{scriptPath, 0, "cannot read the script"};
        return false;
    }
    // Paths inside the script are relative to its folder: "res/app.rc" gives "res", while a bare
    // "app.rc" gives ".".
    const size_t slash = scriptPath.rfind('/');
    const std::string baseDir = slash == std::string::npos ? "." : scriptPath.substr(0, slash);
    return ParseScript(text, scriptPath, baseDir, defines, script, error);
}

} // namespace rc
