// CStoreJournal: the recovery journal beside a block record file ("<file>-journal"). A write that
// the system cannot make in one step (blocks across a memory page, or a moved record's new copy
// together with the release of its old blocks) is first written here whole, then applied, then
// marked done, so a process killed at any moment leaves every record as its old or its new
// version. The record file itself keeps its format; other copies see only finished records.
// Invariants:
// 1. Layout: page 0 is the directory: byte i is the state of slot i (0 free, 1 written, any
//    other value applied in the session of that tag, invariant 9), byte 64 the current session's
//    tag, bytes 65 and 128..191 lock bytes only (joining a session, the copies present), bytes 66
//    and 67 the count of clears (invariant 10), from 256 on 8 bytes a slot: the checksum of its
//    entry (written before its state: a state that reached the disk after a power cut never
//    pairs with an older entry left whole in the slot; 0 for a slot of an older journal), and
//    from 1024 on 32 bytes a slot: the first block and count of each of its entry's ops. Slot i
//    lies at 4096 + i * kSlotSize: a header (magic, op count, data length, flags, checksum, the
//    record file's id, the ops) and the data of all ops. An entry counts only with its state
//    set and its checksum right.
// 2. A writer holds a lock on its directory byte from before the entry is written until its
//    byte is back at 0 or applied, and takes no further lock of the record file meanwhile, so it
//    always finishes. A slot written (1) whose lock is free belongs to a dead writer, or to a
//    write that could not be finished: either way it is unresolved.
// 3. Every process checks the directory right after each lock it takes on the record file and
//    replays an unresolved entry (idempotent: the same bytes again) before it reads or writes:
//    one written, or one applied in an earlier session. A live writer's entry (its slot lock
//    held) is not waited for: it names only blocks whose locks that writer holds, so never the
//    range just locked. Entries applied in the current session are not replayed (invariant 9).
//    While an entry cannot be replayed, the check fails, and with it every later read and write.
// 4. An entry is replayed only into the file it was written against, and into that file after any
//    power cut. The journal belongs to one life of its record file: the program never puts another
//    file under the record file's name while its journal stays (a restore or a take-over moves an
//    empty journal in with the file it puts in place, in the same list of moves, and the old
//    journal goes with the old file into the automatic backup, restorestage.h invariant 11; a store
//    that deletes its file deletes the journal first). The header's id alone could not tell them
//    apart: a backup of the same book carries the id, and its blocks may hold just what a power cut
//    can leave of the live file (records deleted since, in their older versions). Within that life,
//    the record file's id must be the entry's; no block lies at block 0 or more than kGrowthBlocks
//    + 255 blocks past the end of the data the file holds (its length, less the holes at its end),
//    nor past what the record file's header vouches for or counts (CStoreFile::ReplayBlockLimit; a
//    transaction's entry: as many more as it carries). The
//    bound: a power cut may take the file's length back to its last sync, and with it every block
//    written past it since; inserts into free blocks and at the end are not synced, and a move's
//    entry is synced but the file only at the next checkpoint, so only the store bounds that
//    growth: before an insert or a move makes the file end more than kGrowthBlocks past the
//    smaller of the end of its data and its header's count at the writer's own last such sync, the
//    writer syncs the file (varbase.h). A writer's last sync is no later than the file's, so every
//    block written since the file's last sync ends within kGrowthBlocks of the data and the count
//    it synced, and those a power cut leaves are no smaller (synced data stays data). The file's
//    length is no bound (a file stretched by hand holds nothing past its data, and would let a
//    crafted entry raise the count to billions of blocks), nor is the header's move count alone (a
//    crafted one near 2^32 vouches for a terabyte): the smaller of the two bounds holds.
//    Every page piece of every block range it names holds the bytes it held when the entry was
//    written (the entry keeps a 64-bit sum of each), the entry's own bytes, or what a power cut may
//    have left there of the writes since the record file's last sync: where the entry writes a new
//    version, any older content (the blocks may have held a record deleted since, or the record's
//    own older version); where a move releases its record's blocks, a version of that record or
//    zeros, never another record; where a transaction of free blocks is undone, its data or zeros.
//    The header's move count is no condition, since a power cut may leave it anywhere (a grow
//    writes the next count before its entry, a transaction's header write may be lost): only when
//    it lies outside the counts the unresolved entries wrote (or one below) must no record that the
//    entry writes lie whole elsewhere in the file (a newer or older copy put back holds it there).
//    Any other entry (another file, an older or newer copy of this one put back, a crafted journal)
//    is copied aside to "<file>-journal-aside", dropped and reported.
// 5. Durability: a durable entry (one that overwrites or releases a live record) is synced
//    before the blocks it protects are written, and the record file is synced before the entry
//    is marked done (at the next checkpoint, invariant 9). Entries that only fill free blocks
//    need no sync: after a power loss such a record is either whole or found torn and skipped by
//    every reader.
// 6. A write that failed before it touched anything but free blocks is undone (the blocks zeroed
//    again, the file cut back to its old length): the operation then did not happen at all.
// 7. Writes that fit in one memory page are single system calls that a killed process finishes
//    or never starts; they bypass the journal.
// 8. A transaction (the writes of many records as one) is one entry of any size: its slot holds
//    the entry's head, the ops, sums and data lie in the transaction area after the slots. Only
//    the holder of the record file's header writes one, and it replays every unresolved entry
//    first, so the area is never in use twice. It is durable when it overwrites or releases a
//    live block, and the record file is always synced before it is marked done: one sync of
//    each file at its end, whatever the number of records. A transaction that only fills free
//    blocks keeps no copy of its data: its entry (synced before the blocks are written) zeroes
//    them again, so a writer that dies before the entry is done leaves nothing of it; once the
//    record file is synced the entry is cleared, the clear synced too (an undoing entry that a
//    power cut brought back would take the transaction back), and the transaction is there whole.
// 9. A durable entry of one operation (a move, an overwrite across pages) is not followed by a
//    sync of the record file: once applied, its state becomes the tag of the current session
//    ("applied, the record file's sync outstanding") and its slot lock is given back. Such an
//    entry stays replayable until a checkpoint (the record file synced, then the state cleared)
//    finishes it and every other applied entry; any copy may do that. A checkpoint comes before
//    a write to blocks that an applied entry names (before its journal entry, or before a write
//    that bypasses the journal), so no applied entry is ever overwritten: replaying one is always
//    the same bytes again, whoever dies meanwhile and whatever is deleted later. A checkpoint
//    also comes when kKeepApplied entries are applied, when a writer finds every slot taken and
//    some of them by applied entries, and when a copy lets go of the file. A store puts no new
//    record into free blocks that applied entries name (NamesApplied; the file grows instead
//    until the next checkpoint), so its writes seldom need a checkpoint of their own. A
//    checkpoint that cannot lock an applied entry's slot (another copy's checkpoint holds it)
//    says that it did not clear it; a write over that entry's blocks waits until it is cleared.
//    A session lasts while any copy is present (holds a presence byte); the first copy of a new
//    one gives it a new tag, so that every entry applied before (whose writes a crash of the
//    system may have lost) is replayed by the next check, and entries of the current session
//    (whose writes every copy sees) are not. A copy that finds no presence byte free keeps no
//    applied entries: it syncs the record file at once, as before.
// 10. A synced entry's slot cleared without a sync of the journal (by a checkpoint, a transaction,
//    a replay) may come back after a power cut and be replayed over later writes to its blocks.
//    Every such clear is counted in the directory (byte 66; byte 67 holds the count as of the
//    journal's last sync), and a write that no synced entry precedes syncs the journal first
//    while the two differ, whichever copy cleared: so no entry whose blocks were written again
//    is ever unresolved on disk.
// 11. The record file's block count (its header's, varbase.h invariant 3) covers every block an
//    entry writes before the entry is cleared, so that the walk past the count never bounds what
//    the journal put there. A writer writes the raised count before its entry, and the sync of the
//    record file that comes before the clear (at once, or at the next checkpoint) takes it to the
//    disk. A replay raises the count over the blocks it writes (target.cover) before it applies
//    them, and syncs it with them before it clears the entry: after a power cut the header may be
//    older than the entries. A replay goes ahead only while its handle holds the header's lock
//    (its own, or taken by a try that never waits, mayReplay): a copy that holds the header would
//    write its older count back over the raised one; an entry that finds the header held is left
//    for the next check (Recovery::busy), and no slot of it is taken meanwhile.
#pragma once

