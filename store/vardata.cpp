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
    m_firstBlock = m_changeStamp = m_blockCount = m_used = m_headerHeld = 0;
    m_id = 0;
}

void CVarData::Serialize(CVarArchive& ar) {
    CVarBase* store = GetStore();
    if (store && store->m_changeStampFlag) ar.SerializeInt(m_changeStamp);
}

CVarBase* CVarData::GetStore() {
    return &GetMainStore();
}

void CVarData::EndIteration() {
    if (m_iterStore) m_iterStore->Close();
    m_iterStore = nullptr;
    m_readAhead.reset();
    m_iterBlockCount = m_windowStart = m_windowCount = m_iterPos = 0;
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

BOOL CVarData::GetNext() {
    if (!m_iterStore) {
        m_iterPos = 1;
        m_readAhead.reset(new (std::nothrow) uint8_t[size_t(kReadAheadBlocks) * CVarBase::kBlock]);
        CVarBase* store = GetStore();
        if (!m_readAhead || !store || !store->Open()) {
            m_readAhead.reset();
            return FALSE;
        }
        m_iterStore = store;
        // A dead writer's journal entry is replayed before the length is taken.
        store->CheckJournal();
        m_iterBlockCount = store->GetBlockCount();
        m_windowStart = m_windowCount = 0;
    }
    CVarBase* store = m_iterStore;
    while (m_iterPos < m_iterBlockCount) {
        int pos = m_iterPos;
        if (pos < m_windowStart || pos >= m_windowStart + m_windowCount)
            if (!store->LoadWindow(*this, pos)) break;
        uint8_t* b = m_readAhead.get() + size_t(pos - m_windowStart) * CVarBase::kBlock;
        if (b[0] > 1 && Get32(b + 4) > 100000000 && b[2] > 1 && b[1] > 1 && pos + 1 < m_iterBlockCount) {
            uint8_t next[CVarBase::kBlock];
            if (store->ReadBlocks(pos + 1, 1, next) &&
                (Get32(next + 4) != Get32(b + 4) || next[2] != b[2] || next[1] != uint8_t(b[1] + 1))) {
                store->RepairDamagedBlock(pos, b);
                std::memset(b, 0, CVarBase::kBlock); // a free block from here on, at least in memory
            }
        }
        int used = b[0], count = b[2], type = b[3];
        uint32_t id = Get32(b + 4);
        if (type != uint8_t(m_type) || !used) {
            m_iterPos += used ? std::max(count, 1) : 1;
            continue;
        }
        const uint8_t* blocks = store->GetCachedBlocks(*this, pos, count);
        if (!blocks) break;
        CVarArchive ar(0);
        ar.JoinBlocks(blocks, count);
        m_used = used;
        m_id = id;
        m_blockCount = count;
        m_firstBlock = pos;
        Serialize(ar);
        m_iterPos = pos + std::max(count, 1);
        return TRUE;
    }
    EndIteration();
    return FALSE;
}
