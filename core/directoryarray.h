// DirectoryItem and DirectoryArray: the files of a folder listing with their sizes and times.
// Invariants:
// 1. The array owns its items: clearing it, refilling it or destroying it deletes them.
// 2. The running numbers start at 1 with every fill and follow the order of the listing.
// 3. Only files are listed, never folders; a time that is not a valid date-time is empty.
#pragma once

#include "core/classvector.h"
#include "core/datetime.h"

struct DirectoryItem {
    int m_number = 0;
    CString m_name;
    DWORD m_size = 0; // the low 32 bits of the file size
    CDateTime m_created;
    CDateTime m_written;
};

class DirectoryArray : public KeyVector<DWORD, DirectoryItem> {
public:
    DirectoryArray() { m_key = 1; }
    // Lists the files that match the wildcard pattern; true.
    bool Fill(const char* pattern);
    // A new empty item, or null when memory is exhausted.
    static DirectoryItem* NewItem();
};