#include "platform/mfc/afx.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

struct StoreJournalOp {
    uint32_t first = 0;            // first block
    uint32_t count = 0;            // blocks
    const uint8_t* data = nullptr; // count * 256 bytes, or nullptr for zeros
    uint32_t owner = 0;            // the record whose blocks these are (0: free blocks only)
    // What the record file holds there now (count * 256 bytes), when the caller has read it under
    // the locks it still holds; nullptr: the journal reads it.
    const uint8_t* now = nullptr;
};

// What the record file says about itself when an entry is checked against it.
struct StoreJournalTarget {
    uint64_t fileId = 0;     // the id in the record file's header
    uint64_t blockLimit = 0; // blocks an entry may reach (the file's plausible length, invariant 4)
    uint64_t length = 0;     // the file's length in bytes
    uint32_t moveCount = 0;  // the header's move count
    // Whether a whole copy of any of the records ids (sorted) lies in the file outside every block
    // the ops name (asked only of an entry that the move count cannot vouch for, invariant 4).
    std::function<bool(const std::vector<uint32_t>& ids, const StoreJournalOp* ops, int count)>
        wholeElsewhere;
    // Raises the header's block count to at least `end` blocks, written before a replay writes
    // them (invariant 11); false when the header could not be written.
    std::function<bool(uint64_t end)> cover;
};

