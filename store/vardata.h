// CVarData: the base of every record that lives in a block record file. Invariants:
// 1. A record is stored once it has an object id, a first block and a block count; Clear makes
//    it new again (and ends an iteration that is still running).
// 2. An iteration holds one open of its store and the read-ahead buffer from its first GetNext
//    until it ends; a record that is cleared or destroyed ends its iteration and gives both back.
// 3. GetNext and LoadAt set the object id, first block and block count before the fields load,
//    so a record's own load code always sees its own id. Both decode into a record cleared to
//    its new values, so a cut-short payload loads the same whichever way it is read.
// 4. GetNext hands out only whole records (every block checked), each id once per pass, and every
//    record that was in the file through the pass: when records moved during the pass, it walks
//    the file again for the ones it has not handed out, and when they moved during every one of
//    kMaxRescans walks, the last walk holds them still (CVarBase::HoldRecordsStill) while it notes
//    where the records lie that it has not handed out (id and first block, no payload), within one
//    call. It lets go before it hands them out: each is loaded at its block, or by its id when
//    another copy moved it since (CVarBase::LoadLeftRecord); one deleted since is not handed out.
//    So a pass holds no lock of the file while its caller is between two records, only its open.
// 5. A companion (ShareWalk) reads along: each record of its type that the pass walks over is
//    loaded into it by the same rules (whole, each id once per pass) and its Walked is called,
//    so one walk of the file serves two readers. It stays until ShareWalk(nullptr).
#pragma once

#include "store/recordidset.h"
#include "store/vararchive.h"

#include <cstdint>
#include <memory>
#include <vector>

class CVarBase;

class CVarData {
public:
    static constexpr int kReadAheadBlocks = 1024;
    // Walks of one pass after records moved during it, the last of them with records held still.
    static constexpr int kMaxRescans = 16;

    explicit CVarData(int typeCode = 0) : m_type(typeCode) {}
    virtual ~CVarData();
    CVarData(const CVarData&) = delete;
    CVarData& operator=(const CVarData&) = delete;

    virtual void Clear();
    virtual void Serialize(CVarArchive& ar);
    virtual CVarBase* GetStore();

    // The next record of this record's type in block order; false at the end.
    BOOL GetNext();
    // Lets `companion` (a record of another type in the same store, or nullptr for none) read
    // along with this record's passes (invariant 5).
    void ShareWalk(CVarData* companion) { m_companion = companion; }
    // Called on a companion for each of its records a pass walked over, with the record loaded.
    virtual void Walked() {}
    // The blocks of the file a running pass walks: a bound of the records it hands out (each
    // takes one block at least), 0 outside a pass.
    int GetPassBlockCount() const { return m_iterStore ? m_iterBlockCount : 0; }
    // Whether the last pass walked the file to its end (false when a read failed on the way or
    // the pass was left early): only then has it handed out every record.
    bool WalkedToTheEnd() const { return m_walkedToTheEnd; }
    void EndIteration();
    void ReleaseStore();
    // Copies the payload of source into this record (ids and position stay).
    void CopyFrom(CVarData& source);
    // Gives every field its new-record value (Clear) while an iteration keeps running.
    void ClearPayload();

    // Read-ahead window of an iteration.
    std::unique_ptr<uint8_t[]> m_readAhead;
    int m_iterBlockCount = 0;
    int m_windowStart = 0;
    int m_windowCount = 0;
    int m_iterPos = 0;
    CVarBase* m_iterStore = nullptr;
    RecordIdSet m_passIds;    // ids handed out in this pass
    uint32_t m_passMoves = 0; // the store's move count when the walk began
    int m_rescans = 0;
    bool m_stillPass = false;        // this pass holds the records still (its last walk)
    // What the last walk left to hand out, in block order, and the next of them.
    struct Left {
        int block;
        uint32_t id;
        bool own; // else the companion's
    };
    std::vector<Left> m_left;
    size_t m_leftAt = 0;
    CVarData* m_companion = nullptr; // reads along with this record's passes
    bool m_walkedToTheEnd = false;
    bool m_readFailed = false; // a read of the running pass failed: it ends short

    int m_type;
    int m_firstBlock = 0;
    int m_changeStamp = 0;
    int m_blockCount = 0;
    int m_used = 0;
    int m_headerHeld = 0;
    uint32_t m_id = 0;
    // Set when the record was read whole (or written) by its store; only such a record is saved.
    int m_readWhole = 0;

private:
    BOOL StartIteration();
    // The next block position after the used block b at pos when b starts no record of this type.
    static int SkipBlock(int pos, const uint8_t* b);
    void RepairIfDamaged(int pos, uint8_t* b);
    bool Rescan();
    // Walks on to the next record of this type (the last walk only notes them); false at the end.
    bool Walk();
    // Hands out the next record the last walk left; false when none is left.
    bool HandOutLeft();
    // Loads the whole record of `count` blocks at pos (its blocks in the read-ahead window).
    void LoadWalked(const uint8_t* blocks, int count, int pos, uint32_t id);
};
