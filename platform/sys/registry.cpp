/*
 * Maps registry keys and values to sections and lines of an INI file. Reading and writing both
 * turn the key path into a section name through RegistryKeyPath first, and an empty result stops
 * the call before the file is touched. RegistryFilePath is worked out anew on each call, so a
 * change of the environment takes effect at once.
 */
#include "platform/sys/registry.h"

#include "platform/sys/fileops.h"
#include "platform/sys/filepath.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/privateprofile.h"

#include <cstdlib>
#include <filesystem>

namespace platform {

// The environment names a file on disk (UTF-8); the profile calls take program paths (1252).
std::string RegistryFilePath() {
    if (const char* file = std::getenv("ZULAUF_REGISTRY_FILE"); file && *file) return FromFsPath(file);
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        base = FromFsPath(config);
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = FromFsPath(home) + "/.config";
    else
        base.assign(1, '.'); // (GCC 12 warns falsely on assigning a literal here)
    return base + "/zulauf3/registry.ini";
}

std::string RegistryKeyPath(const std::string& keyPath) {
    std::string out, part;
    // Moves the finished part to out. An empty part counts as success, so "/Software//quandor/"
    // becomes "Software\quandor".
    auto flush = [&] {
        if (part.empty()) return true;
        for (unsigned char c : part)
            if (c == ']' || c < 0x20) return false;
        if (!out.empty()) out += '\\';
        out += part;
        part.clear();
        return true;
    };
    for (char c : keyPath) {
        if (c == '/' || c == '\\') {
            if (!flush()) return std::string();
        } else {
            part += c;
        }
    }
    // The last part may have no separator after it, so it is flushed here.
    return flush() ? out : std::string();
}

bool RegistryRead(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                  std::string& value) {
    std::string key = RegistryKeyPath(keyPath);
    if (root != RegistryRoot::CurrentUser || key.empty()) return false;
    return ProfileRead(RegistryFilePath(), key, valueName, value);
}

bool RegistryWrite(const std::string& keyPath, const std::string& valueName, const std::string& value) {
    std::string key = RegistryKeyPath(keyPath);
    if (key.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::string file = RegistryFilePath();
    // The folder must exist before ProfileWrite opens the file with O_CREAT.
    CreateFolders(std::filesystem::path(file).parent_path().string());
    return ProfileWrite(file, key.c_str(), valueName.c_str(), value.c_str());
}

} // namespace platform