class CStoreJournal {
public:
    static constexpr int kSlots = 32;
    static constexpr uint32_t kHeaderSize = 4096;
    static constexpr uint32_t kDataSize = 256 * 256;
    static constexpr uint32_t kSlotSize = kHeaderSize + kDataSize;
    static constexpr int kMaxOps = 4;
    static constexpr uint64_t kUnknownLength = UINT64_MAX;
    // Where a transaction's ops, sums and data lie (invariant 8).
    static constexpr uint64_t kTransactionAt = 4096 + uint64_t(kSlots) * kSlotSize;
    // The directory page (invariants 1 and 9).
    static constexpr uint64_t kSessionAt = 64;
    static constexpr uint64_t kSessionLockAt = 65;
    // Clears of synced entries made, and made as of the journal's last sync (invariant 10).
    static constexpr uint64_t kClearsAt = 66;
    static constexpr uint64_t kClearsSyncedAt = 67;
    static constexpr uint64_t kPresenceAt = 128;
    static constexpr int kPresenceBytes = 64;
    static constexpr uint64_t kEntrySumsAt = 256;
    static constexpr uint64_t kRangesAt = 1024;
    static constexpr uint32_t kRangeBytes = 32;
    // Applied entries after which the next entry of one operation makes a checkpoint first (each
    // checkpoint syncs the record file: the fewer, the cheaper a move; the slots left over serve
    // the writers of other copies meanwhile).
    static constexpr int kKeepApplied = 28;
    // How far a store's writers let the file grow past its length at their last sync of it (2 MB;
    // invariant 4): a sync per 2 MB of new records costs a bulk import next to nothing.
    static constexpr uint64_t kGrowthBlocks = 8192;
    // The most bytes of a transaction's ops, sums and data (one write of the journal).
    static constexpr uint64_t kMaxTransactionBytes = uint64_t(1) << 30;

