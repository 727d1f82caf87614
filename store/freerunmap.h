// CFreeRunMap: the free blocks of a block record file as maximal runs, so that the first run
// that can take a record is found without walking the file. Invariants:
// 1. The runs are maximal, disjoint and sorted; block 0 (the header) never belongs to one.
// 2. Each run's start is also kept in the bucket of its length (lengths of 255 and more share
//    bucket 255), so the first run of at least n blocks is the smallest start among the buckets
//    n to 255: a few set lookups, whatever the size of the file.
// 3. The structure grows with the number of free runs, never with the number of records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>

class CFreeRunMap {
public:
    void Clear();
    // Marks blocks [first, first + count) free or used (ranges may span several runs).
    void SetRange(uint32_t first, uint32_t count, bool free);
    // The start of the first run of at least n free blocks that starts at or after from and ends
    // before limit (exclusive), or -1 when there is none.
    int64_t FindFirst(uint32_t n, uint32_t limit, uint32_t from = 0) const;
    // The length of the run that starts at start (0: no run starts there).
    uint32_t RunLength(uint32_t start) const;
    size_t RunCount() const { return m_runs.size(); }

private:
    static constexpr uint32_t kBuckets = 256;
    void Add(uint32_t start, uint32_t length);
    std::map<uint32_t, uint32_t>::iterator Remove(std::map<uint32_t, uint32_t>::iterator it);

    std::map<uint32_t, uint32_t> m_runs; // start -> length
    std::set<uint32_t> m_byLength[kBuckets];
};
