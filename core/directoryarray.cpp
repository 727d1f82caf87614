/*
 * Lists the files matching a pattern as owned items, passing each file time through CDateTime's
 * validity check before storing it.
 */
#include "core/directoryarray.h"

#include <new>

namespace {
CDateTime TimeOf(const CTime& time) {
    CDateTime value, checked;
    value.FromTime(time.GetTime());
    checked.Assign(value);
    return checked;
}
} // namespace

bool DirectoryArray::Fill(const char* pattern) {
    clear();
    m_key = 1;
    CFileFind finder;
    BOOL more = finder.FindFile(pattern);
    while (more) {
        // FindNextFile loads the current entry and reports whether another follows, so the entry
        // still counts when this turns false.
        more = finder.FindNextFile();
        if (finder.IsDirectory()) continue;
        DirectoryItem* item = NewItem();
        if (!item) break;
        item->m_number = int(m_key++);
        item->m_name = finder.GetFileName();
        item->m_size = DWORD(finder.GetLength() & 0xFFFFFFFFu);
        CFileStatus status;
        // If the status cannot be read, the item stays listed with both times empty.
        if (CFile::GetStatus(finder.GetFilePath(), status)) {
            item->m_created = TimeOf(status.m_ctime);
            item->m_written = TimeOf(status.m_mtime);
        }
        Add(item);
    }
    return true;
}

DirectoryItem* DirectoryArray::NewItem() {
    return new (std::nothrow) DirectoryItem();
}
