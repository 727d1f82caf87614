/*
 * Reads and writes registry texts under a path with "/" between its parts. SplitPath turns the
 * path into a root and a key path with backslashes, and both functions refuse a path that leaves
 * no key.
 */
#include "core/registryvalues.h"

#include "core/stringtokenizer.h"
#include "platform/sys/registry.h"

namespace {

constexpr size_t kMaxValueBytes = 4095;

// Splits the path into its root and the key path below it; false for fewer than two parts.
bool SplitPath(const char* path, bool& currentUser, std::string& keyPath) {
    CStringTokenizer parts(path ? path : "", "/");
    if (parts.GetCount() < 2) return false;
    currentUser = parts.GetAt(0).CompareNoCase("HKEY_CURRENT_USER") == 0;
    keyPath.clear();
    // "HKEY_CURRENT_USER/Software//X" gives the current user's root and the key path "Software\X";
    // the empty part adds no separator.
    for (int i = 1; i < parts.GetCount(); ++i) {
        CString part = parts.GetAt(i);
        if (part.IsEmpty()) continue;
        if (!keyPath.empty()) keyPath += '\\';
        keyPath += part.str();
    }
    return true;
}

} // namespace

CString ReadRegistryValue(const char* path, const char* valueName) {
    bool currentUser = false;
    std::string keyPath, value;
    if (!SplitPath(path, currentUser, keyPath) || keyPath.empty()) return CString();
    auto root = currentUser ? platform::RegistryRoot::CurrentUser : platform::RegistryRoot::LocalMachine;
    if (!platform::RegistryRead(root, keyPath, valueName ? valueName : "", value)) return CString();
    if (value.size() > kMaxValueBytes) return CString();
    // Ends the text at the first NUL; without one, find gives npos and the whole value is kept.
    return CString(value.substr(0, value.find('\0')));
}

bool WriteRegistryValue(const char* path, const char* valueName, const char* text) {
    bool currentUser = false;
    std::string keyPath;
    // RegistryWrite takes no root, so a path to the local machine must be turned away here.
    if (!SplitPath(path, currentUser, keyPath) || !currentUser || keyPath.empty()) return false;
    return platform::RegistryWrite(keyPath, valueName ? valueName : "", text ? text : "");
}
