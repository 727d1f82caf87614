/*
 * Writes a file under a temporary name and gives it the real one only when its bytes are on disk.
 * A write runs Begin or BeginIn, then any number of Write calls, then Commit or Abort; an object
 * can be used again, as a new start first drops what was left. An open m_fd means bytes can still
 * be added, and a non-empty m_temp means a temporary file remains to be removed. Errors while
 * writing or committing pass through Fail, which cleans up by Abort. Changes to the folder's
 * entries stand between FolderCaseIndex::Before and After.
 */
#include "platform/sys/wholefilewrite.h"

#include "platform/sys/datafolder.h"
#include "platform/sys/fileops.h"
#include "platform/sys/filepath.h"
#include "platform/sys/foldercaseindex.h"
#include "platform/sys/lasterror.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace platform {

namespace {

constexpr char kTempMark[] = ".tmp-";
constexpr size_t kRandomChars = 6;
constexpr size_t kMaxNameBytes = 255; // NAME_MAX of the usual file systems
constexpr int kCreateAttempts = 100;

// The suffix only makes clashes rare (62 characters in six places); it is the exclusive create in
// BeginIn that rules out sharing a file.
std::string RandomSuffix() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 engine(std::random_device{}() ^ (uint64_t(::getpid()) << 32));
    std::string out;
    for (size_t i = 0; i < kRandomChars; ++i) out += kChars[engine() % (sizeof kChars - 1)];
    return out;
}

// "<folder>/<name>.tmp-": the name is cut so that the temporary name stays a legal name.
std::string TempPrefix(const std::string& fsPath) {
    // Room is 255 - 5 - 6 = 244 bytes: a 250-byte name is cut to 244, and mark and suffix bring it
    // to exactly 255. The folder part is not cut.
    size_t slash = fsPath.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t room = kMaxNameBytes - (sizeof kTempMark - 1) - kRandomChars;
    return fsPath.substr(0, nameStart + std::min(fsPath.size() - nameStart, room)) + kTempMark;
}

} // namespace

// Abort goes first because it removes the temporary file through the folder's descriptor.
WholeFileWrite::~WholeFileWrite() {
    Abort();
    CloseFolder();
}

// Closes the folder only if Begin opened it; one passed to BeginIn stays the caller's to close.
void WholeFileWrite::CloseFolder() {
    if (m_ownFolder) ::close(m_folderFd);
    m_ownFolder = false;
    m_folderFd = AT_FDCWD;
    m_indexFolder.clear();
}

bool WholeFileWrite::Begin(const std::string& fsPath, unsigned mode) {
    Abort();
    CloseFolder();
    if (fsPath.empty() || fsPath.back() == '/') return BeginIn(AT_FDCWD, fsPath, mode);
    // The folder is opened once (through the data folder when it lies below it): the temporary
    // file, the rename and the folder's sync all go where that open found it.
    const std::string folder = FolderCaseIndex::FolderOf(fsPath);
    int fd = DataFolder::OpenFolder(folder);
    if (fd < 0) {
        SetLastErrorFromErrno();
        return false;
    }
    bool ok = BeginIn(fd, FolderCaseIndex::NameOf(fsPath), mode, folder);
    // Set even when BeginIn failed, so that the next CloseFolder still closes the descriptor.
    m_ownFolder = true;
    return ok;
}

bool WholeFileWrite::BeginIn(int folderFd, const std::string& fsName, unsigned mode) {
    Abort();
    CloseFolder();
    return BeginIn(folderFd, fsName, mode, std::string());
}

