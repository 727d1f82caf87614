// zulauf_rc SCRIPT HEADER OUTPUT [DEPFILE] [--header FILE]... [--table NAME]: compiles the
// resource script into C++ tables. More headers add their ids (the tests' script names its own
// beside the program's); the table's function is ProgramResources unless NAME is given.
// Exits 1 with "file:line: error: ..." on any fault, so the build stops there.
#include "tools/rc/rcscript.h"

#include <cstdio>
#include <fstream>
#include <vector>

// Writes only when the content changed, so that an unchanged script rebuilds nothing.
static bool WriteIfChanged(const std::string& path, const std::string& text) {
    std::string old;
    if (rc::ReadFile(path, old) && old == text) return true;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    return bool(f);
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: %s SCRIPT HEADER OUTPUT [DEPFILE] [--header FILE]... [--table NAME]\n",
                argv[0]);
        return 2;
    }
    std::string scriptPath = argv[1], outPath = argv[3];
    std::string depPath, tableName = "ProgramResources";
    std::vector<std::string> headerPaths{argv[2]};
    for (int i = 4; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--header" || arg == "--table") && i + 1 >= argc) {
            fprintf(stderr, "%s: error: %s needs a value\n", argv[0], arg.c_str());
            return 2;
        }
        if (arg == "--header")
            headerPaths.push_back(argv[++i]);
        else if (arg == "--table")
            tableName = argv[++i];
        else
            depPath = arg;
    }
    rc::Script parsed;
    rc::Error error;
    if (!rc::LoadScript(scriptPath, headerPaths, parsed, error)) {
        fprintf(stderr, "%s\n", error.Text().c_str());
        return 1;
    }
    std::string name = scriptPath.substr(scriptPath.rfind('/') + 1);
    if (!WriteIfChanged(outPath, rc::WriteCpp(parsed, name, tableName))) {
        fprintf(stderr, "%s: error: cannot write\n", outPath.c_str());
        return 1;
    }
    if (!depPath.empty()) {
        std::string dep = outPath + ": " + scriptPath;
        for (const std::string& d : headerPaths) dep += " " + d;
        for (const std::string& d : parsed.dependencies) dep += " " + d;
        std::ofstream f(depPath, std::ios::trunc);
        f << dep << "\n";
    }
    return 0;
}
