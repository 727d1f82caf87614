#include "platform/mfc/cfile.h"

#include "platform/sys/datafolder.h"
#include "platform/sys/filelock.h"
#include "platform/sys/fileops.h"
#include "platform/sys/filepath.h"
#include "platform/sys/foldercaseindex.h"
#include "platform/sys/lasterror.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Offsets beyond what off_t holds are cut to the largest offset.
off_t ToOffset(ULONGLONG v) {
    return v > ULONGLONG(INT64_MAX) ? off_t(INT64_MAX) : off_t(v);
}

// Opens the file (below the data folder through it, never through a link); a create is made
// known to the folder's case index.
int OpenNoting(const std::string& fsPath, int mode) {
    if (!(mode & O_CREAT)) return platform::DataFolder::OpenFile(fsPath, mode, 0666);
    std::string folder = platform::FolderCaseIndex::FolderOf(fsPath);
    platform::FolderCaseIndex::Stamp before = platform::FolderCaseIndex::Before(folder);
    int fd = platform::DataFolder::OpenFile(fsPath, mode, 0666);
    if (fd >= 0) platform::FolderCaseIndex::After(folder, before, platform::FolderCaseIndex::NameOf(fsPath));
    return fd;
}

} // namespace

void CFile::FillStatus(const struct stat& st, const std::string& path, CFileStatus& status) {
    status.m_ctime = CTime(st.st_ctime);
    status.m_mtime = CTime(st.st_mtime);
    status.m_atime = CTime(st.st_atime);
    status.m_size = ULONGLONG(st.st_size);
    status.m_attribute = S_ISDIR(st.st_mode) ? CFile::directory : CFile::normal;
    if (!(st.st_mode & S_IWUSR)) status.m_attribute |= CFile::readOnly;
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && path[slash + 1] == '.') status.m_attribute |= CFile::hidden;
    std::strncpy(status.m_szFullName, path.c_str(), MAX_PATH - 1);
    status.m_szFullName[MAX_PATH - 1] = 0;
}

