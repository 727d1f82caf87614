// CStoreFile: a store's record file seen from outside the store: what its bytes and its length
// may be, the check of a file that is to replace a store's file (a restore), and the copy of a
// store's file as the next store that opens it reads it (a backup). The block layout is
// CVarBase's (varbase.h, invariant 1). Invariants:
// 1. A file is a store when it is empty, or when its first block is a store header. A file of
//    zeros no longer than a header's block is a new store whose header write a power cut lost
//    while its length reached the disk (IsNewStoreOfZeros): a new store's header is synced before
//    any record is written behind it, so no crash leaves a longer file of zeros. Any other file,
//    a longer one of zeros alone among them (what some file systems leave of a file after a
//    crash), is no store: never opened as one, never written, never repaired, never copied.
// 2. A store's file holds no more than PlausibleFileBytes of its header: every record that took
//    an id or moved, appended at its largest, with room for a header write lost in a power cut;
//    and, where the header keeps a block count, no more than kPastCountBlocks past it. The move
//    count is no bound of its own: a crafted one near 2^32 would allow a terabyte, and no crash
//    leaves a file of this program longer than its count allows (the count is written before the
//    blocks it covers and reaches the disk with every sync of the file; past the count lies only
//    what a store writes between two syncs, at most the growth between them or one transaction).
//    A longer file is no store's own (the restore refuses it).
// 3. CheckFile and ZeroDamagedBlocks read the file through the store's system-call table and
//    never open it as a store: no journal, no box, no header written. A file in an archive was
//    copied whole, so the allowance a store makes for records a power cut tore in its own file
//    does not hold there: every block counts. ZeroDamagedBlocks writes only a private copy that
//    no store has open.
// 4. CopySettled copies under a lock of every block that an index can name, taken in its turn
//    behind the store's pending mark (varbase.h, invariant 12: no operation of another copy
//    begins meanwhile, none fails because of it), with the journal's check right after it (which
//    finishes what a writer that died left there, storejournal.h invariant 3), then turned into a
//    shared lock for the copy: every record is in the copy in the version a store reads, and no
//    journal entry that the copy leaves behind names a block of it. A file that is no store is
//    never opened as one (invariant 1): no file, journal or box is created. Neither is a store
//    whose journal is in the way (a link, a FIFO, a device node, a socket or a folder under the
//    journal's name, which keeps every store from the file): the copy fails and says so, so that
//    a backup never takes such a book for one that is not there.
// 5. The copy holds what a store reads of the file (WalkedBlocks: its counted blocks and the
//    records that lie right after the count, up to the first block that is neither free (zeros)
//    nor a record's (used flag 1, an index within its count, a type other than 0, an id of 1 up
//    to the header's next id and the blocks that may lie past the count), or the first run of
//    free blocks longer than any record), never more than PlausibleFileBytes: a file made longer
//    by other means (sparse, stretched, bytes planted after the count) is copied as the data it
//    holds, and the store's log says how many bytes were left out. No walk reads further than
//    that either, whatever the file's length.
#pragma once

#include "platform/mfc/afx.h"

#include <cstdint>
#include <functional>

class CVarBase;

class CStoreFile {
public:
    // The verdict of CheckFile. Sound: empty (a store makes its header at its first use), or a
    // store every block of which counts. NotAStore: the first block is no store header (or the
    // file cannot be read). TooLong: longer than PlausibleFileBytes of its header. Damaged: a
    // block behind the header is neither free (all zero) nor a block of a whole record (used flag
    // 1, an id of 1 to kLastObjectId, and index, count, type and id as IsWholeRecord wants).
    // NoIdsLeft: the next id (the header's, or one above the highest id of a record) leaves fewer
    // than kMinIdsLeft ids for new records.
    enum class FileVerdict { Sound, NotAStore, TooLong, Damaged, NoIdsLeft };
    static FileVerdict CheckFile(const CString& path);
    // The ids a restored store must still have to give: more than a book takes in its life
    // (every insert of an invoice, company, rule or mail takes one).
    static constexpr uint32_t kMinIdsLeft = uint32_t(1) << 24;
    // Zeroes every block that CheckFile takes as damaged, so that the file passes it (unless its
    // header or its ids fail): for a private copy that no store has open (a backup's copy of a
    // store, which may hold records a power cut tore and the store never hands out). The blocks
    // zeroed, or -1 when the file could not be read or written or is no store.
    static int64_t ZeroDamagedBlocks(const CString& path);
    // Copies the store's file to `copy` as the next store that opens it reads it (invariant 4).
    // An empty file, or a new store of zeros, is copied as an empty file. False (no copy made) when
    // the file is missing or no store (ERROR_FILE_CORRUPT), when its journal is in the way
    // (`journalRefused` set, the journal's error as the last error), or could not be locked within
    // the store's lock retry limit (ERROR_LOCK_VIOLATION), checked, read or copied.
    static BOOL CopySettled(CVarBase& store, const CString& copy, bool* journalRefused = nullptr);
    // The blocks of a file of `blocks` blocks that a store walks (varbase.h, invariant 3): every
    // block when the header keeps no count (an older file), else the header's block count and the
    // records right after it, up to the first block that is no record's and not free or the first
    // run of free blocks longer than any record, never past PlausibleFileBytes (invariant 5).
    // read(first, count, into) reads blocks; a failed read takes every block up to that bound.
    static uint64_t
    WalkedBlocks(const uint8_t* header, uint64_t blocks,
                 const std::function<bool(uint64_t first, uint32_t count, uint8_t* into)>& read);
    // The same in bytes of an open file of `length` bytes, read past every lock.
    static uint64_t WalkedBytes(void* file, const uint8_t* header, uint64_t length);
    // The most bytes a store with this header can hold (invariant 2).
    static uint64_t PlausibleFileBytes(const uint8_t* header);

    // Whether an open file is a new store whose header write was lost: not empty, no longer than
    // a header's block, and zeros alone (invariant 1).
    static bool IsNewStoreOfZeros(void* file);
    // Whether the file at path is there but no store opens it (invariant 1): a damaged store,
    // which only a backup brings back.
    static bool IsRefused(const CString& path);
};
