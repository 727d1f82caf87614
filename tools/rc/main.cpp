// zulauf_rc SCRIPT HEADER OUTPUT [DEPFILE]: compiles the resource script into C++ tables.
// Exits 1 with "file:line: error: ..." on any fault, so the build stops there.
#include "tools/rc/rcscript.h"

#include <cstdio>
#include <fstream>
#include <sstream>

static bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    out = s.str();
    return true;
}

// Writes only when the content changed, so that an unchanged script rebuilds nothing.
static bool WriteIfChanged(const std::string& path, const std::string& text) {
    std::string old;
    if (ReadFile(path, old) && old == text) return true;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    return bool(f);
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: %s SCRIPT HEADER OUTPUT [DEPFILE]\n", argv[0]);
        return 2;
    }
    std::string scriptPath = argv[1], headerPath = argv[2], outPath = argv[3];
    std::string script, header;
    if (!ReadFile(scriptPath, script)) {
        fprintf(stderr, "%s: error: cannot read the script\n", scriptPath.c_str());
        return 1;
    }
    if (!ReadFile(headerPath, header)) {
        fprintf(stderr, "%s: error: cannot read the header\n", headerPath.c_str());
        return 1;
    }
    rc::Defines defines;
    rc::Error error;
    rc::Script parsed;
    std::string baseDir =
        scriptPath.find('/') == std::string::npos ? "." : scriptPath.substr(0, scriptPath.rfind('/'));
    if (!rc::ParseHeader(header, headerPath, defines, error) ||
        !rc::ParseScript(script, scriptPath, baseDir, defines, parsed, error)) {
        fprintf(stderr, "%s\n", error.Text().c_str());
        return 1;
    }
    std::string name = scriptPath.substr(scriptPath.rfind('/') + 1);
    if (!WriteIfChanged(outPath, rc::WriteCpp(parsed, name))) {
        fprintf(stderr, "%s: error: cannot write\n", outPath.c_str());
        return 1;
    }
    if (argc > 4) {
        std::string dep = outPath + ":";
        for (const std::string& d : {scriptPath, headerPath}) dep += " " + d;
        for (const std::string& d : parsed.dependencies) dep += " " + d;
        std::ofstream f(argv[4], std::ios::trunc);
        f << dep << "\n";
    }
    return 0;
}
