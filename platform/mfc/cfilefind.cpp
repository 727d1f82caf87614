#include "platform/mfc/cfilefind.h"

#include "platform/sys/datafolder.h"
#include "platform/sys/filepath.h"
#include "platform/sys/lasterror.h"

#include <algorithm>
#include <dirent.h>
#include <unistd.h>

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
        platform::SetLastErrorFromErrno();
        if (fd >= 0) ::close(fd);
        return FALSE;
    }
    std::string prefix = slash == std::string::npos ? std::string() : (dir == "/" ? dir : dir + "/");
    while (dirent* e = ::readdir(d)) {
        if (!platform::WildcardMatch(mask, platform::FromFsPath(e->d_name))) continue;
        Entry entry;
        entry.name = platform::FromFsPath(e->d_name);
        if (!CFile::GetStatus((prefix + entry.name.str()).c_str(), entry.status))
            continue; // vanished meanwhile
        m_entries.push_back(entry);
    }
    ::closedir(d);
    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    if (m_entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

BOOL CFileFind::FindNextFile() {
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
    return dot > 0 ? name.Left(dot) : name;
}

ULONGLONG CFileFind::GetLength() const {
    return Current() ? Current()->status.m_size : 0;
}
BOOL CFileFind::IsDirectory() const {
    return Current() && (Current()->status.m_attribute & CFile::directory);
}
BOOL CFileFind::IsDots() const {
    return Current() && IsDirectory() && (Current()->name == "." || Current()->name == "..");
}
BOOL CFileFind::IsHidden() const {
    return Current() && (Current()->status.m_attribute & CFile::hidden);
}
BOOL CFileFind::IsReadOnly() const {
    return Current() && (Current()->status.m_attribute & CFile::readOnly);
}

BOOL CFileFind::GetLastWriteTime(CTime& time) const {
    if (!Current()) return FALSE;
    time = Current()->status.m_mtime;
    return TRUE;
}
