#include "platform/sys/datafolder.h"

#include "platform/sys/codepage.h"
#include "platform/sys/filepath.h"
#include "platform/sys/lasterror.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

struct Held {
    int fd = -1;
    unsigned long long dev = 0, ino = 0;
    std::string fsPath; // without a trailing "/"
    ~Held() {
        if (fd >= 0) ::close(fd);
    }
};

std::mutex g_mutex;
std::shared_ptr<const Held> g_held;
// Cleared once the system has answered ENOSYS to openat2: the walk does the work from then on.
std::atomic<bool> g_openat2{true};

std::shared_ptr<const Held> Current() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_held;
}

// The path relative to the held folder when it lies below it (invariant 2), else false.
bool Below(const Held& held, const std::string& fsPath, std::string& rest) {
    if (fsPath.empty()) return false;
    if (fsPath[0] != '/') {
        struct stat cwd {};
        if (::stat(".", &cwd) != 0 || cwd.st_dev != held.dev || cwd.st_ino != held.ino) return false;
        rest = fsPath;
        return true;
    }
    const std::string& root = held.fsPath;
    if (fsPath.compare(0, root.size(), root) != 0) return false;
    if (fsPath.size() == root.size()) {
        rest = ".";
        return true;
    }
    if (fsPath[root.size()] != '/' && root != "/") return false;
    // ("base//daten" is "base/daten": the rest is always relative to the folder.)
    rest = fsPath.substr(std::min(fsPath.find_first_not_of('/', root.size()), fsPath.size()));
    if (rest.empty()) rest = ".";
    return true;
}

