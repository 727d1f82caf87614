/*
 * Takes a snapshot of a folder and answers every later question from memory. FindFile splits the
 * pattern into folder and mask, keeps the matching entries sorted by name and closes the folder
 * again before it returns. FindNextFile only moves an index over that list, and the getters read
 * the entry the index selects. A caller must therefore call FindNextFile once after FindFile
 * before the getters have an entry to describe; until then they return empty, zero or FALSE.
 */
#include "platform/mfc/cfilefind.h"

#include "platform/sys/datafolder.h"
#include "platform/sys/filepath.h"
#include "platform/sys/lasterror.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The entry's status, read once in the folder the listing holds open (no path is looked up
// again, so the entry is the one listed even when a name on the way changes meanwhile). A link
// is described by what it points to, as a status of its path is (datafolder.h): a second call,
// only for links.
bool StatusIn(int folder, const char* fsName, struct stat& st) {
    if (::fstatat(folder, fsName, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    // A link needs the second call to succeed as well, so a link without a target fails here and
    // is skipped by the listing.
    return !S_ISLNK(st.st_mode) || ::fstatat(folder, fsName, &st, 0) == 0;
}

} // namespace

BOOL CFileFind::FindFile(const char* pattern, DWORD) {
    Close();
    std::string p = platform::NormalizePath(pattern && *pattern ? pattern : "*.*");
    size_t slash = p.rfind('/');
    std::string dir = slash == std::string::npos ? "." : p.substr(0, slash);
    std::string mask = slash == std::string::npos ? p : p.substr(slash + 1);
    if (dir.empty()) dir.assign(1, '/'); // (GCC 12 warns falsely on assigning a literal here)
    dir = platform::ResolvePathCase(dir);
    m_root = slash == std::string::npos ? CString() : CString(dir);
    int fd = platform::DataFolder::OpenFolder(platform::ToFsPath(dir));
    DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!d) {
        // The error is recorded before close, which could change errno. On success the stream owns
        // the descriptor and closedir releases it; if fdopendir fails, it is still ours to close.
        platform::SetLastErrorFromErrno();
        if (fd >= 0) ::close(fd);
        return FALSE;
    }
    std::string prefix = slash == std::string::npos ? std::string() : (dir == "/" ? dir : dir + "/");
    const int folder = ::dirfd(d);
    while (dirent* e = ::readdir(d)) {
        std::string name = platform::FromFsPath(e->d_name);
        if (!platform::WildcardMatch(mask, name) || !platform::ReachesFsName(name, e->d_name)) continue;
        struct stat st;
        if (!StatusIn(folder, e->d_name, st)) continue; // vanished meanwhile
        CFileStatus status;
        CFile::FillStatus(st, prefix + name, status);
        m_entries.push_back(
            Entry{CString(std::move(name)), status.m_size, status.m_mtime, status.m_attribute});
    }
    ::closedir(d);
    // readdir returns entries in no defined order; sorting makes the listing repeatable.
    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    if (m_entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

BOOL CFileFind::FindNextFile() {
    // m_next is one past the current entry, 0 before the first call. With two entries the calls
    // return TRUE, then FALSE with the second entry current; further calls return FALSE and leave
    // the index at 2.
    if (m_next >= int(m_entries.size())) return FALSE;
    ++m_next;
    return m_next < int(m_entries.size());
}

void CFileFind::Close() {
    m_entries.clear();
    m_next = 0;
    m_root.Empty();
}

const CFileFind::Entry* CFileFind::Current() const {
    int i = m_next - 1;
    return i >= 0 && i < int(m_entries.size()) ? &m_entries[size_t(i)] : nullptr;
}

CString CFileFind::GetFileName() const {
    return Current() ? Current()->name : CString();
}

CString CFileFind::GetFilePath() const {
    if (!Current()) return CString();
    if (m_root.IsEmpty()) return Current()->name;
    return m_root == "/" ? m_root + Current()->name : m_root + "/" + Current()->name;
}

CString CFileFind::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // A dot in first place starts no extension, so ".profile" stays whole.
    return dot > 0 ? name.Left(dot) : name;
}

ULONGLONG CFileFind::GetLength() const {
    return Current() ? Current()->size : 0;
}
BOOL CFileFind::IsDirectory() const {
    return Current() && (Current()->attribute & CFile::directory);
}
BOOL CFileFind::IsDots() const {
    return Current() && IsDirectory() && (Current()->name == "." || Current()->name == "..");
}
BOOL CFileFind::IsHidden() const {
    return Current() && (Current()->attribute & CFile::hidden);
}
BOOL CFileFind::IsReadOnly() const {
    return Current() && (Current()->attribute & CFile::readOnly);
}

BOOL CFileFind::GetLastWriteTime(CTime& time) const {
    // Without a current entry the caller's time is left untouched.
    if (!Current()) return FALSE;
    time = Current()->written;
    return TRUE;
}
