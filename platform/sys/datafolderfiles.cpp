/*
 * Holds file operations for work on whole data folders: copying, renaming, removing and listing
 * files, asking for free space, flushing to disk and finding the download folder, plus the lock by
 * which running program copies notice each other. Most functions turn a program path into a disk
 * path first and then go through DataFolder or FolderHandle. Two kinds of lock share one file
 * layout: the copy locks the bytes below kPresenceByte, PresenceLock only the byte at
 * kPresenceByte, so neither blocks the other. PresenceLock keeps its state in one descriptor, and
 * the lock lasts as long as that stays open.
 */
#include "platform/sys/datafolderfiles.h"

#include "platform/sys/datafolder.h"
#include "platform/sys/filelock.h"
#include "platform/sys/folderhandle.h"
#include "platform/sys/filepath.h"
#include "platform/sys/fileops.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/wholefilewrite.h"

#include "platform/sys/codepage.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// Far behind every block a record file can hold, so no store lock ever meets it.
constexpr uint64_t kPresenceByte = uint64_t(1) << 62;

} // namespace

bool CopyUnderSharedLock(const std::string& from, const std::string& to, unsigned waitMs) {
    int fd = DataFolder::OpenFile(ToFsPath(from), O_RDONLY);
    if (fd < 0) {
        SetLastErrorFromErrno();
        return false;
    }
    auto start = std::chrono::steady_clock::now();
    // Each try returns at once, and only EAGAIN or EACCES, another holder's lock, is worth a
    // retry. The time is checked after a failed try, so a waitMs of 0 still makes one attempt.
    while (!LockFileRange(fd, FileLockKind::Shared, 0, kPresenceByte, false)) {
        int err = errno;
        if ((err != EAGAIN && err != EACCES) ||
            std::chrono::steady_clock::now() - start > std::chrono::milliseconds(waitMs)) {
            ::close(fd);
            SetLastError(err == EAGAIN || err == EACCES ? ERROR_LOCK_VIOLATION : ErrnoToWinError(err));
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The target is begun only once the lock is held, so a lock that times out leaves an existing
    // target alone.
    WholeFileWrite out;
    bool ok = out.Begin(ToFsPath(to));
    std::unique_ptr<char[]> buffer(new char[1 << 18]);
    while (ok) {
        ssize_t got = ::read(fd, buffer.get(), 1 << 18);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            SetLastErrorFromErrno();
            ok = false;
        }
        if (got <= 0) break;
        ok = out.Write(buffer.get(), size_t(got));
    }
    ::close(fd); // lets the writers in; the copy is complete in memory of the system
    // Commit runs only when every read and write succeeded.
    return ok && out.Commit();
}

uint64_t FreeBytes(const std::string& folder) {
    struct statvfs st {};
    if (::statvfs(ToFsPath(folder).c_str(), &st) != 0) {
        SetLastErrorFromErrno();
        return 0;
    }
    // Widened before multiplying, so the product is formed in 64 bits: 1000 blocks of 4096 bytes
    // give 4096000. A full disk gives 0 too, but without setting the last error.
    return uint64_t(st.f_bavail) * uint64_t(st.f_frsize);
}

bool RenameFile(const std::string& from, const std::string& to) {
    // Only the target's folder is looked up in another spelling: a folder that receives many
    // files would otherwise be indexed again for each of them.
    size_t slash = to.find_last_of("/\\");
    // For "a/b/c.txt" the folder "a/b" goes through ToFsPath and "c.txt" is taken as spelled.
    std::string target = slash == std::string::npos
                             ? FsPathOfResolved(to)
                             : ToFsPath(to.substr(0, slash)) + "/" + FsPathOfResolved(to.substr(slash + 1));
    if (DataFolder::Rename(FsPathOfResolved(from), target) == 0) return true;
    SetLastErrorFromErrno();
    return false;
}

// Opens the parent folder and removes the last name from there: "/a/b/" becomes parent "/a" and
// name "b", "/a" has the parent "/", and a bare "b" the parent ".". A missing parent counts as
// success, since nothing is left to remove.
bool RemoveTree(const std::string& folder) {
    std::string path = NormalizePath(folder);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.rfind('/');
    FolderHandle parent;
    if (!parent.Open(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash)))
        return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
    return parent.RemoveTree(slash == std::string::npos ? path : path.substr(slash + 1));
}

