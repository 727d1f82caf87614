#include "store/vardata.h"

#include "store/varbase.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
} // namespace

CVarData::~CVarData() {
    EndIteration();
    if (m_headerHeld) ReleaseStore();
}

void CVarData::Clear() {
    EndIteration();
    m_firstBlock = m_changeStamp = m_blockCount = m_used = m_headerHeld = m_readWhole = 0;
    m_id = 0;
}

void CVarData::ClearPayload() {
    // Clear ends an iteration: the running one is set aside meanwhile.
    std::unique_ptr<uint8_t[]> readAhead = std::move(m_readAhead);
    CVarBase* store = m_iterStore;
    RecordIdSet ids = std::move(m_passIds);
    std::vector<Left> left = std::move(m_left);
    const size_t leftAt = m_leftAt;
    int blocks = m_iterBlockCount, start = m_windowStart, window = m_windowCount, pos = m_iterPos;
    int rescans = m_rescans;
    uint32_t moves = m_passMoves;
    const bool still = m_stillPass;
    m_iterStore = nullptr, m_stillPass = false;
    Clear();
    m_readAhead = std::move(readAhead);
    m_iterStore = store;
    m_passIds = std::move(ids);
    m_left = std::move(left);
    m_leftAt = leftAt;
    m_iterBlockCount = blocks, m_windowStart = start, m_windowCount = window, m_iterPos = pos;
    m_rescans = rescans, m_passMoves = moves, m_stillPass = still;
}

void CVarData::Serialize(CVarArchive& ar) {
    CVarBase* store = GetStore();
    if (store && store->m_changeStampFlag) ar.SerializeInt(m_changeStamp);
}

CVarBase* CVarData::GetStore() {
    return &GetMainStore();
}

void CVarData::EndIteration() {
    if (m_iterStore && m_stillPass) m_iterStore->LetRecordsMove();
    m_stillPass = false;
    if (m_iterStore) m_iterStore->Close();
    m_iterStore = nullptr;
    m_readAhead.reset();
    m_iterBlockCount = m_windowStart = m_windowCount = m_iterPos = m_rescans = 0;
    m_passIds.Clear();
    m_passMoves = 0;
    std::vector<Left>().swap(m_left);
    m_leftAt = 0;
}

void CVarData::ReleaseStore() {
    m_headerHeld = 0;
    CVarBase* store = GetStore();
    if (!store) return;
    uint8_t header[CVarBase::kBlock];
    std::memset(header, 0, sizeof header);
    store->ReleaseHeader(header, FALSE);
    store->Close();
}

void CVarData::CopyFrom(CVarData& source) {
    CVarArchive ar(1);
    source.Serialize(ar);
    ar.RewindForLoad();
    Serialize(ar);
}

BOOL CVarData::StartIteration() {
    m_walkedToTheEnd = m_readFailed = false;
    m_iterPos = 1;
    m_readAhead.reset(new (std::nothrow) uint8_t[size_t(kReadAheadBlocks) * CVarBase::kBlock]);
    CVarBase* store = GetStore();
    if (!m_readAhead || !store || !store->Open()) {
        m_readAhead.reset();
        return FALSE;
    }
    m_iterStore = store;
    // An unresolved journal entry is replayed before the length is taken.
    store->CheckJournal();
    m_passMoves = store->GetMoveCount();
    m_iterBlockCount = store->GetWalkBlockCount();
    m_windowStart = m_windowCount = 0;
    m_passIds.Clear();
    if (m_companion) m_companion->m_passIds.Clear();
    m_rescans = 0;
    return TRUE;
}

int CVarData::SkipBlock(int pos, const uint8_t* b) {
    // A window read after a change may begin inside a record: skip to that record's end.
    int used = b[0], index = b[1], count = b[2];
    if (!used) return pos + 1;
    return pos + (index < count ? count - index : 1);
}

void CVarData::RepairIfDamaged(int pos, uint8_t* b) {
    if (!(b[0] > 1 && Get32(b + 4) > 100000000 && b[2] > 1 && b[1] > 1 && pos + 1 < m_iterBlockCount)) return;
    uint8_t next[CVarBase::kBlock];
    if (m_iterStore->ReadBlocks(pos + 1, 1, next) &&
        (Get32(next + 4) != Get32(b + 4) || next[2] != b[2] || next[1] != uint8_t(b[1] + 1))) {
        m_iterStore->RepairDamagedBlock(pos, b);
        std::memset(b, 0, CVarBase::kBlock); // a free block from here on, at least in memory
    }
}

