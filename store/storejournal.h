// CStoreJournal: the recovery journal beside a block record file ("<file>-journal"). A write that
// the system cannot make in one step (blocks across a memory page, or a moved record's new copy
// together with the release of its old blocks) is first written here whole, then applied, then
// marked done, so a process killed at any moment leaves every record as its old or its new
// version. The record file itself keeps its format; other copies see only finished records.
// Invariants:
// 1. Layout: page 0 is the directory, byte i = 1 while slot i holds a live entry. Slot i lies at
//    4096 + i * kSlotSize: a header (magic, op count, data length, checksum, the ops) and the
//    data of all ops. An entry counts only with its directory byte set and its checksum right.
// 2. A writer holds a lock on its directory byte from before the entry is written until its
//    byte is back at 0, and takes no further lock of the record file meanwhile, so it always
//    finishes. A slot whose byte is set but whose lock is free belongs to a dead writer.
// 3. Every process checks the directory right after each lock it takes on the record file and
//    replays a dead writer's entry (idempotent: the same bytes again) before it reads or writes.
//    It waits for slots that a live writer holds, which finish without waiting for anyone.
// 4. Writes that fit in one memory page are single system calls that a killed process finishes
//    or never starts; they bypass the journal.
#pragma once

#include "platform/mfc/afx.h"

#include <cstdint>
#include <vector>

struct StoreJournalOp {
    uint32_t first = 0;            // first block
    uint32_t count = 0;            // blocks
    const uint8_t* data = nullptr; // count * 256 bytes, or nullptr for zeros
};

class CStoreJournal {
public:
    static constexpr int kSlots = 32;
    static constexpr uint32_t kHeaderSize = 4096;
    static constexpr uint32_t kDataSize = 256 * 256;
    static constexpr uint32_t kSlotSize = kHeaderSize + kDataSize;
    static constexpr int kMaxOps = 4;

    CStoreJournal() = default;
    ~CStoreJournal();
    CStoreJournal(const CStoreJournal&) = delete;
    CStoreJournal& operator=(const CStoreJournal&) = delete;

    // Opens (creating) the journal of the record file at path; false when it cannot.
    bool Attach(const CString& recordPath);
    void Detach();
    bool IsAttached() const { return m_file != nullptr; }
    static CString PathFor(const CString& recordPath) { return recordPath + "-journal"; }

    // Whether a write of count blocks at first is one page and needs no journal.
    static bool IsAtomic(uint32_t first, uint32_t count);

    enum Result {
        kDone,       // all ops applied
        kNotWritten, // the entry could not be written: nothing was applied
        kPending,    // applying failed: the entry is committed and the next check replays it
    };
    // Writes ops through the journal into the record file (a handle of the store's table).
    Result Write(void* recordFile, const StoreJournalOp* ops, int count);

    // Replays the entries of dead writers into the record file; waits for live ones. Returns
    // the number of entries replayed (the caller's block indexes are stale when above 0), or -1
    // when an entry could not be replayed and marked done: nothing may be written then.
    int Recover(void* recordFile);

private:
    bool ClaimSlot(int& slot);
    void ReleaseSlot(int slot);
    bool SetDirectory(int slot, uint8_t value);
    static bool Apply(void* recordFile, const StoreJournalOp* ops, int count);
    bool ReplaySlot(void* recordFile, int slot);

    void* m_file = nullptr;
    std::vector<uint8_t> m_entry;
};
