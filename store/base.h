// CBase: a fixed-size record file: record n at byte offset n * size, no header, free records
// marked by their used byte and reused or compacted, optionally scrambled, shared by several
// program copies through range locks. Invariants:
// 1. Every read or write of records holds the lock of exactly their byte range (500 ms retries,
//    5 s limit); a compaction holds a lock over the whole file instead, and refuses when another
//    copy uses the file.
// 2. Numbers and slots are computed from the file itself, never from a cache shared between
//    processes; the in-memory number index (slots 0 to 99,999) is a hint that each read checks.
// 3. A record that fails IsValid is repaired when read and written back; one that cannot be
//    repaired is neither loaded nor written.
// 4. A record size that differs from the control size shows the warning once per Init and the
//    file is then used read-only: nothing is written into a file of unknown layout.
// 5. A write never passes the record's own slot (at most the record size is written).
// 6. Compaction frees an old slot only after the record's copy was written and stops at the
//    first failure, so no record is lost; the file is cut only after a complete pass. The
//    index file is then rebuilt from the whole records, as their writes would make it.
// 7. A free Extern never wraps past the largest int: when none is left the search answers
//    kNoFreeNumber and an append that needs one is refused with the file-error box.
#pragma once

#include "store/data.h"

#include <cstdint>
#include <vector>

class CDataSet;
class CRecordFilter;
class CRecordMemFile;

class CBase {
public:
    static constexpr int kReadWindowBytes = 262144;
    static constexpr int kNumberIndexSlots = 100000;
    static constexpr int kNummerLimit = 30000000;
    // FindFreeNumber and GetFreeExtern when no Extern is left at or above the one asked for.
    static constexpr int kNoFreeNumber = -1;

    CBase();
    virtual ~CBase();
    CBase(const CBase&) = delete;
    CBase& operator=(const CBase&) = delete;

    virtual BOOL LockRange(uint64_t offset, uint64_t length);
    virtual BOOL UnlockRange(uint64_t offset, uint64_t length);
    virtual BOOL ReadNextCached(CData& record, BOOL includeFree, const CRecordFilter* filter);
    // The next Nummer, the first free Extern at or above the one asked for and the first free
    // slot; returns that Extern, or kNoFreeNumber (last error ERROR_ARITHMETIC_OVERFLOW).
    virtual int FindFreeNumber(int& next, int& externNumber, int& slot);
    virtual BOOL FindByNumber(int number, BOOL byExtern, CData& record);
    virtual BOOL IsNumberIndexComplete();
    virtual void UpdateNumberIndex(CData& record);
    virtual BOOL SetRecordCount(int count);
    virtual void Reset();
    virtual BOOL Init(CData& prototype, int capacity, const CString& fileName, BOOL keepNumbers,
                      BOOL appendOnly);
    virtual BOOL CheckControlSize(int size);
    virtual void SetUseIndex(BOOL on);
    virtual BOOL Open();
    virtual BOOL IsOpen() const { return m_openCount > 0; }
    virtual BOOL Close();
    virtual BOOL ReadRecord(int slot, CData& record);
    virtual BOOL WriteRecord(CData& record);
    virtual BOOL AppendRecord(CData& record);
    virtual BOOL FindByNummer(int number, CData& record) { return FindByNumber(number, FALSE, record); }
    virtual BOOL FindByExtern(int number, CData& record) { return FindByNumber(number, TRUE, record); }
    virtual int GetRecordCount();
    virtual BOOL IterateNext(CData& record, const CRecordFilter* filter, BOOL includeFree);
    virtual void StopIteration() { m_stop = 1; }
    virtual int GetFreeExtern(int lowest);
    virtual CString GetFilePath() const;
    virtual BOOL GetUseIndexFile() const { return m_useIndexFile; }
    virtual void SetUseIndexFile(BOOL on) { m_useIndexFile = on; }
    virtual CString GetIndexPath() const;
    virtual BOOL ExportIndex(CRecordMemFile& target, const CRecordFilter* filter);
    virtual void SetScrambled(BOOL on) { m_scrambled = on; }
    virtual BOOL IsScrambled() const { return m_scrambled; }
    virtual BOOL EmptyFiles();
    virtual BOOL Compact(CData& prototype);

    void SetControlSize(int size) { m_controlSize = size; }
    int GetControlSize() const { return m_controlSize; }
    int GetRecordSize() const { return m_recordSize; }
    BOOL IsReadOnly() const { return m_readOnly; }
    void SetLockRetry(uint32_t intervalMs, uint32_t limitMs) {
        m_retryMs = intervalMs, m_lockLimitMs = limitMs;
    }
    // The number index in use (the owner's, for an index file that shares it).
    std::vector<int32_t>& NumberIndex() { return m_numberIndexFile ? *m_numberIndexFile : m_numberIndex; }
    void ShareNumberIndex(std::vector<int32_t>* owner) { m_numberIndexFile = owner; }

protected:
    // Reads count raw records from slot first (unscrambled), under their lock.
    BOOL ReadRaw(int first, int count, std::vector<uint8_t>& out);
    // Decodes one record from raw bytes and repairs it; false when it cannot be repaired.
    BOOL Decode(const uint8_t* raw, int slot, CData& record, BOOL& repaired);
    BOOL WriteUnlocked(CData& record);
    void WriteIndexEntry(CData& record);
    // Empties the index file and writes an entry for every record, read whole into prototype.
    void RebuildIndexFile(CData& prototype);
    void ClearIteration();
    // visit(slot, CData&) -> false stops. Decodes only the records' heads, or with whole the
    // whole records into it.
    template <class F> BOOL WalkRecords(F&& visit, CData* whole = nullptr);

    BOOL m_useIndexFile = FALSE;
    CString m_name;
    int m_openCount = 0;
    void* m_file = nullptr;
    int m_recordSize = 0;
    int m_capacity = 0;
    BOOL m_keepNumbers = FALSE;
    BOOL m_appendOnly = FALSE;
    BOOL m_scrambled = FALSE;
    std::vector<uint8_t> m_readCache;
    int m_windowStart = 0, m_windowCount = 0, m_position = 0, m_iterCount = 0, m_error = 0, m_stop = 0;
    std::vector<int32_t> m_numberIndex;
    std::vector<int32_t>* m_numberIndexFile = nullptr;
    BOOL m_useNumberIndex = FALSE;
    int m_controlSize = 0;
    BOOL m_readOnly = FALSE;
    BOOL m_holdsWholeFile = FALSE;
    uint32_t m_retryMs = 500;
    uint32_t m_lockLimitMs = 5000;
};
