// StoreOs: the operating-system calls of the record stores, as one replaceable table, so that
// tests can make a write come up short, fail with EIO or a full disk, or end the process at the
// n-th write. Invariants:
// 1. Every call reports failure by its result; the thread's last error then holds the reason
//    (ERROR_LOCK_VIOLATION for a lock that another handle holds).
// 2. A handle is one open file description: locks of two handles conflict, within one process
//    as between processes, and close releases every lock of its handle.
// 3. read returns fewer bytes only at the end of the file; write either writes all bytes or
//    fails (a short write is reported as ERROR_DISK_FULL).
// 4. The table in force is swapped only while no store file is open (tests set it up first).
// 5. A handle from openReadOnly reads and takes read locks only; write and truncate on it fail
//    with ERROR_WRITE_PROTECT and change nothing.
// 6. share turns a lock the handle holds on exactly that range into a shared one in one step
//    (never free meanwhile); lockedElsewhere only asks whether another handle holds an
//    exclusive lock on any byte of a range, takes nothing, and says false when it cannot tell.
// 7. seekData and seekHole never take data for a hole (platform/mfc/cfile.h, invariant 7); a table
//    without them has every byte before the end as data.
#pragma once

#include "platform/mfc/afx.h"

#include <cstdint>

struct StoreOs {
    void* (*open)(const char* path, bool create); // nullptr on failure
    bool (*read)(void* file, uint64_t position, void* buffer, uint32_t count, uint32_t* got);
    bool (*write)(void* file, uint64_t position, const void* buffer, uint32_t count);
    bool (*sync)(void* file);
    bool (*size)(void* file, uint64_t* size);
    bool (*truncate)(void* file, uint64_t size);
    bool (*lock)(void* file, uint64_t position, uint64_t count);
    bool (*unlock)(void* file, uint64_t position, uint64_t count);
    void (*close)(void* file);
    // Whether the open file lost its name (another copy deleted or replaced it).
    bool (*unlinked)(void* file);
    // Opens an existing file for reading only (a store on a read-only medium or without write
    // permission); nullptr on failure.
    void* (*openReadOnly)(const char* path);
    bool (*share)(void* file, uint64_t position, uint64_t count);
    bool (*lockedElsewhere)(void* file, uint64_t position, uint64_t count);
    // The first byte at or after position that the file keeps data for (false: only holes follow),
    // and the first byte of a hole there (the end of the file counts as one).
    bool (*seekData)(void* file, uint64_t position, uint64_t* at);
    uint64_t (*seekHole)(void* file, uint64_t position);
};

// The table over the class library's files.
const StoreOs& DefaultStoreOs();
// The table in force.
const StoreOs& GetStoreOs();
// Puts a table in force; nullptr goes back to the default.
void SetStoreOs(const StoreOs* os);

// The millisecond tick count of the lock retries and change stamps.
uint32_t StoreTickCount();
void StoreSleep(uint32_t milliseconds);

// Reports a failed file access through the file-error box (ShowFileError, which hands the box to
// the user interface's sink); tests install a recorder instead. Takes the last error at once.
void StoreShowFileError(const CString& path);
using StoreFileErrorSink = void (*)(const CString& path, DWORD lastError);
// How many failed file accesses the calling thread has reported so far, so that a caller can
// tell whether a failed operation already told the user and report it once only.
uint32_t StoreFileErrorsShown();
// Shows the file-error box for path unless a store showed one since StoreFileErrorsShown gave
// shownBefore (a failed operation is reported once).
void ShowFileErrorUnlessShown(uint32_t shownBefore, const CString& path);
void SetStoreFileErrorSink(StoreFileErrorSink sink);
