// CFileFind: lists the entries of one folder that match a Windows wildcard ("*.*" matches
// every name; case is ignored), "." and ".." included as on Windows. FindNextFile moves to the
// next entry and returns FALSE when that entry is the last one (which is still valid).
#pragma once

#include "platform/mfc/cfile.h"

#include <vector>

class CFileFind : public CObject {
public:
    BOOL FindFile(const char* pattern = nullptr, DWORD unused = 0);
    BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const;
    CString GetFileTitle() const;
    CString GetRoot() const { return m_root; }
    ULONGLONG GetLength() const;
    BOOL IsDirectory() const;
    BOOL IsDots() const;
    BOOL IsHidden() const;
    BOOL IsReadOnly() const;
    BOOL GetLastWriteTime(CTime& time) const;

private:
    struct Entry {
        CString name;
        CFileStatus status;
    };
    const Entry* Current() const;
    CString m_root;
    std::vector<Entry> m_entries;
    int m_next = 0;
};
