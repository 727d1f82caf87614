/*
 * Keeps the synchronisation's figures in one shared record and turns them into a fill level. A
 * reset empties the used figures and the lists but leaves the limits standing.
 */
#include "cloud/cloudsyncstate.h"

#include <algorithm>

CCloudSyncState::CCloudSyncState() {
    Reset();
}

void CCloudSyncState::Reset() {
    m_count = 0;
    m_usedA = 0;
    m_usedB = 0;
    m_strings.RemoveAll();
    m_pointers.RemoveAll();
    m_timeStamps.RemoveAll();
    m_registry.Clear();
}

int CCloudSyncState::GetFillLevel() const {
    auto percent = [](uint64_t used, uint64_t limit) -> uint64_t {
        if (!limit) return 0;
        if (used >= limit) return 100;
        // used < limit here; a quotient keeps used * 100 from overflowing on huge figures.
        return used > UINT64_MAX / 100 ? used / (limit / 100 ? limit / 100 : 1) : used * 100 / limit;
    };
    // With 50 of 200, 3 of 4 and no count limit the three figures are 25, 75 and 0, so the level
    // is 75.
    uint64_t level =
        std::max({percent(m_usedA, m_limitA), percent(m_usedB, m_limitB), percent(m_count, m_maxCount)});
    return int(std::min<uint64_t>(level, 100));
}

CCloudSyncState& GetCloudSyncState() {
    static CCloudSyncState state;
    return state;
}

void CloudResetSyncState() {
    GetCloudSyncState().Reset();
}