CFile::CFile(const char* path, UINT flags) {
    CFileException error;
    if (!Open(path, flags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile() {
    if (m_hFile != hFileNull) ::close(m_hFile);
}

BOOL CFile::Open(const char* path, UINT flags, CFileException* error) {
    if (m_hFile != hFileNull) Abort();
    m_heldRanges.clear();
    std::string p = platform::ResolvePathCase(path ? path : "");
    m_strFileName = p;
    int mode = (flags & 3) == modeWrite ? O_WRONLY : ((flags & 3) == modeReadWrite ? O_RDWR : O_RDONLY);
    if (flags & modeCreate) mode |= O_CREAT | ((flags & modeNoTruncate) ? 0 : O_TRUNC);
    if (flags & modeNoInherit) mode |= O_CLOEXEC;
    if (flags & osWriteThrough) mode |= O_DSYNC;
    int fd = p.empty() ? (errno = ENOENT, -1) : OpenNoting(platform::FsPathOfResolved(p), mode | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd);
            fd = -1;
            errno = EACCES;
        }
    }
    if (fd < 0) {
        DWORD code = platform::SetLastErrorFromErrno();
        if (error) {
            error->m_lOsError = LONG(code);
            error->m_cause = CFileException::OsErrorToException(LONG(code));
            error->m_strFileName = path ? path : "";
        }
        return FALSE;
    }
    m_hFile = fd;
    m_openFlags = flags;
    return TRUE;
}

void CFile::ThrowLastError() const {
    DWORD code = platform::SetLastErrorFromErrno();
    AfxThrowFileException(CFileException::OsErrorToException(LONG(code)), LONG(code), m_strFileName);
}

void CFile::Close() {
    if (m_hFile == hFileNull) return;
    m_heldRanges.clear();
    int fd = m_hFile;
    m_hFile = hFileNull;
    if (::close(fd) != 0) ThrowLastError();
}

void CFile::Abort() {
    m_heldRanges.clear();
    if (m_hFile != hFileNull) ::close(m_hFile);
    m_hFile = hFileNull;
}

UINT CFile::Read(void* buffer, UINT count) {
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    char* p = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        ssize_t n = ::read(m_hFile, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowLastError();
        if (n == 0) break;
        done += UINT(n);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count) {
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    if (!platform::WriteAll(m_hFile, buffer, count)) ThrowLastError();
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    int whence = from == current ? SEEK_CUR : (from == end ? SEEK_END : SEEK_SET);
    off_t r = ::lseek(m_hFile, off_t(offset), whence);
    if (r < 0) ThrowLastError();
    return ULONGLONG(r);
}

ULONGLONG CFile::GetPosition() const {
    off_t r = ::lseek(m_hFile, 0, SEEK_CUR);
    if (r < 0) ThrowLastError();
    return ULONGLONG(r);
}

ULONGLONG CFile::GetLength() const {
    struct stat st;
    if (::fstat(m_hFile, &st) != 0) ThrowLastError();
    return ULONGLONG(st.st_size);
}

void CFile::SetLength(ULONGLONG length) {
    if (::ftruncate(m_hFile, ToOffset(length)) != 0) ThrowLastError();
}

void CFile::Flush() {
    if (m_hFile != hFileNull && ::fsync(m_hFile) != 0 && errno != EINVAL) ThrowLastError();
}

void CFile::FlushData() {
    if (m_hFile != hFileNull && ::fdatasync(m_hFile) != 0 && errno != EINVAL) ThrowLastError();
}

UINT CFile::ReadAt(ULONGLONG position, void* buffer, UINT count) {
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    char* p = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        ssize_t n = ::pread(m_hFile, p + done, count - done, ToOffset(position + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowLastError();
        if (n == 0) break;
        done += UINT(n);
    }
    return done;
}

void CFile::WriteAt(ULONGLONG position, const void* buffer, UINT count) {
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    const char* p = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count) {
        ssize_t n = ::pwrite(m_hFile, p + done, count - done, ToOffset(position + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            ThrowLastError();
        }
        done += UINT(n);
    }
}

void CFile::LockRange(ULONGLONG position, ULONGLONG count) {
    if (TryLockRange(position, count)) return;
    DWORD code = GetLastError();
    AfxThrowFileException(CFileException::OsErrorToException(LONG(code)), LONG(code), m_strFileName);
}

bool CFile::TryLockRange(ULONGLONG position, ULONGLONG count) {
    if (m_hFile == hFileNull) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (count == 0) return true;
    for (const auto& [p, c] : m_heldRanges)
        if (position < p + c && p < position + count) {
            SetLastError(ERROR_LOCK_VIOLATION);
            return false;
        }
    auto kind =
        (m_openFlags & 3) == modeRead ? platform::FileLockKind::Shared : platform::FileLockKind::Exclusive;
    if (!platform::LockFileRange(m_hFile, kind, position, count, false)) {
        platform::SetLastErrorFromErrno();
        return false;
    }
    m_heldRanges.emplace_back(position, count);
    return true;
}

void CFile::UnlockRange(ULONGLONG position, ULONGLONG count) {
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    if (count == 0) return;
    const auto it = std::find(m_heldRanges.begin(), m_heldRanges.end(), std::make_pair(position, count));
    if (it == m_heldRanges.end())
        AfxThrowFileException(CFileException::lockViolation, ERROR_NOT_LOCKED, m_strFileName);
    if (!platform::LockFileRange(m_hFile, platform::FileLockKind::Unlock, position, count, false))
        ThrowLastError();
    m_heldRanges.erase(it);
}

bool CFile::ShareRange(ULONGLONG position, ULONGLONG count) {
    if (m_hFile == hFileNull) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    const bool held = std::find(m_heldRanges.begin(), m_heldRanges.end(), std::make_pair(position, count)) !=
                      m_heldRanges.end();
    if (count == 0 || !held) {
        SetLastError(ERROR_NOT_LOCKED);
        return false;
    }
    if (platform::LockFileRange(m_hFile, platform::FileLockKind::Shared, position, count, false)) return true;
    platform::SetLastErrorFromErrno();
    return false;
}

bool CFile::IsRangeLockedElsewhere(ULONGLONG position, ULONGLONG count) const {
    return m_hFile != hFileNull && count > 0 &&
           platform::FileRangeLockedElsewhere(m_hFile, platform::FileLockKind::Shared, position, count);
}

bool CFile::IsUnlinked() const {
    struct stat st;
    return m_hFile == hFileNull || ::fstat(m_hFile, &st) != 0 || st.st_nlink == 0;
}

bool CFile::SeekData(ULONGLONG from, ULONGLONG& at) {
    const off_t found = m_hFile == hFileNull ? -1 : ::lseek(m_hFile, ToOffset(from), SEEK_DATA);
    if (found < 0 && errno == ENXIO) return false; // only holes from there to the end
    at = found < 0 ? from : std::max(from, ULONGLONG(found));
    return true;
}

ULONGLONG CFile::SeekHole(ULONGLONG from) {
    const off_t found = m_hFile == hFileNull ? -1 : ::lseek(m_hFile, ToOffset(from), SEEK_HOLE);
    return found < 0 ? ~ULONGLONG(0) : std::max(from, ULONGLONG(found));
}

BOOL CFile::GetStatus(CFileStatus& status) const {
    struct stat st;
    if (m_hFile == hFileNull || ::fstat(m_hFile, &st) != 0) return FALSE;
    FillStatus(st, m_strFileName.str(), status);
    return TRUE;
}

BOOL CFile::GetStatus(const char* fileName, CFileStatus& status) {
    std::string p = platform::ResolvePathCase(fileName ? fileName : "");
    struct stat st;
    if (p.empty() || platform::DataFolder::Stat(platform::FsPathOfResolved(p), st) != 0) {
        platform::SetLastErrorFromErrno();
        return FALSE;
    }
    FillStatus(st, p, status);
    return TRUE;
}

CString CFile::GetFileName() const {
    int slash = m_strFileName.ReverseFind('/');
    return m_strFileName.Mid(slash + 1);
}

CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

void CFile::Rename(const char* oldName, const char* newName) {
    std::string from = platform::ToFsPath(oldName ? oldName : "");
    std::string to = platform::ToFsPath(newName ? newName : "");
    // Windows refuses to rename over an existing file.
    if (platform::FileExists(platform::ResolvePathCase(newName ? newName : "")))
        AfxThrowFileException(CFileException::accessDenied, ERROR_ALREADY_EXISTS, oldName);
    if (platform::DataFolder::Rename(from, to) != 0) {
        DWORD code = platform::SetLastErrorFromErrno();
        AfxThrowFileException(CFileException::OsErrorToException(LONG(code)), LONG(code), oldName);
    }
}

void CFile::Remove(const char* fileName) {
    std::string p = platform::ToFsPath(fileName ? fileName : "");
    if (platform::DataFolder::Unlink(p) != 0) {
        DWORD code = platform::SetLastErrorFromErrno();
        AfxThrowFileException(CFileException::OsErrorToException(LONG(code)), LONG(code), fileName);
    }
}