std::vector<std::string> UnreachableFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    const int fd = DataFolder::OpenFolder(ToFsPath(folder));
    std::unique_ptr<DIR, decltype(&::closedir)> dir(fd >= 0 ? ::fdopendir(fd) : nullptr, &::closedir);
    if (!dir) {
        // fdopendir takes over the descriptor only when it succeeds; after a failure it must be
        // closed here.
        if (fd >= 0) ::close(fd);
        return names;
    }
    while (const dirent* e = ::readdir(dir.get())) {
        const std::string name = FromFsPath(e->d_name);
        struct stat st {};
        // The status follows links: a link to a file is listed, while a link to a folder or to
        // nothing is left out.
        if (!WildcardMatch(pattern, name) || ReachesFsName(name, e->d_name) ||
            ::fstatat(::dirfd(dir.get()), e->d_name, &st, 0) != 0 || S_ISDIR(st.st_mode))
            continue;
        names.push_back(cp1252::FromUtf8Shown(e->d_name));
    }
    return names;
}

bool LiesInside(const std::string& path, const std::string& folder) {
    auto real = [](const std::string& p) {
        std::unique_ptr<char, decltype(&std::free)> resolved(
            ::realpath(FsPathOfResolved(NormalizePath(p)).c_str(), nullptr), &std::free);
        return resolved ? std::string(resolved.get()) : std::string();
    };
    std::string inner = real(path), outer = real(folder);
    if (inner.empty() || outer.empty()) return false;
    // The closing "/" keeps "/data2/x" from counting as inside "/data", and makes the folder
    // itself too short to match.
    if (outer.back() != '/') outer += '/';
    return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0;
}

bool SyncFileSystemOf(const std::string& folder) {
    int fd = DataFolder::OpenFolder(ToFsPath(folder));
    // syncfs works on the whole file system behind the descriptor, so any folder on it will do.
    // The error is recorded before close can change errno.
    bool ok = fd >= 0 && ::syncfs(fd) == 0;
    if (!ok) SetLastErrorFromErrno();
    if (fd >= 0) ::close(fd);
    return ok;
}

// Tries the environment variable, then the user-dirs file, then "Downloads" in the home folder; a
// value that is not an absolute path is passed over. The result is "" also when the folder cannot
// be made.
std::string UserDownloadFolder() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return "";
    std::string folder;
    if (const char* env = std::getenv("XDG_DOWNLOAD_DIR"); env && *env == '/') folder = env;
    if (folder.empty()) {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        std::string dirs = (config && *config == '/' ? std::string(config) : std::string(home) + "/.config") +
                           "/user-dirs.dirs";
        std::ifstream in(dirs);
        for (std::string line; std::getline(in, line);) {
            // XDG_DOWNLOAD_DIR="$HOME/Downloads"
            if (line.rfind("XDG_DOWNLOAD_DIR=\"", 0) != 0 || line.back() != '"') continue;
            // The text before the value is 18 characters long and the closing quote is one more,
            // hence 19: a line of 34 characters holds a value of 15. If several lines match, the
            // last usable one wins.
            std::string value = line.substr(18, line.size() - 19);
            if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
            if (!value.empty() && value[0] == '/') folder = value;
        }
    }
    if (folder.empty()) folder = std::string(home) + "/Downloads";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::string path = FromFsPath(folder);
    return CreateFolders(path) ? path : "";
}

PresenceLock::~PresenceLock() {
    Release();
}

bool PresenceLock::Hold(const std::string& path) {
    return HoldAs(path, false);
}

bool PresenceLock::HoldAlone(const std::string& path) {
    return HoldAs(path, true);
}

// Lets go of an earlier lock first, so after a failure nothing is held. The file is opened for
// reading and writing because the same descriptor may carry either lock kind, and it is kept in
// m_fd only once the lock is taken.
bool PresenceLock::HoldAs(const std::string& path, bool exclusive) {
    Release();
    int fd = DataFolder::OpenFile(ToFsPath(path), O_RDWR | O_CREAT | O_NOFOLLOW, 0666);
    if (fd < 0) {
        SetLastErrorFromErrno();
        return false;
    }
    if (!LockFileRange(fd, exclusive ? FileLockKind::Exclusive : FileLockKind::Shared, kPresenceByte, 1,
                       false)) {
        SetLastError(ERROR_LOCK_VIOLATION); // a restore or take-over runs in another copy
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool PresenceLock::TakeAlone() {
    if (m_fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // Asks for the same byte on the same descriptor, so the lock is converted in place and the
    // file need not be opened again.
    if (LockFileRange(m_fd, FileLockKind::Exclusive, kPresenceByte, 1, false)) return true;
    SetLastError(ERROR_LOCK_VIOLATION);
    return false;
}

void PresenceLock::LetOthersIn() {
    // The descriptor stays open, so this copy remains present to the others. Without a held file
    // nothing happens.
    if (m_fd >= 0) LockFileRange(m_fd, FileLockKind::Shared, kPresenceByte, 1, false);
}

// Closing the descriptor gives up the lock. The -1 makes a second call, or the destructor after
// it, do nothing.
void PresenceLock::Release() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

} // namespace platform
