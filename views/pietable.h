// CPieTable: the (key, sum) table behind a pie of the statistics page. Invariants:
// 1. Entries stand in the order their keys first appeared (preset keys first); a hash map
//    finds a key's entry, so adding an amount costs the same for 20,000 keys as for 10.
// 2. Sums are 64-bit.
// 3. SelectTop(n) leaves in the first n places exactly what n passes of the selection sort
//    leave there: for each place p, every later entry that ranks before the entry now at p
//    (RanksBefore) is swapped into p, in the order of the later places. Sums above 0 rank
//    first, the larger before the smaller; then sums below 0 (credits), the larger amount
//    first; sums of 0 last, so that a sum the pie never shows never takes a place from one it
//    shows (a company's credit note stands under its own name, not in the rest). Only n
//    passes run, each one walk over the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CPieTable {
public:
    struct Entry {
        int64_t key = 0;
        int64_t sum = 0;
    };

    void Clear();
    void Reserve(int count);
    // Appends the key with the sum 0 unless it is there.
    void Preset(int64_t key);
    // Adds `amount` to the key's sum, appending the key when it is new.
    void Add(int64_t key, int64_t amount);
    int GetCount() const { return int(m_entries.size()); }
    const Entry& GetAt(int index) const { return m_entries[size_t(index)]; }
    // Orders the largest `shown` sums to the front (invariant 3).
    void SelectTop(int shown);
    // Whether sum a ranks before sum b (invariant 3).
    static bool RanksBefore(int64_t a, int64_t b);
    // The total of the sums from place `shown` on (0 when there are not more than `shown`).
    int64_t RestSum(int shown) const;

private:
    void RebuildIndex();
    std::vector<Entry> m_entries;
    bool m_indexStale = false;
    std::unordered_map<int64_t, int> m_index;
};
