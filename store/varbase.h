// CVarBase: one block record file of 256-byte blocks shared by several program copies.
//
// Lock states of one store object (each arrow names the call that takes it there):
//
//   closed --Open--> open (count 1..n; the handle stays open between operations)
//     open ----AcquireHeader (bytes 0..255, nests)----> header held
//     header held: range locks are skipped unless forced (an insert's target run, a move's old
//                  and new blocks); ReleaseHeader back to 0 returns to open
//     open ----LockRegion (exactly the blocks read or written)----> range held --UnlockRegion--> open
//   After every lock on the record file the journal is checked (CheckJournal); a journal writer
//   holds its slot lock only while it writes, applies and clears its entry and waits for nothing.
//   A replay needs the header's lock (storejournal.h, invariant 11): a check after a lock that is
//   not the header's tries it once; when another handle holds it, LockRegion lets go of its range
//   and tries again after a pause, up to the retry limit.
//   The first lock of an operation (none held) waits while another handle holds the backup's mark,
//   and a write's first lock waits a moment behind another writer's turn (invariant 12); later
//   locks of the operation never wait for either.
//   Order: mark before header, header before ranges, ranges before journal slots; never the other
//   way round (a turn is the exception: taken while locks are held, it is let go of without
//   waiting for anything; so is a replay's header, taken by a try that never waits).
//
// Invariants (the order of every write is part of them):
// 1. Block 0 is the header {1, next object id, block count, move count, file id, zeros}; every
//    other block is free (all zero) or one block of a record: used flag 1, index, count, type,
//    object id, 248 payload bytes. A file whose first block is not such a header (of a
//    non-empty file) is not a store: it is never opened, never written, never repaired. A new
//    file's header is synced before any record is written behind it, so that a power cut never
//    leaves records behind a header that did not reach the disk. So a file of zeros no longer
//    than a header's block is taken as empty (a new store whose header write a power cut lost
//    while its length reached the disk) and gets its header; a longer file of zeros alone is no
//    store that this program left (storefile.h, invariant 1): it is refused as damaged and never
//    rewritten.
// 2. Object ids are handed out only while the header block is locked, and the header's new
//    next id is on disk before the record that took it. No id is handed out while a record in the
//    file may carry it: the index build raises the next id above every id it walked and every id
//    of a record block within the crash allowance past the count (invariant 3), and a header that
//    lags (its write lost in a power cut, a file put together by hand) is mended on disk. So no id
//    is ever handed out twice, and a record that a power cut left past the count comes back as
//    itself, never over a record confirmed after it. Ids end at kLastObjectId: an insert that
//    would wrap the counter is refused.
// 3. The header's block count covers every block a record was written to, and every block a
//    journal entry writes before that entry is cleared (an operation writes the raised count
//    before its entry, a replay raises it over what it writes and syncs it with them;
//    storejournal.h, invariant 11). The count on disk never falls: a header write keeps a higher
//    count that it finds there. The count is trusted only as far as the header's next id and move
//    count vouch for it (storefile.h, invariant 2): a header beyond that is no store's, and neither
//    a replay nor the index build raises it past that. Walks (index, iteration, the append position)
//    end at the count, and at the end of the data the file holds (storefile.h, invariant 2: the
//    holes at a file's end hold only free blocks), so a file made longer by other means (stretched,
//    grown by a copy program, bytes planted after the count) is not read to its end, and an append
//    that finds no free run writes where the data ends, within the count; a count of 0 (an older
//    file) walks what the header vouches for. Past the count lie only records of plain inserts
//    whose header write a power cut lost, within CStoreFile::kLostInsertBlocks of the count on
//    disk: before an insert or a move writes more than CStoreJournal::kGrowthBlocks past the
//    smaller of the end of the file's data and the count on disk at this object's last sync of the
//    file, it syncs the file. The walk takes
//    every record there, across gaps of any length (pages the cut lost), and ends at the first
//    block that is neither a record's (used flag, an index within its count, a type, an id that
//    the header's next id allows) nor free (storefile.h, invariants 5 and 6). The index build
//    raises the count over the records it walked past it (as it raises the next id), so that no
//    later gap (records deleted before them) hides them. The index is sized by the walked blocks,
//    never by the file's length.
// 4. Every read and write of blocks holds the lock of exactly their byte range (taken as
//    invariant 12 says: a short poll, 5 s limit); while this object holds the header, the header
//    lock stands for the file and range locks are skipped, except where they are forced.
// 5. A write never overwrites a used block of another record (check id); an insert re-reads its
//    free run, and a save re-reads the record's first block, before writing. A record is saved
//    only when it was read whole (every block checked, no more blocks than a load reads).
// 6. A write that is not one page of the file, a record saved smaller within one page (its
//    released blocks stay named by the applied entry until the next checkpoint, so that no move
//    takes them while their release may still be lost), and a grown record's move (its new copy
//    and the release of its old blocks), go through the recovery journal (storejournal.h), tied
//    to this file by the header's file id. A failed write fails its operation and leaves the file as
//    before it (undone at once, or rolled forward by the journal); while a journal entry is
//    unresolved, no read or write goes ahead.
// 7. Reads check every block of a record (used flag, index, count, type, id): a torn or
//    half-moved record is never handed out, and an iteration hands out each id once per pass,
//    every record that stays in the file through the pass among them, whatever other copies move
//    meanwhile: a record moves only under the header, which raises the move count before it
//    writes, and a pass that saw the count change in every walk holds the header while its last
//    walk notes where the records lie that it has not handed out (HoldRecordsStill), and lets go
//    before it hands out any: each is loaded at its block, or by its id when it moved since, and
//    one deleted since is left out (vardata.h, invariant 4). So no pass holds the header, or any
//    lock, while its caller is between two records. Readers never wait behind a writer's turn.
// 8. The block indexes are hints: any sign that another copy changed the file clears the
//    index-valid flag, and the next need rebuilds them from the file. An index built while a
//    journal entry was replayed is built again; a load by id takes a record as missing only
//    from an index built while no record moved, and reports an error when records kept moving
//    through every pass.
// 9. Files of another program (the banking product's) are never repaired on disk, get no
//    journal and keep their header as that program wrote it.
// 10. Inserts and moves take the first free run the index knows that no applied journal entry
//    names (as far as this copy knows: a write there would make a checkpoint, a sync of the file,
//    first); a run that another copy used meanwhile is learnt from the blocks read and the next
//    run tried, so the file grows only when no such run fits (with several copies as with one),
//    by at most the blocks that the applied entries released.
// 11. A transaction holds the header from its begin to its end, so no other copy inserts or moves
//    meanwhile. Its writes wait in memory (its own reads see them, other copies see the file as
//    before) and reach the file at the commit as one journal entry (storejournal.h, invariant
//    8) under a lock of the whole range it writes: every record of it whole in its new version,
//    or none. The header, with the ids and blocks the transaction took, is written before the
//    entry and put back when the entry was not written.
// 12. Every lock of the file is taken by the lock protocol (storelocks.h): tries that poll, a limit
//    per lock, the backup's mark that every operation waits behind before it begins, and the
//    writers' turn that asks the copies that run to let a waiting writer in. No operation of
//    another copy fails because a backup runs, as long as the backup holds its mark no longer than
//    CStoreLocks::kMarkLimitMs (20 s; past that the mark is no longer waited for, storelocks.h
//    invariant 2); readers never wait behind a writer's turn; and a holder that does not go on (a
//    stopped copy, a long transaction) holds nobody past their own limit.
//    A settled copy (CStoreFile::CopySettled, the backup):
//    1) takes the mark (behind another handle's), then the lock of every block. From then on no
//       operation begins, and the ones that began before go on to their end: their further locks
//       never wait for the mark, and the copy holds no block while it waits. It gets its lock
//       when the last of them ends, or fails at its retry limit and lets go of the mark.
//    2) Under the lock of every block it checks the journal (the only step that may write), turns
//       that lock into a shared one in one step (storeos.h, invariant 6) and copies under it;
//       then it lets go of the blocks, and last of the mark.
//    3) A copy that dies lets go of the mark and its lock with its handle (storeos.h, invariant 2).
//    No cycle: the mark's holder waits only for holders of block locks, and they never wait for
//    the mark. A process that holds locks of the file through one store object while another object
//    of it takes its first lock there would wait for the mark's holder, which then fails at its
//    limit.
//
// Durability: after a power loss or an operating-system crash the store opens consistent (every
// record whole in a version it had, no id twice) and loses at most the operations of its last
// moments, as a write-ahead log that syncs at its checkpoints promises. To that end a journal
// entry that overwrites or releases a live record is synced before the blocks it protects are
// written, and the file is synced before the entry is cleared; writes into free blocks are not
// synced (a record torn by a power cut is found by the block checks of invariant 7 and left out),
// and a write of one page of the file is taken to reach the disk whole or not at all. A grown
// record's move (or another such entry of one operation) is on disk when its entry is synced: the
// entry stays replayable until a checkpoint syncs the file and clears it (storejournal.h,
// invariant 9), so the move costs one sync. A transaction is synced once at its end (its entry
// too, before its blocks, when it overwrites or releases a live record), so that it is on disk
// whole when its commit returns. Each of them writes the header's raised block count before its
// entry, so the sync that comes before the entry's clear takes it to the disk with the blocks
// (invariant 3). After any power cut every whole journal entry of this file is
// replayed, whatever the header's move count says (the header is written before a move's entry
// and may be lost or ahead; storejournal.h, invariant 4) and however far past the end of the
// file's data its blocks lie within the growth between two syncs (the length may be lost with the
// blocks of many inserts and moves since the last sync; the file is synced before it grows
// CStoreJournal::kGrowthBlocks past the data this object last synced), and no cleared entry
// comes back over later writes (invariant 10 there); the replay raises the block count over what it
// writes before it clears the entry (invariant 11 there), so what it put back is walked however
// many blocks the power cut lost before it. A page torn within itself (some of its sectors
// written) lies beyond this promise: a record there is found torn and left out, a journal entry
// there may be refused. A new file's header is on disk before its first record (invariant 1).
#pragma once