// Records that moved during the pass may have jumped behind the position: when the store's move
// count changed, the file is walked again for the records not handed out yet.
bool CVarData::Rescan() {
    if (m_stillPass) return false; // nothing moved meanwhile
    uint32_t moves = m_iterStore->GetMoveCount();
    if (moves == m_passMoves) return false;
    // Records that keep moving past every walk are held still for the last one (invariant 4).
    if (m_rescans + 1 >= kMaxRescans && m_iterStore->HoldRecordsStill()) {
        m_stillPass = true;
        moves = m_iterStore->GetMoveCount();
    } else if (m_rescans >= kMaxRescans) {
        return false; // the header could not be had: as far as the walks got
    }
    m_passMoves = moves;
    ++m_rescans;
    m_iterPos = 1;
    m_iterBlockCount = m_iterStore->GetWalkBlockCount();
    m_windowStart = m_windowCount = 0;
    return true;
}

void CVarData::LoadWalked(const uint8_t* blocks, int count, int pos, uint32_t id) {
    CVarArchive ar(0);
    ar.JoinBlocksInPlace(blocks, count); // the read-ahead window stays until the load ends
    ClearPayload();
    m_used = blocks[0];
    m_id = id;
    m_blockCount = blocks[2];
    m_firstBlock = pos;
    m_readWhole = count <= CVarBase::kMaxStoredBlocks;
    Serialize(ar);
}

bool CVarData::Walk() {
    CVarBase* store = m_iterStore;
    const int alongType = m_companion ? uint8_t(m_companion->m_type) : -1;
    do {
        while (m_iterPos < m_iterBlockCount) {
            int pos = m_iterPos;
            if (pos < m_windowStart || pos >= m_windowStart + m_windowCount)
                if (!store->LoadWindow(*this, pos)) {
                    m_readFailed = true;
                    return false;
                }
            uint8_t* b = m_readAhead.get() + size_t(pos - m_windowStart) * CVarBase::kBlock;
            RepairIfDamaged(pos, b);
            const bool own = b[3] == uint8_t(m_type);
            if (!b[0] || (!own && b[3] != alongType)) {
                m_iterPos = SkipBlock(pos, b);
                continue;
            }
            int count = std::max<int>(b[2], 1);
            const uint8_t* blocks = store->GetCachedBlocks(*this, pos, count);
            // A torn record (or a window that began inside one) is no record: one block on.
            if (!blocks || !CVarBase::IsWholeRecord(blocks, count)) {
                m_iterPos = pos + 1;
                continue;
            }
            m_iterPos = pos + count;
            uint32_t id = Get32(blocks + 4);
            CVarData& reader = own ? *this : *m_companion;
            if (!reader.m_passIds.Insert(id)) continue; // handed out before it moved
            if (m_stillPass) { // handed out once the header is let go of (invariant 4)
                m_left.push_back({pos, id, own});
                continue;
            }
            reader.LoadWalked(blocks, count, pos, id);
            if (own) return true;
            m_companion->Walked();
        }
    } while (Rescan());
    return false;
}

bool CVarData::HandOutLeft() {
    while (m_leftAt < m_left.size()) {
        const Left left = m_left[m_leftAt++];
        CVarData* reader = left.own ? this : m_companion;
        if (!reader) continue;
        switch (m_iterStore->LoadLeftRecord(*reader, left.block, left.id)) {
        case CVarBase::Found::kLoaded:
            if (left.own) return true;
            m_companion->Walked();
            break;
        case CVarBase::Found::kMissing: // deleted since the walk
            break;
        case CVarBase::Found::kFailed: // a read failed (reported by the store)
            m_readFailed = true;
            return false;
        }
    }
    return false;
}

BOOL CVarData::GetNext() {
    if (!m_iterStore && !StartIteration()) return FALSE;
    if (m_left.empty()) { // still walking: the last walk fills m_left within one call
        if (Walk()) return TRUE;
        if (m_stillPass) m_iterStore->LetRecordsMove();
        m_stillPass = false;
    }
    if (HandOutLeft()) return TRUE;
    m_walkedToTheEnd = !m_readFailed;
    EndIteration();
    return FALSE;
}