    CStoreJournal() = default;
    ~CStoreJournal();
    CStoreJournal(const CStoreJournal&) = delete;
    CStoreJournal& operator=(const CStoreJournal&) = delete;

    // Opens (creating) the journal of the record file at path and joins the session of the copies
    // present (invariant 9); false when it cannot be opened.
    bool Attach(const CString& recordPath);
    void Detach();
    // Syncs the record file and clears every entry applied in this session (invariant 9); false
    // when the sync failed (the entries stay, replayable), or when another handle held the slot of
    // an applied entry and it is not cleared yet (busy set: that handle's checkpoint clears it,
    // wait and try again; ERROR_LOCK_VIOLATION). syncJournal: the cleared states are synced too.
    bool Checkpoint(void* recordFile, bool syncJournal, bool* busy = nullptr);
    // Before a write of count blocks at first that bypasses the journal: a checkpoint when an
    // applied entry names any of them (invariant 9); false when it failed (do not write then).
    bool Settle(void* recordFile, uint32_t first, uint32_t count);
    // Whether entries of this copy are left applied (it is present in a session).
    bool KeepsApplied() const { return m_tag >= 2; }
    // Whether any of count blocks from first is named by an entry applied in this session, as far
    // as this copy knows (the directory as it read it last, and its own entries since): a write
    // there makes a checkpoint first. end: where the first such range ends.
    bool NamesApplied(uint32_t first, uint32_t count, uint32_t* end) const;
    bool IsAttached() const { return m_file != nullptr; }
    static CString PathFor(const CString& recordPath) { return recordPath + "-journal"; }
    static CString AsidePathFor(const CString& recordPath) { return recordPath + "-journal-aside"; }

    // Whether a write of count blocks at first is one page and needs no journal.
    static bool IsAtomic(uint32_t first, uint32_t count);

    enum Result {
        kDone,        // all ops applied
        kNotWritten,  // nothing was applied (or what was applied was undone)
        kPending,     // applying failed: the entry stays unresolved and the next check replays it
        kUndoPending, // a transaction's undoing entry stays unresolved: the next check takes it back
    };
    struct Options {
        uint64_t fileId = 0;
        bool durable = false;   // synced before and after the blocks are written
        bool undoable = false;  // the first op fills free blocks only (see invariant 6)
        uint32_t moveCount = 0; // a move: the header's move count it wrote (0: no move)
        bool undo = false;      // a transaction of free blocks only: its entry zeroes them again
        // The record file's length, when the caller knows it under the locks it holds (nothing past
        // it is read, and no size is asked for).
        uint64_t fileLength = kUnknownLength;
    };
    // Writes ops through the journal into the record file (a handle of the store's table).
    Result Write(void* recordFile, const StoreJournalOp* ops, int count, const Options& options);

    // Writes ops (each of at most 255 blocks, in any number) through the journal as one
    // transaction (invariant 8); the record file is synced before it counts as done.
    Result WriteTransaction(void* recordFile, const StoreJournalOp* ops, int count, const Options& options);