#include "store/freerunmap.h"
#include "store/storejournal.h"
#include "store/storelocks.h"
#include "store/vardata.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class CVarBase {
public:
    static constexpr int kBlock = 256;
    static constexpr int kIndexGrowth = 1024;
    // The most blocks the count byte of a block can name.
    static constexpr int kMaxRecordBlocks = 255;
    // The most blocks a record may take: no more than a load joins.
    static constexpr int kMaxStoredBlocks = CVarArchive::kMaxJoinedBlocks;
    static constexpr uint32_t kLastObjectId = 0xFFFFFFFEu;
    // Fields of the header block.
    static constexpr int kHeaderNextId = 4;  // uint32
    static constexpr int kHeaderBlocks = 8;  // uint32: the blocks written so far (0: not kept yet)
    static constexpr int kHeaderMoves = 12;  // uint32: records moved so far
    static constexpr int kHeaderFileId = 16; // uint64: the file's random id, also in its journal
    static constexpr int kHeaderEnd = 24;    // zeros from here on

    CVarBase();
    explicit CVarBase(const CString& path);
    virtual ~CVarBase();
    CVarBase(const CVarBase&) = delete;
    CVarBase& operator=(const CVarBase&) = delete;

    virtual BOOL Open();
    virtual BOOL IsOpen() const;
    // Whether the open file could only be opened for reading (every write then fails with
    // ERROR_WRITE_PROTECT and changes nothing).
    BOOL IsReadOnly() const;
    virtual BOOL Close();
    virtual CString GetPath() const;
    virtual int GetBlockCount();
    virtual BOOL DeleteFile();
    // Whether damaged blocks may be zeroed on disk (not in another program's files).
    virtual BOOL AllowsRepairWrites() const { return TRUE; }
    // Whether the file is this program's own: its header carries the block count and the file
    // id, and the recovery journal is kept beside it (not beside another program's file, which
    // that program would neither read nor clean up).
    virtual BOOL UsesJournal() const { return TRUE; }

    // A new path lets go of the handle kept for the old one (as ReleaseFile), so the next
    // operation opens the new file and never reads or writes the old one through that handle.
    void SetPath(const CString& path);
    // Closes the handle kept between operations (only while no operation holds the file open),
    // so that the next operation opens the file by its path again: for a file replaced under
    // its name, or to let go of it for a checkpoint.
    void ReleaseFile();
    // The lock retry interval and limit (CStoreLocks::kPollMs and 5 s; a backup waits longer, tests
    // of many writers shorten them).
    void SetLockRetry(uint32_t intervalMs, uint32_t limitMs) { m_locks.SetRetry(intervalMs, limitMs); }

    // The operations over many records (inserts, saves, deletes) between BeginTransaction and
    // CommitTransaction reach the file together or not at all, with one sync at the end
    // (invariant 11); RollbackTransaction drops them. Transactions nest: the outermost commit
    // writes, a rollback drops the whole transaction. A failed commit is reported; a commit whose
    // journal entry is whole but could not be applied yet is finished by the next check and
    // counts as done (it is reported too).
    BOOL BeginTransaction();
    BOOL CommitTransaction();
    void RollbackTransaction();
    BOOL InTransaction() const { return m_tx.depth > 0; }
    // A transaction for a scope: committed by Commit, rolled back when the scope ends without.
    class Transaction {
    public:
        explicit Transaction(CVarBase& store) : m_store(store), m_open(store.BeginTransaction()) {}
        ~Transaction() {
            if (m_open) m_store.RollbackTransaction();
        }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        explicit operator bool() const { return m_open; }
        BOOL Commit() {
            if (!m_open) return FALSE;
            m_open = false;
            return m_store.CommitTransaction();
        }

    private:
        CVarBase& m_store;
        bool m_open;
    };

    BOOL Insert(CVarData& record, BOOL newId);
    BOOL Save(CVarData& record);
    BOOL LoadById(CVarData& record, uint32_t id);
    BOOL LoadAt(CVarData& record, int block);
    // How a load by id ended: loaded, not in the file, or failed (a read failed, or the record
    // moved during every pass; reported).
    enum class Found { kLoaded, kMissing, kFailed };
    Found FindById(CVarData& record, uint32_t id);
    uint32_t GetNextId();
    BOOL RebuildNextId();

    BOOL AcquireHeader(uint8_t* header);
    BOOL ReleaseHeader(uint8_t* header, BOOL write);
    BOOL ReadBlocks(int first, int count, uint8_t* buffer);
    BOOL WriteRaw(int first, int count, uint8_t* buffer, uint32_t checkId);
    BOOL LockRegion(uint64_t offset, uint64_t length, BOOL force);
    BOOL UnlockRegion(uint64_t offset, uint64_t length, BOOL force);
    BOOL BuildIndex();
    int FindFreeRun(int n);
    const uint8_t* GetCachedBlocks(CVarData& record, int first, int count);
    void WriteLog(const CString& text);
    // One log entry: the lines, then the local date and time and the computer's name.
    void LogLines(std::initializer_list<CString> lines);
    // The log's file: the store's path with "-log.txt" appended.
    CString GetLogPath() const { return GetPath() + "-log.txt"; }

    // Replays unresolved journal entries (false when one could not be replayed: nothing may be
    // read or written then).
    BOOL CheckJournal();
    void LogKeptAside(int entries, const char* why);
    // The blocks that walks cover: the header's block count and the records past it that a power
    // cut may have left, or the file's length when the header keeps none; never past CountLimit
    // (what the header vouches for, one transaction, and the growth between two syncs) nor past
    // the end of the data the file holds (invariant 3). highestPast: the highest id of a record
    // block past the count, beyond the walk's end too.
    int GetWalkBlockCount(uint32_t* highestPast = nullptr);
    // The header's move count (0 for another program's file or when it cannot be read).
    uint32_t GetMoveCount();
    // Reads the iteration window of a record (up to 1,024 blocks from first).
    BOOL LoadWindow(CVarData& record, int first);
    // Keeps every record where it is while the last walk of a pass notes which records are left
    // (invariant 7): holds the header, which every move needs, until LetRecordsMove, which the
    // walk calls before it hands out any of them; the walk's reads still lock their ranges, so
    // saves in place and reads of other copies go on.
    BOOL HoldRecordsStill();
    void LetRecordsMove();
    // Loads a record that the last walk of a pass left at `block`: there, or where another copy
    // moved it since (by its id).
    Found LoadLeftRecord(CVarData& record, int block, uint32_t id);
    // Loads record `id` at `block`: kMissing when the block holds no such record whole.
    Found LoadAtIfId(CVarData& record, int block, uint32_t id);
    // Zeroes a damaged block met by an iteration when it still holds the same bytes.
    void RepairDamagedBlock(int block, const uint8_t* seen);
    // Whether count blocks from blocks form one whole record (every block's flag, index, count,
    // type and id agree with the first).
    static bool IsWholeRecord(const uint8_t* blocks, int count);
    // Whether a block is the header of a store.
    static bool IsStoreHeader(const uint8_t* header);

    int m_changeStampFlag = 0;
    int m_indexValid = 0;
    int m_typeMismatch = 0;

    // For tests and measurements.
    size_t IndexMemoryBytes() const;
    int IndexSize() const { return int(m_blockIds.size()); }
    uint32_t IndexIdAt(int block) const { return block >= 0 && block < IndexSize() ? m_blockIds[block] : 0; }
    uint64_t FileId() const { return m_fileId; }

