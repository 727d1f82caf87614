// CBufferedFileWriter: a 300,000-byte write buffer in front of an open file, for files that are
// written in many small records (the online rows' cache files). Invariants:
// 1. The file is not owned: the caller opens and closes it, and flushes before it frees or
//    closes (freeing does not flush).
// 2. Without a buffer (the allocation failed) every Write fails and nothing reaches the file.
// 3. Bytes reach the file in the order they were written: a block that does not fit behind the
//    waiting bytes flushes them first; a block larger than the whole buffer then goes straight
//    to the file.
// 4. A failed flush drops the waiting bytes and reports FALSE; the caller decides whether the
//    file is still worth keeping.
#pragma once

#include "platform/mfc/cfile.h"

#include <memory>

class CBufferedFileWriter {
public:
    static constexpr UINT kCapacity = 300000;

    explicit CBufferedFileWriter(CFile* file);
    ~CBufferedFileWriter();
    CBufferedFileWriter(const CBufferedFileWriter&) = delete;
    CBufferedFileWriter& operator=(const CBufferedFileWriter&) = delete;

    BOOL Write(const void* data, UINT length);
    BOOL Flush();
    void Free();

    UINT Capacity() const { return m_capacity; }
    UINT Used() const { return m_used; }

private:
    CFile* m_file;
    std::unique_ptr<BYTE[]> m_buffer;
    UINT m_capacity = 0;
    UINT m_used = 0;
};
