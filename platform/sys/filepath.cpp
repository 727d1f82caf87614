#include "platform/sys/filepath.h"

#include "platform/sys/codepage.h"
#include "platform/sys/datafolder.h"
#include "platform/sys/foldercaseindex.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

std::string NormalizePath(const std::string& path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

std::string FromFsPath(const std::string& fsPath) {
    return cp1252::FromUtf8(fsPath);
}

bool ReachesFsName(const std::string& name, const char* fsName) {
    return name.find('\\') == std::string::npos && cp1252::ToUtf8(name) == fsName;
}

// Below the data folder the folders on the way are reached through it (DataFolder::Stat).
static bool StatExact(const std::string& path, struct stat& st) {
    return DataFolder::Stat(cp1252::ToUtf8(path), st) == 0;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return StatExact(NormalizePath(path), st);
}

bool DirectoryExists(const std::string& path) {
    struct stat st;
    return StatExact(NormalizePath(path), st) && S_ISDIR(st.st_mode);
}

std::string ToFsPath(const std::string& path) {
    return cp1252::ToUtf8(ResolvePathCase(path));
}

std::string FsPathOfResolved(const std::string& resolvedPath) {
    return cp1252::ToUtf8(resolvedPath);
}

// Looks up `name` without regard to case in the folder `dir` (program path, "" for the current
// folder): false when the folder does not exist, else true with the matching entry in `match`
// ("" when none matches).
static bool FindInFolder(const std::string& dir, const std::string& name, std::string& match) {
    std::string folder = dir;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back(); // one index per folder
    std::string fsFolder = folder.empty() ? std::string(".") : cp1252::ToUtf8(folder);
    struct stat st;
    if (DataFolder::Stat(fsFolder, st) != 0 || !S_ISDIR(st.st_mode)) return false;
    match = FolderCaseIndex::Find(fsFolder, st, name);
    return true;
}

static bool IsPlainName(const std::string& part) {
    return !part.empty() && part != "." && part != "..";
}

// Resolves component by component from the root: each missing one is replaced by its match.
static std::string ResolveEachComponent(const std::string& p) {
    std::string out;
    size_t pos = 0;
    if (p[0] == '/') out = "/", pos = 1;
    bool resolving = true;
    struct stat st;
    while (pos <= p.size()) {
        size_t slash = p.find('/', pos);
        std::string part = p.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        std::string candidate = out + part;
        std::string match;
        if (resolving && IsPlainName(part) && !StatExact(candidate, st)) {
            if (FindInFolder(out, part, match) && !match.empty())
                candidate = out + match;
            else
                resolving = false; // the rest does not exist in any case
        }
        out = candidate;
        if (slash == std::string::npos) break;
        out += '/';
        pos = slash + 1;
    }
    return out;
}

std::string ResolvePathCase(const std::string& path) {
    std::string p = NormalizePath(path);
    struct stat st;
    if (p.empty() || StatExact(p, st)) return p;
    // Mostly only the last name is missing (a file about to be made) and its folder exists as
    // written: then only that folder's index is asked.
    size_t slash = p.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : slash == 0 ? "/" : p.substr(0, slash);
    std::string name = p.substr(slash == std::string::npos ? 0 : slash + 1);
    std::string match;
    if (!IsPlainName(name) || !FindInFolder(folder, name, match)) return ResolveEachComponent(p);
    return p.substr(0, p.size() - name.size()) + (match.empty() ? name : match);
}

std::string CurrentDirectory() {
    std::vector<char> buf(4096);
    if (!::getcwd(buf.data(), buf.size())) return std::string();
    return FromFsPath(buf.data());
}

std::string ExecutableFolder() {
    std::vector<char> buf(4096);
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return std::string();
    std::string path = FromFsPath(std::string(buf.data(), size_t(n)));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

static bool MatchFrom(const char* p, const char* n) {
    for (; *p; ++p) {
        if (*p == '*') {
            while (p[1] == '*') ++p;
            if (!p[1]) return true;
            for (const char* s = n; *s; ++s)
                if (MatchFrom(p + 1, s)) return true;
            return MatchFrom(p + 1, n + std::char_traits<char>::length(n));
        }
        if (!*n) return false;
        if (*p != '?' && cp1252::ToLower(static_cast<unsigned char>(*p)) !=
                             cp1252::ToLower(static_cast<unsigned char>(*n)))
            return false;
        ++n;
    }
    return *n == 0;
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
    if (pattern == "*.*" || pattern == "*") return true;
    // "name.*" also matches "name" without an extension, as on Windows.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
        name.find('.') == std::string::npos &&
        MatchFrom(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str()))
        return true;
    return MatchFrom(pattern.c_str(), name.c_str());
}

} // namespace platform