private:
    // The settled copy of a backup takes its locks as every operation does (storefile.h).
    friend class CStoreFile;

    // Scoped calls that must pair: an open, a header hold, a range lock.
    class OpenScope {
    public:
        explicit OpenScope(CVarBase& store) : m_store(store), m_ok(store.Open()) {}
        ~OpenScope() {
            if (m_ok) m_store.Close();
        }
        OpenScope(const OpenScope&) = delete;
        OpenScope& operator=(const OpenScope&) = delete;
        explicit operator bool() const { return m_ok; }

    private:
        CVarBase& m_store;
        bool m_ok;
    };
    class HeaderScope {
    public:
        // checkJournal false: the caller checks the journal after its next lock, before it reads
        // or writes anything but the header (which no journal entry names).
        HeaderScope(CVarBase& store, uint8_t* header, bool checkJournal = true)
            : m_store(store), m_header(header) {
            m_ok = store.HoldHeader(header, checkJournal);
        }
        ~HeaderScope() {
            if (m_ok) m_store.ReleaseHeader(m_header, FALSE);
        }
        HeaderScope(const HeaderScope&) = delete;
        HeaderScope& operator=(const HeaderScope&) = delete;
        explicit operator bool() const { return m_ok; }

    private:
        CVarBase& m_store;
        uint8_t* m_header;
        bool m_ok;
    };
    class RangeLock {
    public:
        // kRange: LockRegion (skipped while the header is held), kForced: LockRegion even then,
        // kPlain: the file lock alone, without the journal check.
        enum Kind { kRange, kForced, kPlain };
        RangeLock(CVarBase& store, int first, int count, Kind kind);
        ~RangeLock();
        RangeLock(const RangeLock&) = delete;
        RangeLock& operator=(const RangeLock&) = delete;
        explicit operator bool() const { return m_ok; }

    private:
        CVarBase& m_store;
        uint64_t m_offset, m_length;
        Kind m_kind;
        bool m_ok;
    };

    static constexpr int kBuildAttempts = 8;
    static constexpr int kLoadPasses = 8;
    static constexpr int kStaleRunTries = 16;
    static constexpr uint32_t kNameCheckMs = 100;
    BOOL HoldHeader(uint8_t* header, bool checkJournal);
    BOOL CheckJournal(bool holdsHeader, bool& busy);
    bool CoverBlocks(uint64_t end);
    void KeepBlockCount(uint8_t* header);
    // The blocks up to the end of the data the open file of `length` bytes (FileLength) holds,
    // with a transaction's waiting ones.
    int GetHeldBlockCount(uint64_t length);
    // The header's block count on disk (kDiskBlocksUnknown when it cannot be read).
    uint32_t DiskBlockCount();
    BOOL WalkIndex();
    void SetIndexRange(int first, int count, uint32_t id, int type);
    void InvalidateIndex() { m_indexValid = 0; }
    BOOL OpenFile();
    void CloseFile(bool finished);
    BOOL CheckFileHeader();
    int FindFreeRunFor(int n, int ownFirst, int ownCount, uint32_t ownId);
    // The blocks a free run's check reads at most, to learn what other copies wrote around it.
    static constexpr int kLearnBlocks = 1024;
    // Whether the n blocks read from first are free, or the moving record's own (own*).
    static bool IsFreeFor(const uint8_t* blocks, int first, int n, int ownFirst, int ownCount,
                          uint32_t ownId);
    // Takes count blocks read from first into the index: the records other copies put there and
    // the free runs between them (the moving record's own blocks stay as they are).
    void LearnBlocks(const uint8_t* blocks, int first, int count, int ownFirst, int ownCount, uint32_t ownId);
    int64_t FindRunOutsideApplied(uint32_t n, uint32_t limit) const;
    BOOL WriteBlocksLocked(int first, int count, const uint8_t* buffer, uint32_t owner);
    bool ShrinksLiveRecord(int count, const uint8_t* buffer) const;
    BOOL UndoDirectWrite(int first, int count, const uint8_t* before, uint32_t held);
    // Reads count blocks (zeros past the file's end); bytesRead: the bytes the file held.
    BOOL ReadRange(int first, int count, std::vector<uint8_t>& into, uint32_t* bytesRead = nullptr);
    BOOL CheckIds(const std::vector<uint8_t>& blocks, uint32_t checkId, uint32_t logId);
    BOOL WriteHeaderBlock(const uint8_t* header);
    BOOL LockWithRetry(uint64_t offset, uint64_t length);
    // Lets go of a lock that LockWithRetry took.
    bool UnlockFile(uint64_t offset, uint64_t length);
    void ShowHeldMarkNotice();
    BOOL SaveGrown(CVarData& record, CVarArchive& ar, int n);
    BOOL PassesTestBlock(const CVarData& record, const uint8_t* test);
    CStoreJournal::Result MoveRecord(CVarData& record, CVarArchive& ar, int n, int s, uint8_t* header);
    // length: the file's length seen under the header (kUnknownLength: not known).
    CStoreJournal::Result WriteMove(std::vector<uint8_t>& blocks, int first, int a, int s, int n, uint32_t id,
                                    uint32_t moveCount, uint64_t length);
    void LogMoveFailure(const CVarData& record, int a, CStoreJournal::Result result);
    BOOL TakeObjectId(CVarData& record, uint8_t* header);
    BOOL RefuseOversized(uint32_t id, int n);
    void RaiseBlockCount(uint8_t* header, int end);
    BOOL SyncBeforeGrowth(int end);
    StoreJournalTarget DescribeForJournal();
    // Whether a whole copy of any of the records ids (sorted) lies in the file (of length bytes)
    // outside the blocks the ops name; one pass over the file, read past every lock (the journal's
    // check holds the ones it needs).
    bool HasWholeCopyOutside(const std::vector<uint32_t>& ids, const StoreJournalOp* ops, int count,
                             uint64_t length);
    void MendHeader(uint32_t highest, int walked);
    BOOL IsOwnFile() const { return UsesJournal(); }
    // Reports the last error through the file-error box once the operation has ended (at once
    // when no operation runs), so that no box waits while this object holds a lock.
    void ReportFileError();
    uint64_t FileLength();

    // The writes of a transaction waiting for its commit (invariant 11).
    struct Pending {
        static constexpr uint32_t kChunkBlocks = 8192; // 2 MB: one huge page where there are some
        struct ReleaseChunk {
            void operator()(uint8_t* chunk) const;
        };
        int depth = 0;
        std::unordered_map<uint32_t, uint32_t> at;                  // block -> the number of its copy
        std::vector<std::unique_ptr<uint8_t, ReleaseChunk>> chunks; // the copies, kChunkBlocks to a chunk
        uint32_t copies = 0;
        uint8_t* Copy(uint32_t n) const {
            return chunks[n / kChunkBlocks].get() + size_t(n % kChunkBlocks) * kBlock;
        }
        uint64_t fileLength = 0; // the file's length on disk at the begin
        uint64_t length = 0;     // the same with the waiting blocks
        uint64_t pendedEnd = 0;  // the block after the last waiting one
        bool moved = false;      // a record moved: the header's move count rose
        uint8_t headerBefore[kBlock] = {};
    };
    void PendBlocks(int first, int count, const uint8_t* buffer);
    void OverlayPending(int first, int count, uint8_t* buffer) const;
    BOOL WritePending(Pending& tx);

    BOOL LockPiecesOutside(int first, int count, int ownFirst, int ownCount, bool lock);
    BOOL SaveInPlace(CVarData& record, CVarArchive& ar, int n, int a);
    int GuessRecordBlocks(int first) const;

    CString m_path;
    uint32_t m_lastStamp = 0;
    std::vector<uint8_t> m_scratch;
    std::vector<uint8_t> m_before;
    // The file's length as this object last saw it while holding the header, until its next write
    // or replay: no other copy makes the file longer meanwhile (appends and moves need the header).
    static constexpr uint64_t kUnknownLength = CStoreJournal::kUnknownLength;
    uint64_t m_heldLength = kUnknownLength;
    // The header's block count on disk as this object last read or wrote it while holding the
    // header (KeepBlockCount; only trusted while it holds it).
    static constexpr uint32_t kDiskBlocksUnknown = UINT32_MAX;
    uint32_t m_diskBlocks = kDiskBlocksUnknown;
    // The last walk past the count (GetWalkBlockCount), for the header and length it saw.
    struct WalkMemo {
        uint32_t counted = 0, nextId = 0, moves = 0;
        int blocks = -1;
        int end = 0;
        uint32_t highestPast = 0; // the highest id of a record block past the count
        bool SameAs(const WalkMemo& o) const {
            return blocks == o.blocks && counted == o.counted && nextId == o.nextId && moves == o.moves;
        }
    };
    WalkMemo m_walk;
    bool IsPastHeldEnd(int first) const;
    uint32_t m_beforeHeld = 0; // the bytes of m_before that the file held (the rest lay past its end)
    int m_openCount = 0;
    void* m_file = nullptr;
    CStoreLocks m_locks{[this](const CString& line) { LogLines({line}); }};
    bool m_readLock = false;   // the lock being taken is a read's (ReadBlocks): no turn (storelocks.h)
    int m_stillPasses = 0;     // passes that hold records still (HoldRecordsStill)
    bool m_windowRead = false; // a pass's window is read: its range is locked under the header too
    bool m_readOnly = false;
    std::timed_mutex m_writeMutex;
    uint8_t m_header[kBlock] = {};
    int m_headerHold = 0;
    CStoreJournal m_journal;
    uint64_t m_fileId = 0;
    bool m_lastWritePending = false; // the last failed write stays in the journal (rolled forward)
    bool m_journalFailing = false;   // a journal entry could not be replayed (reported once)
    bool m_lengthReported = false;   // a file longer than its block count was logged
    bool m_holesReported = false;    // a file with holes at its end was logged
    uint64_t m_dataBlocks = 0;       // the blocks up to the end of the file's data, as last asked
    uint64_t m_syncedBlocks = 0;     // the file's blocks when this object last synced it for growth
    uint32_t m_highestId = 0;        // the highest object id the index saw
    uint32_t m_replays = 0;          // journal entries replayed or kept aside by this object
    bool m_movedWhileBuilt = false;  // a record moved while the index was built
    bool m_nameCheckDue = true;      // the next open asks whether the file kept its name
    uint32_t m_nameCheckedAt = 0;
    bool m_errorPending = false;
    DWORD m_errorCode = 0;

    Pending m_tx;

    std::vector<uint32_t> m_blockIds;
    std::vector<uint8_t> m_blockTypes;
    std::unordered_map<uint64_t, uint32_t> m_firstBlock; // type << 32 | id -> first block
    CFreeRunMap m_freeRuns;
};

// The program's main store ("zulauf3.vdt" once start-up has set its path).
CVarBase& GetMainStore();
