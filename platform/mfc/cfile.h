// CFile: a binary file over a POSIX descriptor with the class library's interface. Invariants:
// 1. Open reports failure through its CFileException and the thread's last error; the other
//    operations throw CFileException* on a failed system call, as the class library does.
// 2. Paths are normalised ("\" read as "/") and resolved without regard to case where a
//    component is missing (a data folder copied from Windows). Below the data folder every
//    file is reached through it and never through a link (platform/sys/datafolder.h).
// 3. LockRange/UnlockRange take exclusive open-file-description locks: they never block, they
//    conflict between two CFile objects of one process as between two processes, and they are
//    released when the file is closed. The share flags are not enforced (POSIX has no
//    mandatory sharing); the record files coordinate through their range locks.
// 4. Each CFile keeps a table of the ranges it holds, so that it answers as Windows does: locking
//    a range that overlaps one this handle already holds fails (the system would merge them),
//    unlocking a range that is not held exactly fails with ERROR_NOT_LOCKED, and a lock or unlock
//    of length 0 does nothing (the system would read length 0 as "to the end of the file").
// 5. ReadAt/WriteAt move bytes at an offset without moving the file position (one system call
//    for the whole count where the system allows), so record stores need no seek.
// 6. ShareRange turns a held lock into a shared one in one step (the range is never free
//    meanwhile) and keeps it in the table; IsRangeLockedElsewhere only asks.
// 7. SeekData and SeekHole never take data for a hole: where the system cannot tell (a file
//    system without holes, a failed call), every byte before the end is data.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/mfc/cobject.h"
#include "platform/mfc/ctime.h"
#include "platform/mfc/exceptions.h"

struct stat;

struct CFileStatus {
    CTime m_ctime;
    CTime m_mtime;
    CTime m_atime;
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0;
    char m_szFullName[MAX_PATH] = {};
};

class CFile : public CObject {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        osWriteThrough = 0x20000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };
    enum Attribute {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20
    };
    static constexpr int hFileNull = -1;

    CFile() = default;
    CFile(const char* path, UINT flags); // throws CFileException* on failure
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(const char* path, UINT flags, CFileException* error = nullptr);
    virtual void Close();
    virtual void Abort(); // closes without throwing
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG length);
    virtual void Flush();
    // Writes the file's data (not necessarily its times) through to the disk.
    void FlushData();
    // Reads up to count bytes at position; fewer only at the end of the file. Throws on errors.
    UINT ReadAt(ULONGLONG position, void* buffer, UINT count);
    // Writes count bytes at position; throws on errors (a full disk as ERROR_DISK_FULL).
    void WriteAt(ULONGLONG position, const void* buffer, UINT count);
    virtual void LockRange(ULONGLONG position, ULONGLONG count);
    // LockRange without the exception: false with the thread's last error set (a range held
    // elsewhere: ERROR_LOCK_VIOLATION), for callers that retry many times a second.
    bool TryLockRange(ULONGLONG position, ULONGLONG count);
    virtual void UnlockRange(ULONGLONG position, ULONGLONG count);
    // Turns the lock this handle holds on exactly this range into a shared one (other handles may
    // then take shared locks on it, none an exclusive one); false with the thread's last error
    // set (ERROR_NOT_LOCKED when the range is not held exactly).
    bool ShareRange(ULONGLONG position, ULONGLONG count);
    // Whether another handle holds an exclusive lock on any byte of the range (a shared lock there
    // would have to wait); false when the system cannot say.
    bool IsRangeLockedElsewhere(ULONGLONG position, ULONGLONG count) const;
    BOOL GetStatus(CFileStatus& status) const;
    // True when the open file no longer has a name (deleted, or replaced by a rename).
    bool IsUnlinked() const;
    // The first byte at or after `from` that the file keeps data for (a hole, as a file stretched
    // by a truncate or a seek has, reads as zeros and keeps none); false when only holes follow up
    // to the end. Both move the file position, as Seek does.
    bool SeekData(ULONGLONG from, ULONGLONG& at);
    // The first byte of a hole at or after `from`; the end of the file counts as one.
    ULONGLONG SeekHole(ULONGLONG from);

    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;
    CString GetFileTitle() const;
    bool IsOpen() const { return m_hFile != hFileNull; }

    static void Rename(const char* oldName, const char* newName); // throws
    static void Remove(const char* fileName);                     // throws
    static BOOL GetStatus(const char* fileName, CFileStatus& status);
    // The status of the entry at the program path `path` from what the system said of it (for a
    // listing that asked the system itself).
    static void FillStatus(const struct stat& st, const std::string& path, CFileStatus& status);

    int m_hFile = hFileNull;

protected:
    [[noreturn]] void ThrowLastError() const;
    UINT m_openFlags = 0;
    CString m_strFileName;
    std::vector<std::pair<ULONGLONG, ULONGLONG>> m_heldRanges; // position, count
};