    struct Recovery {
        int replayed = 0;    // entries replayed (the caller's block indexes are stale)
        int keptAside = 0;   // entries of another file, copied aside and dropped
        int keptPastEnd = 0; // entries of this file reaching farther past its end than a power
                             // cut can leave blocks (invariant 4), copied aside and dropped
        bool failed = false; // an entry could not be replayed: nothing may be read or written
        bool busy = false;   // an entry waits for the header's lock (invariant 11): check again
    };
    // Replays unresolved entries into the record file; a live writer's entry is left to it. describe is
    // asked for the record file's id and length only when an entry is found; mayReplay (when given)
    // before any slot of such an entry is taken: false, and nothing is replayed (busy).
    Recovery Recover(void* recordFile, const std::function<StoreJournalTarget()>& describe,
                     const std::function<bool()>& mayReplay = nullptr);

private:
    // Takes a free slot's lock (waiting up to kWaitLimitMs; a checkpoint when entries applied in
    // this session fill every slot).
    bool ClaimSlot(void* recordFile, int& slot);
    void ReleaseSlot(int slot);
    bool SetDirectory(int slot, uint8_t value);
    // Whether any of the slots still holds an entry applied in the session of tag (busy set then).
    bool StillApplied(const std::vector<int>& slots, uint8_t tag, bool* busy);
    // Whether the directory names checksum as the slot's entry (or names none).
    bool IsSlotEntry(int slot, uint64_t checksum) const;
    // Sets a slot free; durable: its entry was synced, and the clear is counted (invariant 10).
    bool ClearSlot(int slot, bool durable);
    bool NoteClears();
    static bool Apply(void* recordFile, const StoreJournalOp* ops, int count, int* failedOp);
    static bool Undo(void* recordFile, const StoreJournalOp& op, uint64_t oldLength);
    enum class Replay { kDone, kAside, kAsidePastEnd, kFailed };
    // Why an entry that is not the file's is kept aside: it names blocks beyond the file's reach
    // (kAsidePastEnd), or it is another file's (kAside).
    static Replay AsideFor(bool sameFile, const StoreJournalOp* ops, int count, uint64_t blockLimit);
    Replay ReplaySlot(void* recordFile, int slot, const StoreJournalTarget& target);
    Replay ReplayTransaction(void* recordFile, int slot, std::vector<uint8_t>& head, uint32_t got,
                             const StoreJournalTarget& target);
    Replay Finish(void* recordFile, int slot, const std::vector<uint8_t>& entry, bool own, Replay aside,
                  const StoreJournalOp* ops, int count, const StoreJournalTarget& target);
    static bool Fits(void* recordFile, const StoreJournalOp* ops, int count,
                     const StoreJournalTarget& target);
    static bool MayHold(const StoreJournalOp& op, const uint8_t* piece, uint32_t blocks);
    static bool WritesRecordFoundElsewhere(const StoreJournalOp* ops, int count,
                                           const StoreJournalTarget& target);
    bool MatchesFile(void* recordFile, uint32_t moves, const uint8_t* sums, const StoreJournalOp* ops,
                     int count, const StoreJournalTarget& target) const;
    bool JoinSession();
    bool SettleOps(void* recordFile, const StoreJournalOp* ops, int count, bool newEntry, bool syncedEntry);
    bool WriteRanges(int slot, const StoreJournalOp* ops, int count);
    // Writes into sums the 64-bit sum of every page piece of the ops as the file holds them (what
    // lies past knownLength, the file's length when the caller knows it, is zeros without a read).
    static bool SumPieces(void* recordFile, const StoreJournalOp* ops, int count, uint8_t* sums,
                          uint64_t knownLength);
    // Claims a slot, writes the entry (head at the slot, rest at restAt), applies the ops and
    // marks the entry done (invariants 2, 5, 6); the first freeOps ops fill free blocks only.
    // leaveApplied: the record file is not synced and the entry ends applied (invariant 9).
    Result Commit(void* recordFile, const StoreJournalOp* ops, int count, const Options& options,
                  bool syncFile, bool leaveApplied, int freeOps, const std::vector<uint8_t>& head,
                  uint64_t restAt, const std::vector<uint8_t>* rest);
    void KeepAside(const std::vector<uint8_t>& entry);

    void* m_file = nullptr;
    CString m_recordPath;
    std::vector<uint8_t> m_entry;
    uint8_t m_states[kSlots] = {}; // the slot states SettleOps read last (ClaimSlot's first guess)
    bool m_statesSeen = false;
    int m_clearsSeen = -1; // the clears counted but not synced when SettleOps read them (-1: none)
    uint8_t m_tag = 0;     // the session's tag while this copy is present in it
    std::vector<std::pair<uint32_t, uint32_t>> m_applied; // block ranges of applied entries (first, count)
    uint32_t m_movesLow = UINT32_MAX, m_movesHigh = 0;    // the move counts of the entries being replayed
};
