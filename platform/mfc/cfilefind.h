// CFileFind: lists the entries of one folder that match a Windows wildcard ("*.*" matches
// every name; case is ignored), "." and ".." included as on Windows. FindNextFile moves to the
// next entry and returns FALSE when that entry is the last one (which is still valid).
// Invariants:
// 1. The folder is opened once (below the data folder through it, datafolder.h) and each
//    entry's status is read once in that open folder: no path is looked up again per entry.
// 2. An entry's status is what a status of its path gives: a link is described by what it
//    points to, and one that points nowhere is left out.
// 3. A name that no program path spells (no 1252 text, or one with a "\") is left out.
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
    // What a listing keeps of each entry (a whole CFileStatus would carry its path).
    struct Entry {
        CString name;
        ULONGLONG size = 0;
        CTime written;
        BYTE attribute = 0;
    };
    const Entry* Current() const;
    CString m_root;
    std::vector<Entry> m_entries;
    int m_next = 0;
};
