#include "platform/sys/fileops.h"
#include "platform/sys/clock.h"
#include "platform/sys/datafolder.h"
#include "platform/sys/filepath.h"
#include "platform/sys/foldercaseindex.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/wholefilewrite.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool Failed() {
    SetLastErrorFromErrno();
    return false;
}

bool MakeFolders(const std::string& folder) {
    return CreateFolders(folder);
}

// Percent-encodes a path for the "Path=" line: every byte but the unreserved ones and "/".
std::string EncodePath(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~' || c == '/';
        if (plain)
            out += char(c);
        else
            out += '%', out += kHex[c >> 4], out += kHex[c & 15];
    }
    return out;
}

std::string AbsolutePath(const std::string& path) {
    std::string p = NormalizePath(path);
    if (!p.empty() && p[0] != '/') p = CurrentDirectory() + "/" + p;
    std::error_code ec;
    std::filesystem::path clean = std::filesystem::path(p).lexically_normal();
    std::string out = clean.string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::string DeletionDate() {
    std::tm t{};
    ToLocalTime(ClockNow(), t);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

// Claims "<info>/<name>.trashinfo" (name, name.2, name.3 ...) with an exclusive create and
// writes it; returns the claimed name, "" on failure.
std::string ClaimInfoFile(const std::string& infoFolder, const std::string& name,
                          const std::string& contents) {
    for (int n = 1; n < 10000; ++n) {
        std::string candidate = n == 1 ? name : name + "." + std::to_string(n);
        std::string infoPath = infoFolder + "/" + candidate + ".trashinfo";
        int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return "";
        }
        bool ok = ::write(fd, contents.data(), contents.size()) == ssize_t(contents.size());
        ok = ::fsync(fd) == 0 && ok;
        ::close(fd);
        if (!ok) {
            ::unlink(infoPath.c_str());
            return "";
        }
        return candidate;
    }
    errno = EEXIST;
    return "";
}

// Moves across file systems: copies a regular file (never through a link) into the trash,
// then removes the original.
bool CopyThenRemove(const DataFolder::Place& from, const std::string& to) {
    int in = DataFolder::OpenFileAt(from.Folder(), from.Name(), O_RDONLY);
    if (in < 0) return false;
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = out >= 0;
    char buffer[65536];
    while (ok) {
        ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        ok = WriteAll(out, buffer, size_t(got));
    }
    ok = ok && ::fsync(out) == 0;
    int saved = errno;
    ::close(in);
    if (out >= 0) ::close(out);
    if (ok && ::unlinkat(from.Folder(), from.Name(), 0) == 0) return true;
    saved = ok ? errno : saved;
    if (out >= 0) ::unlink(to.c_str());
    errno = saved;
    return false;
}

} // namespace

bool CreateFolders(const std::string& path) {
    std::string p = ToFsPath(path);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    // Each missing folder from the top down; a folder that exists keeps its mode.
    for (size_t end = p.find('/', 1);; end = p.find('/', end + 1)) {
        std::string part = end == std::string::npos ? p : p.substr(0, end);
        if (DataFolder::MakeFolder(part, 0700) != 0 && errno != EEXIST) {
            SetLastErrorFromErrno();
            return false;
        }
        if (end == std::string::npos) break;
    }
    // p is the system's name already: DirectoryExists would convert it a second time.
    struct stat st;
    if (DataFolder::Stat(p, st) == 0 && S_ISDIR(st.st_mode)) return true;
    SetLastError(ERROR_DIRECTORY);
    return false;
}

bool CanWriteFile(const std::string& path) {
    std::string p = ToFsPath(path);
    size_t slash = p.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
    // An existing file must open for writing as a write opens it (below the data folder a link,
    // a FIFO or a device there is refused and named); a missing one needs a folder it can be made
    // in. Neither open waits (a FIFO elsewhere answers at once too).
    DataFolder::Place at;
    struct stat st {};
    if (!at.Reach(p)) return Failed();
    if (::fstatat(at.Folder(), at.Name(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        const int fd = DataFolder::OpenFile(p, O_WRONLY | O_NONBLOCK);
        if (fd < 0) return Failed();
        ::close(fd);
        return true;
    }
    if (::access(folder.c_str(), W_OK | X_OK) == 0) return true;
    return Failed();
}

std::string TrashFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome == '/') return std::string(dataHome) + "/Trash";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "") + "/.local/share/Trash";
}

