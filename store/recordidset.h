// RecordIdSet: the object ids one pass over a record file has handed out. The store gives ids
// from a counter that starts at 1, so the ids of a file lie close together below its record
// count: those are bits in a map that grows with the highest of them, the rest (ids of a file
// whose counter was raised far) go into a hash set. Invariants:
// 1. Insert answers true exactly once for each id between two Clear calls, whatever its value.
// 2. The bit map never holds more than kMaxMappedIds bits; a larger id goes to the hash set.
// 3. An id is in exactly one of the two: in the map when it is below kMaxMappedIds, else in the
//    hash set.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

class RecordIdSet {
public:
    // 2^24 ids: a map of at most 2 MiB, for a file of up to some millions of records.
    static constexpr uint32_t kMaxMappedIds = 1u << 24;

    // True when the id was not in the set (it is now).
    bool Insert(uint32_t id);
    void Clear();

private:
    std::vector<uint64_t> m_bits;
    std::unordered_set<uint32_t> m_large;
};
