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
// 2. What a store trusts of a file is bounded twice: by its header, and by the data the file holds.
//    The header vouches for the blocks that every record that took an id or moved can fill,
//    appended at its largest, with room for the ids and moves of header writes a power cut lost
//    (VouchedBlocks); its block count may lie one transaction and the growth between two syncs
//    beyond that (CountLimit: a replayed transaction raises the count before the header that took
//    its ids is back), never further. A header whose count lies beyond it is no store's
//    (IsCountVouched): a power cut never makes one, only a file made by hand, and such a book is
//    refused as damaged (invariant 1) rather than walked, indexed or copied. Walks end at the count
//    (a count of 0, an older file that keeps none: at VouchedBlocks). PlausibleFileBytes covers every
//    block a walk may take: up to CountLimit, and where the header keeps a count, no more than
//    kPastCountBlocks past it. A longer file is no store's own (the restore refuses it), and the
//    backup's copy never stops before a counted block.
//    The ids and the move count are no bound of their own: crafted ones near 2^32 vouch for a
//    terabyte. So a walk also ends where the data the file holds ends (HeldBlocks), however far the
//    count, the length or the header reach. A hole (a range the file system keeps no data for, as a
//    file stretched by a truncate or a seek has; lseek's SEEK_DATA and SEEK_HOLE find them) reads
//    as zeros: free blocks, never a record, so a walk that ends before the holes at the file's end
//    loses nothing. The program writes every block it frees and makes no hole; a power cut leaves
//    a few (the pages it lost: the growth between two syncs at most), and a file system that keeps
//    no data for blocks of zeros makes holes of free blocks. A file whose holes below the end of
//    its data come to more than kPastCountBlocks (1 GB) is no store's (HasForeignHoles): refused as
//    damaged like a count beyond CountLimit, where a file is taken for a store (the open of a
//    store's handle, the check, the copy, the start's question whether the book is damaged). So
//    what a header claims costs a walk, a copy, a check or an index no more than the data the file
//    holds and 1 GB of zeros. A walk asks the system only where the data ends: one question for a
//    file that ends in data, a few for one stretched past it, and a store object asks again only
//    once the file reaches a growth between two syncs past the data it last found (varbase.h,
//    GetHeldBlockCount). The journal's replay reaches no farther than ReplayBlockLimit
//    (storejournal.h, invariant 4): the smaller of the held blocks and what the header vouches for
//    or counts, and the growth between two syncs past that. An index is sized by the walked blocks.
// 3. CheckFile and ZeroDamagedBlocks read the file through the store's system-call table and
//    never open it as a store: no journal, no box, no header written. A file in an archive was
//    copied whole, so the allowance a store makes for records a power cut tore in its own file
//    does not hold there: every block counts. ZeroDamagedBlocks writes only a private copy that
//    no store has open.
// 4. CopySettled takes the backup's mark (storelocks.h: no turn; an operation of another copy
//    that begins meanwhile waits behind it, for at most CStoreLocks::kMarkLimitMs, 20 s, after
//    which it goes on without waiting and says so once), then the lock of every block that an
//    index can name, which it gets when the operations begun before the mark have ended; the
//    journal's check comes right after it (which finishes what a writer that died left there,
//    storejournal.h invariant 3), then the lock is turned into a shared one for the copy: every
//    record is in the copy in the version a store reads, and no journal entry that the copy leaves
//    behind names a block of it. A file that is no store is never opened as one (invariant 1): no
//    file, journal or box is created. Neither is a store whose journal is in the way (a link, a
//    FIFO, a device node, a socket or a folder under the journal's name, which keeps every store
//    from the file): the copy fails and says so, so that a backup never takes such a book for one
//    that is not there.
// 5. The copy holds what a store reads of the file (WalkedBlocks: its counted blocks and the
//    records that lie past the count within kLostInsertBlocks, up to the first block that is
//    neither free (zeros) nor a record's (used flag 1, an index within its count, a type other
//    than 0, an id of 1 up to the header's next id and the blocks that may lie past the count)),
//    never past the data the file holds (HeldBlocks) or PlausibleFileBytes: a file made longer by
//    other means (stretched, bytes planted after the count) is copied as the blocks a store reads
//    of it, and the store's log says how many bytes were left out. No walk reads further than that
//    either, whatever the file's length.
// 6. Past the count lie only records of plain inserts whose header write a power cut lost, and only
//    within kLostInsertBlocks of the count on disk: a store syncs its file before it writes more
//    than CStoreJournal::kGrowthBlocks past the smaller of the file's length and the count at its
//    last sync (varbase.h, invariant 3), and everything else it writes past the count is counted
//    before its journal entry is cleared. Between them lie pages the cut lost, of any length: the
//    walk takes every record past them up to that bound, so each comes back at the next open, as
//    itself, before any id is handed out, and the index build counts it and raises the next id
//    over it. The highest id of any record block up to that bound (WalkPastCount), beyond bytes
//    that end the walk too, raises the next id, so no id is handed out that a record in the file
//    may carry, should such a record be walked later.
#pragma once

