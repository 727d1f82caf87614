// CVarBase: one block record file of 256-byte blocks shared by several program copies.
// Invariants (the order of every write is part of them):
// 1. Block 0 is the header {1, next object id}; every other block is free (all zero) or one
//    block of a record: used flag 1, index, count, type, object id, 248 payload bytes.
// 2. Object ids are handed out only while the header block is locked, and the header's new
//    next id is on disk before the record that took the id, so no id is ever handed out twice,
//    not even after a crash. A failed insert writes the old next id back.
// 3. Every read and write of blocks holds the lock of exactly their byte range (500 ms retries,
//    5 s limit); while this object holds the header, the header lock stands for the file and
//    range locks are skipped, except where they are forced (a moved record's old and new blocks,
//    an insert's target run).
// 4. A write never overwrites a used block of another record (check id); an insert re-reads its
//    free run, and a save re-reads the record's first block, before writing.
// 5. A write that is not one page of the file, and a grown record's move (its new copy and the
//    release of its old blocks), go through the recovery journal (storejournal.h), so a process
//    killed at any moment leaves each record as its old or its new version. Dead writers'
//    entries are replayed after every lock this object takes.
// 6. The block indexes are hints: any sign that another copy changed the file (a free run found
//    used, a type mismatch, a failed write or test, a journal replay) clears the index-valid flag,
//    and the next need rebuilds them from the file. The free runs and the first block of every
//    id are kept beside them, so inserts and loads never walk the indexes.
// 7. The file handle stays open between operations while the file keeps its name; a file that
//    another copy deleted or replaced is opened anew (with its journal) by the next operation.
// 8. Files of another program (the banking product's) are never repaired on disk: damaged blocks
//    are read around in memory only, and no journal file is made beside them.
#pragma once

#include "store/freerunmap.h"
#include "store/storejournal.h"
#include "store/vardata.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

class CVarBase {
public:
    static constexpr int kBlock = 256;
    static constexpr int kIndexGrowth = 1024;

    CVarBase();
    explicit CVarBase(const CString& path);
    virtual ~CVarBase();
    CVarBase(const CVarBase&) = delete;
    CVarBase& operator=(const CVarBase&) = delete;

    virtual BOOL Open();
    virtual BOOL IsOpen() const;
    virtual BOOL Close();
    virtual CString GetPath() const;
    virtual int GetBlockCount();
    virtual BOOL DeleteFile();
    // Whether damaged blocks may be zeroed on disk (not in another program's files).
    virtual BOOL AllowsRepairWrites() const { return TRUE; }
    // Whether the recovery journal is kept beside the file (not beside another program's file,
    // which that program would neither read nor clean up).
    virtual BOOL UsesJournal() const { return TRUE; }

    void SetPath(const CString& path) { m_path = path; }
    // Closes the handle kept between operations (only while no operation holds the file open),
    // so that the next operation opens the file by its path again, for a store whose path
    // changed.
    void ReleaseFile();
    // The lock retry interval and limit (500 ms and 5 s; tests of many writers shorten them).
    void SetLockRetry(uint32_t intervalMs, uint32_t limitMs) {
        m_retryMs = intervalMs, m_lockLimitMs = limitMs;
    }

    BOOL Insert(CVarData& record, BOOL newId);
    BOOL Save(CVarData& record);
    BOOL LoadById(CVarData& record, uint32_t id);
    BOOL LoadAt(CVarData& record, int block);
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

    // Replays dead writers' journal entries (false when one could not be replayed).
    BOOL CheckJournal();
    // Reads the iteration window of a record (up to 1,024 blocks from first).
    BOOL LoadWindow(CVarData& record, int first);
    // Zeroes a damaged block met by an iteration when it still holds the same bytes.
    void RepairDamagedBlock(int block, const uint8_t* seen);

    int m_changeStampFlag = 0;
    int m_indexValid = 0;
    int m_typeMismatch = 0;

    // For tests and measurements.
    size_t IndexMemoryBytes() const;
    int IndexSize() const { return int(m_blockIds.size()); }
    uint32_t IndexIdAt(int block) const { return block >= 0 && block < IndexSize() ? m_blockIds[block] : 0; }

private:
    void SetIndexRange(int first, int count, uint32_t id, int type);
    void InvalidateIndex() { m_indexValid = 0; }
    int FindFreeRunFor(int n, int ownFirst, int ownCount, uint32_t ownId);
    BOOL WriteBlocksLocked(int first, int count, const uint8_t* buffer);
    BOOL WriteOps(const StoreJournalOp* ops, int count);
    BOOL CheckRange(int first, int count, uint32_t checkId, uint32_t logId, BOOL& error);
    BOOL LockWithRetry(uint64_t offset, uint64_t length);
    BOOL SaveGrown(CVarData& record, CVarArchive& ar, int n);
    void LogLines(std::initializer_list<CString> lines);
    uint64_t FileLength();

    BOOL LockPiecesOutside(int first, int count, int ownFirst, int ownCount, bool lock);
    BOOL SaveInPlace(CVarData& record, CVarArchive& ar, int n, int a);
    int GuessRecordBlocks(int first) const;

    CString m_path;
    uint32_t m_retryMs = 500;
    uint32_t m_lockLimitMs = 5000;
    uint32_t m_lastStamp = 0;
    std::vector<uint8_t> m_scratch;
    int m_openCount = 0;
    void* m_file = nullptr;
    std::timed_mutex m_writeMutex;
    uint8_t m_header[kBlock] = {};
    int m_headerHold = 0;
    CStoreJournal m_journal;

    std::vector<uint32_t> m_blockIds;
    std::vector<uint8_t> m_blockTypes;
    std::unordered_map<uint64_t, uint32_t> m_firstBlock; // type << 32 | id -> first block
    CFreeRunMap m_freeRuns;
};

// The program's main store ("zulauf3.vdt" once start-up has set its path).
CVarBase& GetMainStore();