// Walks `rest` from the folder `root` name by name without following a link (invariant 3):
// the system without openat2.
int WalkBeneath(int root, const std::string& rest, int flags, unsigned mode) {
    std::vector<std::string> names;
    for (size_t pos = 0; pos <= rest.size();) {
        size_t slash = rest.find('/', pos);
        std::string name = rest.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        if (name == "..") {
            errno = EACCES;
            return -1;
        }
        if (!name.empty() && name != ".") names.push_back(name);
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    if (names.empty()) return ::openat(root, ".", flags | O_CLOEXEC, mode);
    int folder = root;
    for (size_t i = 0; i + 1 < names.size(); ++i) {
        int next = ::openat(folder, names[i].c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        if (next >= 0 && (::fstat(next, &st) != 0 || !S_ISDIR(st.st_mode))) {
            ::close(next);
            next = -1;
            errno = S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
        }
        if (folder != root) {
            int saved = errno;
            ::close(folder);
            errno = saved;
        }
        if (next < 0) return -1;
        folder = next;
    }
    const char* last = names.back().c_str();
    int fd = ::openat(folder, last, flags | O_NOFOLLOW | O_CLOEXEC, mode);
    // A link as the last name: O_DIRECTORY answers ENOTDIR for it, and O_PATH opens the link
    // itself; both are the link the rule refuses.
    struct stat st {};
    if (fd < 0 && errno == ENOTDIR && ::fstatat(folder, last, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(st.st_mode))
        errno = ELOOP;
    if (fd >= 0 && (flags & O_PATH) && ::fstat(fd, &st) == 0 && S_ISLNK(st.st_mode)) {
        ::close(fd);
        fd = -1;
        errno = ELOOP;
    }
    if (folder != root) {
        int saved = errno;
        ::close(folder);
        errno = saved;
    }
    return fd;
}

int OpenBeneath(int root, const std::string& rest, int flags, unsigned mode) {
    if (g_openat2.load(std::memory_order_relaxed)) {
        struct open_how how {};
        how.flags = (unsigned long long)(flags | O_CLOEXEC);
        how.mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode : 0;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
        long fd = ::syscall(SYS_openat2, root, rest.c_str(), &how, sizeof how);
        if (fd >= 0) return int(fd);
        if (errno == EXDEV) errno = EACCES; // a ".." above the folder
        if (errno != ENOSYS) return -1;
        g_openat2.store(false, std::memory_order_relaxed);
    }
    return WalkBeneath(root, rest, flags, mode);
}

// An open by `open` (given the flags) that never waits and keeps only what the flags ask for
// (invariant 5); statLast describes the last name itself (a link is not followed), for an open
// that the system refused before the check could look.
template <typename Open, typename StatLast> int OpenChecked(int flags, Open open, StatLast statLast) {
    if (flags & O_PATH) return open(flags);
    const bool folder = (flags & O_DIRECTORY) != 0;
    int fd = open(flags | O_NONBLOCK);
    struct stat st {};
    if (fd < 0) {
        // The system may refuse what the check would (ENXIO: a FIFO opened for writing while
        // nobody reads it, or a socket; ENOTDIR: no folder where one is asked for; EACCES: a
        // device on a medium mounted without devices): the last name's status says what it is.
        const int err = errno;
        const int kind = err != ENOENT && statLast(st) == 0 ? DataFolder::RefusalOf(st.st_mode, folder) : 0;
        errno = kind ? kind : err;
        return -1;
    }
    const int wrong = ::fstat(fd, &st) != 0 ? errno : DataFolder::RefusalOf(st.st_mode, folder);
    if (wrong) {
        ::close(fd);
        errno = wrong;
        return -1;
    }
    if (!(flags & O_NONBLOCK)) {
        const int status = ::fcntl(fd, F_GETFL);
        if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
            const int err = errno;
            ::close(fd);
            errno = err;
            return -1;
        }
    }
    return fd;
}

// The folder part of `rest` and its last name ("." for the held folder itself).
void Split(const std::string& rest, std::string& folder, std::string& name) {
    std::string r = rest;
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    size_t slash = r.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : r.substr(0, slash);
    name = slash == std::string::npos ? r : r.substr(slash + 1);
    if (folder.empty()) folder = ".";
}

} // namespace

int DataFolder::RefusalOf(unsigned mode, bool folderAsked) {
    const bool device = S_ISCHR(mode) || S_ISBLK(mode);
    if (S_ISLNK(mode)) return ELOOP;
    if (folderAsked)
        return S_ISDIR(mode)    ? 0
               : S_ISFIFO(mode) ? kErrnoFolderIsFifo
               : device         ? kErrnoFolderIsDevice
               : S_ISSOCK(mode) ? kErrnoFolderIsSocket
                                : kErrnoFolderIsFile;
    return S_ISREG(mode)    ? 0
           : S_ISFIFO(mode) ? kErrnoEntryIsFifo
           : device         ? kErrnoEntryIsDevice
           : S_ISSOCK(mode) ? kErrnoEntryIsSocket
                            : kErrnoEntryIsFolder;
}

bool DataFolder::Hold(const std::string& path) {
    Release();
    auto held = std::make_shared<Held>();
    held->fsPath = cp1252::ToUtf8(NormalizePath(path));
    while (held->fsPath.size() > 1 && held->fsPath.back() == '/') held->fsPath.pop_back();
    held->fd = ::open(held->fsPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (held->fd < 0 || ::fstat(held->fd, &st) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    held->dev = st.st_dev, held->ino = st.st_ino;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_held = std::move(held);
    return true;
}

void DataFolder::Release() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_held.reset();
}

bool DataFolder::IsHeld() {
    return Current() != nullptr;
}

void DataFolder::WalkForTest(bool walk) {
    g_openat2.store(!walk, std::memory_order_relaxed);
}

int DataFolder::OpenFile(const std::string& fsPath, int flags, unsigned mode) {
    auto held = Current();
    std::string rest;
    if (!held || !Below(*held, fsPath, rest)) return ::open(fsPath.c_str(), flags | O_CLOEXEC, mode);
    return OpenChecked(
        flags, [&](int checked) { return OpenBeneath(held->fd, rest, checked, mode); },
        [&](struct stat& st) {
            Place at;
            return at.Reach(fsPath) ? ::fstatat(at.Folder(), at.Name(), &st, AT_SYMLINK_NOFOLLOW) : -1;
        });
}

int DataFolder::OpenRegularFile(const std::string& fsPath, int flags) {
    auto held = Current();
    std::string rest;
    if (held && Below(*held, fsPath, rest)) return OpenFile(fsPath, flags);
    return OpenChecked(
        flags, [&](int checked) { return ::open(fsPath.c_str(), checked | O_CLOEXEC, 0666); },
        [&](struct stat& st) { return ::stat(fsPath.c_str(), &st); });
}

int DataFolder::OpenFileAt(int folder, const std::string& fsName, int flags, unsigned mode) {
    return OpenChecked(
        flags,
        [&](int checked) { return ::openat(folder, fsName.c_str(), checked | O_NOFOLLOW | O_CLOEXEC, mode); },
        [&](struct stat& st) { return ::fstatat(folder, fsName.c_str(), &st, AT_SYMLINK_NOFOLLOW); });
}

int DataFolder::OpenFolder(const std::string& fsPath) {
    return OpenFile(fsPath, O_RDONLY | O_DIRECTORY);
}

DataFolder::Place::~Place() {
    if (m_owned) ::close(m_folder);
}

bool DataFolder::Place::Reach(const std::string& fsPath) {
    if (m_owned) ::close(m_folder);
    m_folder = AT_FDCWD, m_owned = false, m_name = fsPath;
    auto held = Current();
    std::string rest, folder;
    if (!held || !Below(*held, fsPath, rest)) return true;
    Split(rest, folder, m_name);
    if (m_name == "..") {
        errno = EACCES;
        return false;
    }
    int fd = OpenBeneath(held->fd, folder, O_PATH | O_DIRECTORY, 0);
    if (fd < 0) return false;
    m_folder = fd, m_owned = true;
    return true;
}

int DataFolder::Stat(const std::string& fsPath, struct stat& st) {
    Place at;
    if (!at.Reach(fsPath)) return -1;
    return ::fstatat(at.Folder(), at.Name(), &st, 0);
}

int DataFolder::Rename(const std::string& fsFrom, const std::string& fsTo) {
    Place from, to;
    if (!from.Reach(fsFrom) || !to.Reach(fsTo)) return -1;
    return ::renameat(from.Folder(), from.Name(), to.Folder(), to.Name());
}

int DataFolder::Unlink(const std::string& fsPath) {
    Place at;
    return at.Reach(fsPath) ? ::unlinkat(at.Folder(), at.Name(), 0) : -1;
}

int DataFolder::MakeFolder(const std::string& fsPath, unsigned mode) {
    Place at;
    return at.Reach(fsPath) ? ::mkdirat(at.Folder(), at.Name(), mode) : -1;
}

int DataFolder::RemoveFolder(const std::string& fsPath) {
    Place at;
    return at.Reach(fsPath) ? ::unlinkat(at.Folder(), at.Name(), AT_REMOVEDIR) : -1;
}

} // namespace platform