#include "platform/mfc/afx.h"
#include "store/storejournal.h"

#include <cstdint>
#include <functional>

class CVarBase;

class CStoreFile {
public:
    // The verdict of CheckFile. Sound: empty (a store makes its header at its first use), or a
    // store every block of which counts. NotAStore: the first block is no store header (or the
    // file cannot be read). TooLong: longer than PlausibleFileBytes of its header, or with more
    // holes than a store's file may have (HasForeignHoles). Damaged: a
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
    // How far past the block count on disk a power cut may leave records of plain inserts
    // (invariant 6): the growth between two syncs with a record.
    static constexpr uint64_t kLostInsertBlocks = CStoreJournal::kGrowthBlocks + 255;
    // The blocks of a file of `blocks` blocks that a store walks (varbase.h, invariant 3): the
    // header's block count and the records within kLostInsertBlocks past it, up to the first block
    // that is neither a record's nor free; a count of 0 (an older file): every block up to
    // VouchedBlocks; never past CountLimit (invariants 2, 5 and 6). read(first, count, into) reads
    // blocks; a failed read takes every block up to that bound. highestId: the highest id of a
    // record block past the count up to that bound, beyond the walk's end too.
    struct Walk {
        uint64_t end;
        uint32_t highestId;
    };
    static Walk WalkPastCount(const uint8_t* header, uint64_t blocks,
                              const std::function<bool(uint64_t first, uint32_t count, uint8_t* into)>& read);
    static uint64_t
    WalkedBlocks(const uint8_t* header, uint64_t blocks,
                 const std::function<bool(uint64_t first, uint32_t count, uint8_t* into)>& read);
    // The same in bytes of an open file of `length` bytes, read past every lock.
    static uint64_t WalkedBytes(void* file, const uint8_t* header, uint64_t length);
    // The blocks a header vouches for, the most its block count may say, and whether it says no
    // more (invariant 2).
    static uint64_t VouchedBlocks(const uint8_t* header);
    static uint64_t CountLimit(const uint8_t* header);
    static bool IsCountVouched(const uint8_t* header);
    // The blocks a journal entry of the file may reach (storejournal.h, invariant 4): what the
    // header (a store's: IsCountVouched) vouches for or counts, no more than the blocks the file
    // holds (HeldBlocks), and the growth between two syncs past that.
    static uint64_t ReplayBlockLimit(const uint8_t* header, uint64_t heldBlocks);
    // The blocks of an open file of `length` bytes up to the end of the data it holds (invariant
    // 2): all of them when it ends in data; else up to the end of its last run of data, no further
    // than where the holes below it come to more than a store's file may have.
    static uint64_t HeldBlocks(void* file, uint64_t length);
    // Whether an open file has more holes below the end of its data than a store's file may have:
    // no store's (invariants 1 and 2).
    static bool HasForeignHoles(void* file);
    // The most bytes a store with this header can hold (invariant 2).
    static uint64_t PlausibleFileBytes(const uint8_t* header);

    // Whether an open file is a new store whose header write was lost: not empty, no longer than
    // a header's block, and zeros alone (invariant 1).
    static bool IsNewStoreOfZeros(void* file);
    // Whether the file at path is there but no store opens it (invariant 1): a damaged store,
    // which only a backup brings back.
    static bool IsRefused(const CString& path);
};
