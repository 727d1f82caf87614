// zulauf_lang list [--script FILE] [--header FILE]...
//   prints every text of the resources that the program translates, one per line, the way a
//   language file writes it (UTF-8, "\n" and "\t" escaped), sorted and unique.
// zulauf_lang check [--script FILE] [--header FILE]... [--notes FOLDER] PATH...
//   checks each language file (a PATH, or every "*.ini" of a PATH that is a folder) against
//   those texts: missing, surplus and doubled entries and translations whose format conversions
//   differ from the German text's; with --notes, that every "update_*.txt" of FOLDER is named
//   after a language of the program. Exits 1 when anything is found.
// The script defaults to resources/zulauf3.rc with resources/resource.h, from the current folder.
#include "tools/lang/languagecheck.h"
#include "tools/lang/resourcetexts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct Arguments {
    std::string mode, script = "resources/zulauf3.rc", notes;
    std::vector<std::string> headers, paths;
};

bool ReadArguments(int argc, char** argv, Arguments& args) {
    if (argc < 2) return false;
    args.mode = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool valued = arg == "--script" || arg == "--header" || arg == "--notes";
        if (valued && i + 1 >= argc) return false;
        if (arg == "--script")
            args.script = argv[++i];
        else if (arg == "--header")
            args.headers.push_back(argv[++i]);
        else if (arg == "--notes")
            args.notes = argv[++i];
        else if (arg.rfind("--", 0) == 0)
            return false;
        else
            args.paths.push_back(arg);
    }
    if (args.headers.empty()) args.headers.push_back("resources/resource.h");
    return args.mode == "list" ? args.paths.empty() && args.notes.empty() : args.mode == "check";
}

// The files of the paths: a folder gives its files ending in extension, sorted.
std::vector<fs::path> FilesOf(const std::vector<std::string>& paths, const char* extension) {
    std::vector<fs::path> files;
    for (const std::string& path : paths) {
        std::error_code error;
        if (!fs::is_directory(path, error)) { // a file, or a name CheckFile reports as unreadable
            files.emplace_back(path);
            continue;
        }
        std::vector<fs::path> inside;
        for (const auto& entry : fs::directory_iterator(path, error))
            if (entry.path().extension() == extension) inside.push_back(entry.path());
        std::sort(inside.begin(), inside.end());
        files.insert(files.end(), inside.begin(), inside.end());
    }
    return files;
}

void PrintTexts(const char* file, const char* what, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) printf("%s: %s: %s\n", file, what, LanguageFileForm(text).c_str());
}

// Checks one language file; false when it fails.
bool CheckFile(const fs::path& path, const std::vector<std::string>& texts) {
    const std::string name = path.filename().string();
    std::string why, bytes;
    const int language = LanguageOfLanguageFile(name, why);
    if (language < 0) {
        printf("%s: error: %s\n", name.c_str(), why.c_str());
        return false;
    }
    if (!rc::ReadFile(path.string(), bytes)) {
        printf("%s: error: cannot read the file\n", name.c_str());
        return false;
    }
    const LanguageFileReport report = CheckLanguageFile(texts, bytes, language);
    PrintTexts(name.c_str(), "missing", report.missing);
    PrintTexts(name.c_str(), "surplus", report.surplus);
    PrintTexts(name.c_str(), "twice", report.twice);
    for (const auto& [german, translation] : report.conversions)
        printf("%s: conversions differ: %s\t%s\n", name.c_str(), LanguageFileForm(german).c_str(),
               LanguageFileForm(translation).c_str());
    printf("%s: %d entries for %zu texts: %zu missing, %zu surplus, %zu twice, %zu with other conversions\n",
           name.c_str(), report.entries, texts.size(), report.missing.size(), report.surplus.size(),
           report.twice.size(), report.conversions.size());
    return report.Passed();
}

bool CheckNotes(const std::string& folder) {
    bool passed = true;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("update_", 0) != 0) continue;
        std::string why;
        if (LanguageOfNotesFile(name, why) < 0) {
            printf("%s: error: %s\n", name.c_str(), why.c_str());
            passed = false;
        }
    }
    if (error) printf("%s: error: cannot read the folder\n", folder.c_str());
    return passed && !error;
}

} // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!ReadArguments(argc, argv, args)) {
        fprintf(stderr,
                "usage: %s list [--script FILE] [--header FILE]...\n"
                "       %s check [--script FILE] [--header FILE]... [--notes FOLDER] PATH...\n",
                argv[0], argv[0]);
        return 2;
    }
    rc::Script script;
    rc::Error error;
    if (!rc::LoadScript(args.script, args.headers, script, error)) {
        fprintf(stderr, "%s\n", error.Text().c_str());
        return 2;
    }
    const std::vector<std::string> texts = TranslatedTexts(script);
    if (args.mode == "list") {
        for (const std::string& text : texts) printf("%s\n", LanguageFileForm(text).c_str());
        return 0;
    }
    bool passed = args.notes.empty() || CheckNotes(args.notes);
    for (const fs::path& file : FilesOf(args.paths, ".ini")) passed = CheckFile(file, texts) && passed;
    return passed ? 0 : 1;
}
