/*
 * Works on a folder's entries through an open descriptor and the system calls that take a name
 * relative to it, so a path is resolved once, in Open. Open and OpenIn record the device and inode
 * beside the descriptor, and StillAt compares a parent's entry with them. Names become UTF-8 on
 * their way to the system and are turned back in Names. A handle owns its descriptor: Close and
 * the destructor release it, and a move hands it over.
 */
#include "platform/sys/folderhandle.h"

#include "platform/sys/codepage.h"
#include "platform/sys/datafolder.h"
#include "platform/sys/filepath.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/wholefilewrite.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string Fs(const std::string& name) {
    return cp1252::ToUtf8(name);
}

// Lets callers write `call == 0 || Failed()`; it reads errno, so it belongs right after the call
// that failed.
bool Failed() {
    SetLastErrorFromErrno();
    return false;
}

// A folder's entries through a descriptor of its own (a listing moves the descriptor's offset).
template <typename Visit> bool EachEntry(int folderFd, Visit visit) {
    int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // fdopendir takes the descriptor over, so closedir closes it; only when fdopendir fails is it
    // closed by hand.
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0) ::close(fd);
        return Failed();
    }
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") visit(name);
    }
    ::closedir(dir);
    return true;
}

// The entry `fsName` of the folder with everything in it (invariant 2).
bool RemoveEntryTree(int folderFd, const std::string& fsName) {
    struct stat st {};
    // An entry that is already gone counts as removed, here and at both unlinkat calls below.
    if (::fstatat(folderFd, fsName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || Failed();
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(folderFd, fsName.c_str(), 0) == 0 || errno == ENOENT || Failed();
    // O_NOFOLLOW makes the open fail if a link took the folder's place after the fstatat above.
    int fd = ::openat(folderFd, fsName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Failed();
    std::vector<std::string> names;
    // The names are gathered first, so that nothing is removed while readdir is still walking the
    // folder.
    bool ok = EachEntry(fd, [&names](const std::string& name) { names.push_back(name); });
    // The recursive call stands before `&& ok`, so one failure does not stop the removal of the
    // other entries; the folder itself is then kept.
    for (const std::string& name : names) ok = RemoveEntryTree(fd, name) && ok;
    ::close(fd);
    return ok && (::unlinkat(folderFd, fsName.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT || Failed());
}

} // namespace

FolderHandle::~FolderHandle() {
    Close();
}

// The member initializers have already set m_fd to -1, so the Close inside the assignment finds
// nothing to close.
FolderHandle::FolderHandle(FolderHandle&& other) noexcept {
    *this = std::move(other);
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    if (this != &other) {
        Close();
        m_fd = other.m_fd, m_dev = other.m_dev, m_ino = other.m_ino;
        m_path = std::move(other.m_path);
        // Without this both handles would close the same descriptor number.
        other.m_fd = -1;
    }
    return *this;
}

bool FolderHandle::Open(const std::string& path) {
    // Closing first means that a failed open leaves the handle closed, not on its former folder.
    Close();
    int fd = DataFolder::OpenFolder(ToFsPath(path));
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        // errno is saved before close, which may change it.
        SetLastErrorFromErrno();
        if (fd >= 0) ::close(fd);
        return false;
    }
    m_fd = fd, m_dev = st.st_dev, m_ino = st.st_ino;
    m_path = path;
    while (m_path.size() > 1 && m_path.back() == '/') m_path.pop_back();
    return true;
}

bool FolderHandle::OpenIn(const FolderHandle& parent, const std::string& name) {
    // `parent` must be another handle, because this resets m_fd before parent.m_fd is read.
    Close();
    int fd = DataFolder::OpenFileAt(parent.m_fd, Fs(name), O_RDONLY | O_DIRECTORY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        SetLastErrorFromErrno();
        if (fd >= 0) ::close(fd);
        return false;
    }
    m_fd = fd, m_dev = st.st_dev, m_ino = st.st_ino;
    m_path = parent.m_path + "/" + name;
    return true;
}

void FolderHandle::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

EntryKind FolderHandle::KindOf(const std::string& name) const {
    struct stat st {};
    // Every failure of fstatat gives Missing, not only an absent entry, and the last error is not
    // set.
    if (::fstatat(m_fd, Fs(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::Missing;
    if (S_ISLNK(st.st_mode)) return EntryKind::Link;
    if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
    return S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Other;
}

std::vector<std::string> FolderHandle::Names() const {
    std::vector<std::string> names;
    // A name with no spelling in program text is left out: no name of the program reaches that
    // entry (its lossy spelling would name another file, or none).
    EachEntry(m_fd, [&names](const std::string& name) {
        std::string shown = FromFsPath(name);
        if (cp1252::ToUtf8(shown) == name) names.push_back(std::move(shown));
    });
    return names;
}

bool FolderHandle::StillAt(const FolderHandle& parent, const std::string& name) const {
    struct stat st {};
    return m_fd >= 0 && ::fstatat(parent.m_fd, Fs(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(st.st_mode) && st.st_dev == m_dev && st.st_ino == m_ino;
}

bool FolderHandle::Rename(const std::string& from, const FolderHandle& toFolder,
                          const std::string& to) const {
    // Both folders must lie on one file system, as renameat does not move data between two.
    return ::renameat(m_fd, Fs(from).c_str(), toFolder.m_fd, Fs(to).c_str()) == 0 || Failed();
}

bool FolderHandle::Remove(const std::string& name) const {
    return ::unlinkat(m_fd, Fs(name).c_str(), 0) == 0 || Failed();
}

bool FolderHandle::RemoveTree(const std::string& name) const {
    return RemoveEntryTree(m_fd, Fs(name));
}

bool FolderHandle::ReadFile(const std::string& name, std::string& bytes) const {
    bytes.clear();
    int fd = DataFolder::OpenFileAt(m_fd, Fs(name), O_RDONLY);
    if (fd < 0) return Failed();
    char buffer[65536];
    ssize_t got = 0;
    // A read interrupted by a signal (EINTR) is repeated; 0 ends the loop at the end of the file.
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0) bytes.append(buffer, size_t(got));
    // After a read error `bytes` still holds what was read before it.
    const bool ok = got == 0 || Failed();
    ::close(fd);
    return ok;
}

bool FolderHandle::WriteWhole(const std::string& name, std::string_view bytes) const {
    WholeFileWrite write;
    return write.BeginIn(m_fd, Fs(name)) && write.Write(bytes) && write.Commit();
}

bool FolderHandle::CopyFile(const std::string& from, const FolderHandle& toFolder,
                            const std::string& to) const {
    int in = DataFolder::OpenFileAt(m_fd, Fs(from), O_RDONLY);
    if (in < 0) return Failed();
    WholeFileWrite out;
    bool ok = out.BeginIn(toFolder.m_fd, Fs(to));
    std::unique_ptr<char[]> buffer(new char[1 << 18]);
    while (ok) {
        ssize_t got = ::read(in, buffer.get(), 1 << 18);
        if (got < 0 && errno == EINTR) continue;
        // A read error clears `ok`, so Commit is skipped below; the end of the file leaves it
        // true.
        if (got < 0) ok = Failed();
        if (got <= 0) break;
        ok = out.Write(buffer.get(), size_t(got));
    }
    ::close(in);
    return ok && out.Commit();
}

bool FolderHandle::SyncFileSystem() const {
    // syncfs flushes the whole file system that holds the folder, so it can take long when other
    // programs have written much.
    return ::syncfs(m_fd) == 0 || Failed();
}

} // namespace platform