bool WholeFileWrite::BeginIn(int folderFd, const std::string& fsName, unsigned mode,
                             const std::string& indexFolder) {
    if (fsName.empty() || fsName.back() == '/') {
        errno = EISDIR;
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    m_folderFd = folderFd;
    m_indexFolder = indexFolder;
    std::string prefix = TempPrefix(fsName);
    const std::string& folder = m_indexFolder;
    // Only a taken name is worth another suffix; any other error ends the loop at once.
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        std::string temp = prefix + RandomSuffix();
        FolderCaseIndex::Stamp before = FolderCaseIndex::Before(folder);
        int fd = ::openat(m_folderFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
        if (fd >= 0) {
            FolderCaseIndex::After(folder, before, std::string());
            // The members are set only after success, so a failed start leaves no descriptor to
            // write to and no file for Abort to remove.
            m_fd = fd;
            m_target = fsName;
            m_temp = temp;
            return true;
        }
        if (errno != EEXIST) break;
    }
    SetLastErrorFromErrno();
    return false;
}

bool WholeFileWrite::Write(const void* data, size_t size) {
    if (m_fd < 0) {
        errno = EBADF;
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // A failed write drops the whole file: later Write and Commit calls then fail with EBADF.
    return WriteAll(m_fd, data, size) || Fail();
}

bool WholeFileWrite::Commit(bool replace) {
    if (m_fd < 0) {
        errno = EBADF;
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // Must precede the rename; otherwise a power cut could leave the target's name on a file whose
    // bytes were not yet stored.
    if (::fsync(m_fd) != 0) return Fail();
    int fd = m_fd;
    // Cleared before the close, so that Abort, reached through Fail, does not close the same
    // number again after another thread may have got it.
    m_fd = -1;
    if (::close(fd) != 0) return Fail();
    const std::string& folder = m_indexFolder;
    FolderCaseIndex::Stamp before = FolderCaseIndex::Before(folder);
    // linkat itself refuses a taken name, which leaves no gap between a check and the creation. It
    // leaves the file with both names, so the temporary one is unlinked afterwards.
    if (replace ? ::renameat(m_folderFd, m_temp.c_str(), m_folderFd, m_target.c_str()) != 0
                : ::linkat(m_folderFd, m_temp.c_str(), m_folderFd, m_target.c_str(), 0) != 0) {
        // The temporary file is a file: a rename over a folder is refused for that folder.
        if (replace && errno == EISDIR) errno = kErrnoEntryIsFolder;
        return Fail();
    }
    if (!replace) ::unlinkat(m_folderFd, m_temp.c_str(), 0);
    FolderCaseIndex::After(folder, before, FolderCaseIndex::NameOf(m_target),
                           FolderCaseIndex::NameOf(m_temp));
    // From here on Abort and the destructor have nothing to remove.
    m_temp.clear();
    // Makes the rename lasting. Some file systems cannot sync a folder; the rename has happened
    // all the same, so that is not a failure of the write.
    if (m_folderFd != AT_FDCWD) ::fsync(m_folderFd);
    return true;
}

// Can be called at any time and repeatedly. After a failed rename the descriptor is already closed
// but the temporary file still exists, so the two are handled separately.
void WholeFileWrite::Abort() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_temp.empty()) {
        int saved = errno;
        const std::string& folder = m_indexFolder;
        FolderCaseIndex::Stamp before = FolderCaseIndex::Before(folder);
        ::unlinkat(m_folderFd, m_temp.c_str(), 0);
        FolderCaseIndex::After(folder, before, std::string(), FolderCaseIndex::NameOf(m_temp));
        errno = saved;
    }
    m_temp.clear();
}

bool WholeFileWrite::Fail() {
    // Taken before Abort, whose close can change errno. An errno of 0 becomes EIO, so that a
    // failure does not carry the code for success.
    int saved = errno ? errno : EIO;
    Abort();
    errno = saved;
    SetLastError(saved == EEXIST ? DWORD(ERROR_FILE_EXISTS) : ErrnoToWinError(saved));
    return false;
}

// The chain stops at the first failing step, which has set the error; the destructor then closes
// the folder.
bool WriteWholeFile(const std::string& path, std::string_view bytes) {
    WholeFileWrite write;
    return write.Begin(ToFsPath(path)) && write.Write(bytes) && write.Commit();
}

} // namespace platform
