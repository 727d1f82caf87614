// CCloudSyncState: the counters and lists of the synchronisation with the online data
// service, among them the storage figures behind the start-up's storage notice. Invariants:
// 1. One process-wide record, built on first use; construction leaves every figure 0 and
//    every list empty, its own table registry included (the reset clears "files" too).
// 2. The fill level is the highest of the three used/limit ratios in percent, a zero limit
//    counting 0, limited to 0..100; the figures are 64-bit so that no product overflows.
#pragma once

#include "cloud/sqltableregistry.h"
#include "core/date.h"
#include "core/datetime.h"
#include "core/mydwordarray.h"
#include "core/mystringarray.h"
#include "core/uniarray.h"

#include <cstdint>

using CTimeStamp = CDateTime;
using TimeStampArray = Uni::BasicClassArrayT<CTimeStamp>;

class CCloudSyncState {
public:
    CCloudSyncState();
    CCloudSyncState(const CCloudSyncState&) = delete;
    CCloudSyncState& operator=(const CCloudSyncState&) = delete;

    void Reset();
    int GetFillLevel() const;

    uint64_t m_limitA = 0;
    uint64_t m_limitB = 0;
    uint32_t m_maxCount = 0;
    CDate m_date;
    int m_counters[4] = {0, 0, 0, 0};
    CString m_text;
    uint64_t m_usedA = 0;
    uint64_t m_usedB = 0;
    uint32_t m_count = 0;
    CMyStringArray m_strings;
    CPtrArray m_pointers;
    CMyDWordArray m_dwordsA;
    CMyDWordArray m_dwordsB;
    TimeStampArray m_timeStamps;
    CSqlTableRegistry m_registry;
};

CCloudSyncState& GetCloudSyncState();
void CloudResetSyncState();