bool MoveToTrash(const std::string& path) {
    // Everything below works on the name on disk (UTF-8), as the trash's info file records it.
    std::string source = ToFsPath(AbsolutePath(path));
    DataFolder::Place from;
    struct stat st {};
    if (source.empty() || !from.Reach(source) ||
        ::fstatat(from.Folder(), from.Name(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    std::string trash = TrashFolder();
    if (!MakeFolders(trash + "/files") || !MakeFolders(trash + "/info")) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    std::string name = std::filesystem::path(source).filename().string();
    std::string info = "[Trash Info]\nPath=" + EncodePath(source) + "\nDeletionDate=" + DeletionDate() + "\n";
    std::string claimed = ClaimInfoFile(trash + "/info", name, info);
    if (claimed.empty()) {
        SetLastErrorFromErrno();
        return false;
    }
    std::string target = trash + "/files/" + claimed;
    bool moved = ::renameat(from.Folder(), from.Name(), AT_FDCWD, target.c_str()) == 0;
    if (!moved && errno == EXDEV) moved = S_ISREG(st.st_mode) && CopyThenRemove(from, target);
    if (!moved) {
        SetLastErrorFromErrno();
        ::unlink((trash + "/info/" + claimed + ".trashinfo").c_str());
        return false;
    }
    return true;
}

bool CreateNewFile(const std::string& path) {
    std::string p = path.empty() ? std::string() : ToFsPath(path);
    std::string folder = FolderCaseIndex::FolderOf(p);
    FolderCaseIndex::Stamp before = FolderCaseIndex::Before(folder);
    int fd = p.empty() ? (errno = ENOENT, -1) : DataFolder::OpenFile(p, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) FolderCaseIndex::After(folder, before, FolderCaseIndex::NameOf(p));
    if (fd < 0) {
        SetLastError(errno == EEXIST ? DWORD(ERROR_FILE_EXISTS) : ErrnoToWinError(errno));
        return false;
    }
    ::close(fd);
    return true;
}

bool WriteNewFile(const std::string& path, const std::string& bytes, bool replace) {
    std::string p = path.empty() ? std::string() : ToFsPath(path);
    size_t slash = p.rfind('/');
    if (p.empty() || slash == p.size() - 1) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    if (slash != std::string::npos && slash > 0) MakeFolders(p.substr(0, slash));
    WholeFileWrite file;
    return file.Begin(p) && file.Write(bytes) && file.Commit(replace);
}

bool RemoveFile(const std::string& path) {
    if (!path.empty() && DataFolder::Unlink(ToFsPath(path)) == 0) return true;
    if (path.empty()) errno = ENOENT;
    SetLastErrorFromErrno();
    return false;
}

bool AppendToFile(const std::string& path, const std::string& bytes) {
    int fd = path.empty() ? (errno = ENOENT, -1)
                          : DataFolder::OpenFile(ToFsPath(path), O_WRONLY | O_CREAT | O_APPEND, 0666);
    bool ok = fd >= 0 && WriteAll(fd, bytes.data(), bytes.size());
    if (!ok) SetLastErrorFromErrno();
    if (fd >= 0) ::close(fd);
    return ok;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

std::string MakePrivateFolder(const std::string& parent, const std::string& prefix) {
    std::string base = parent.empty() ? std::string() : ToFsPath(parent);
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    int folder = base.empty() ? (errno = ENOENT, -1) : DataFolder::OpenFolder(base);
    if (folder < 0) {
        SetLastError(errno == ELOOP ? DWORD(ERROR_STOPPED_ON_SYMLINK) : DWORD(ERROR_PATH_NOT_FOUND));
        return std::string();
    }
    // As mkdtemp, but in the folder opened above (through the data folder below it).
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 engine(std::random_device{}() ^ (uint64_t(::getpid()) << 32));
    std::string name;
    int made = -1;
    for (int attempt = 0; attempt < 100 && made != 0; ++attempt) {
        name = prefix;
        for (int i = 0; i < 6; ++i) name += kChars[engine() % (sizeof kChars - 1)];
        made = ::mkdirat(folder, FsPathOfResolved(name).c_str(), 0700);
        if (made != 0 && errno != EEXIST) break;
    }
    const int err = errno;
    ::close(folder);
    if (made != 0) {
        SetLastError(ErrnoToWinError(err));
        return std::string();
    }
    return FromFsPath(base == "/" ? "/" + FsPathOfResolved(name) : base + "/" + FsPathOfResolved(name));
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && DataFolder::Stat(ToFsPath(path), st) == 0 && S_ISREG(st.st_mode);
}

bool IsSpecialFile(const std::string& path) {
    DataFolder::Place at;
    struct stat st {};
    return !path.empty() && at.Reach(ToFsPath(path)) &&
           ::fstatat(at.Folder(), at.Name(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISSOCK(st.st_mode));
}

} // namespace platform
