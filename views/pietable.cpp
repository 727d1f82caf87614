/*
 * Collects amounts by key in a vector, with a hash map from key to place, and brings the highest
 * ranking sums to the front. Callers fill the table with Preset and Add, call SelectTop, then read
 * the first entries and RestSum.
 */
#include "views/pietable.h"

#include <algorithm>
#include <utility>

void CPieTable::Clear() {
    m_entries.clear();
    m_index.clear();
    m_indexStale = false;
}

void CPieTable::Reserve(int count) {
    m_entries.reserve(size_t(std::max(count, 0)));
    m_index.reserve(size_t(std::max(count, 0)));
}

void CPieTable::RebuildIndex() {
    m_index.clear();
    for (int i = 0; i < GetCount(); ++i) m_index.emplace(m_entries[size_t(i)].key, i);
    m_indexStale = false;
}

void CPieTable::Preset(int64_t key) {
    if (m_indexStale) RebuildIndex();
    // A known key is not inserted again, so a second Preset neither appends an entry nor resets
    // its sum.
    if (m_index.emplace(key, GetCount()).second) m_entries.push_back(Entry{key, 0});
}

void CPieTable::Add(int64_t key, int64_t amount) {
    if (m_indexStale) RebuildIndex();
    const auto found = m_index.emplace(key, GetCount());
    if (found.second)
        m_entries.push_back(Entry{key, amount});
    else
        m_entries[size_t(found.first->second)].sum += amount;
}

bool CPieTable::RanksBefore(int64_t a, int64_t b) {
    // The sums 5, -9, 0 and 8 rank as 8, 5, -9, 0.
    auto rank = [](int64_t sum) { return sum > 0 ? 0 : sum < 0 ? 1 : 2; };
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    return a > 0 ? a > b : a < b; // the larger amount first, a credit as a debit
}

void CPieTable::SelectTop(int shown) {
    const int n = GetCount();
    // n - 1 passes settle all n places; an empty table gives -1, so no pass runs and the map stays
    // valid.
    const int passes = std::min(shown, n - 1);
    for (int p = 0; p < passes; ++p)
        for (int q = p + 1; q < n; ++q)
            if (RanksBefore(m_entries[size_t(q)].sum, m_entries[size_t(p)].sum))
                std::swap(m_entries[size_t(p)], m_entries[size_t(q)]);
    // The map names the old places until the next Preset or Add renews it.
    m_indexStale = passes > 0;
}

int64_t CPieTable::RestSum(int shown) const {
    int64_t rest = 0;
    for (int i = shown; i < GetCount(); ++i) rest += m_entries[size_t(i)].sum;
    return rest;
}
