// Brings a pass into its last walk (vardata.h, invariant 4) the way copies that keep moving records
// would: when each walk before the last has ended, another store object of the same file (another
// copy, as far as the locks go) grows one record, so that the pass walks the file again; at the
// end of the walk before the last it also adds records, which the last walk finds left to hand
// out. In force while it lives (the process's file table).
#pragma once

#include "storetest.h"

#include <vector>

class MovesAtEveryWalksEnd {
public:
    // grown: a record of type 21 that the walks' ends grow; types: one added record of each.
    MovesAtEveryWalksEnd(const std::string& path, const CVarData& pass, uint32_t grown,
                         std::vector<int> types)
        : m_mover(path.c_str()), m_pass(pass), m_grown(grown), m_types(std::move(types)) {
        m_os = DefaultStoreOs();
        m_os.lock = Lock;
        s_active = this;
        SetStoreOs(&m_os);
    }
    ~MovesAtEveryWalksEnd() {
        SetStoreOs(nullptr);
        s_active = nullptr;
    }
    MovesAtEveryWalksEnd(const MovesAtEveryWalksEnd&) = delete;
    MovesAtEveryWalksEnd& operator=(const MovesAtEveryWalksEnd&) = delete;

    int Moves() const { return m_moves; }
    // The records added for the last walk (of the types given, in that order).
    const std::vector<uint32_t>& Added() const { return m_added; }
    // The other copy's store object, for the test's own changes.
    CVarBase& Mover() { return m_mover; }

private:
    // A pass reads the header's move count when a walk has ended (CVarBase::GetMoveCount).
    static bool Lock(void* file, uint64_t position, uint64_t count) {
        if (s_active && position == 0 && count == CVarBase::kBlock) s_active->AtHeaderRead();
        return DefaultStoreOs().lock(file, position, count);
    }
    void AtHeaderRead() {
        const CVarData& p = m_pass;
        const bool walkEnded = p.m_iterStore && p.m_iterBlockCount > 0 && p.m_iterPos >= p.m_iterBlockCount;
        if (m_busy || !walkEnded || p.m_rescans >= CVarData::kMaxRescans || p.m_rescans == m_movedAfter)
            return;
        m_busy = true;
        m_movedAfter = p.m_rescans;
        TestRecord r(&m_mover);
        if (m_mover.LoadById(r, m_grown)) {
            r.m_text += CString('g', CVarBase::kBlock); // one block more: it moves
            m_moves += m_mover.Save(r) ? 1 : 0;
        }
        for (int type : p.m_rescans == CVarData::kMaxRescans - 1 ? m_types : std::vector<int>()) {
            TestRecord added(&m_mover, type);
            added.m_text = "added";
            if (m_mover.Insert(added, TRUE)) m_added.push_back(added.m_id);
        }
        m_busy = false;
    }

    static inline MovesAtEveryWalksEnd* s_active = nullptr;
    StoreOs m_os;
    CVarBase m_mover;
    const CVarData& m_pass;
    uint32_t m_grown;
    std::vector<int> m_types;
    std::vector<uint32_t> m_added;
    int m_moves = 0;
    int m_movedAfter = -1;
    bool m_busy = false;
};
