#include "store/freerunmap.h"

#include <algorithm>
#include <iterator>

void CFreeRunMap::Clear() {
    m_runs.clear();
    for (auto& bucket : m_byLength) bucket.clear();
}

void CFreeRunMap::Add(uint32_t start, uint32_t length) {
    if (length == 0) return;
    m_runs.emplace(start, length);
    m_byLength[std::min(length, kBuckets - 1)].insert(start);
}

std::map<uint32_t, uint32_t>::iterator CFreeRunMap::Remove(std::map<uint32_t, uint32_t>::iterator it) {
    m_byLength[std::min(it->second, kBuckets - 1)].erase(it->first);
    return m_runs.erase(it);
}

void CFreeRunMap::SetRange(uint32_t first, uint32_t count, bool free) {
    if (first == 0) { // the header block is never free
        if (count <= 1) return;
        ++first, --count;
    }
    if (count == 0) return;
    uint64_t end = uint64_t(first) + count;
    uint64_t lo = first, hi = end;
    auto it = m_runs.upper_bound(first);
    if (it != m_runs.begin()) {
        auto before = std::prev(it);
        if (uint64_t(before->first) + before->second >= first) it = before;
    }
    // Every run that overlaps or touches the range merges with it (free) or is cut by it (used).
    while (it != m_runs.end() && it->first <= end) {
        lo = std::min<uint64_t>(lo, it->first);
        hi = std::max<uint64_t>(hi, uint64_t(it->first) + it->second);
        it = Remove(it);
    }
    if (free) {
        Add(uint32_t(lo), uint32_t(hi - lo));
    } else {
        if (lo < first) Add(uint32_t(lo), uint32_t(first - lo));
        if (hi > end) Add(uint32_t(end), uint32_t(hi - end));
    }
}

int64_t CFreeRunMap::FindFirst(uint32_t n, uint32_t limit, uint32_t from) const {
    if (n == 0) n = 1;
    int64_t best = -1;
    for (uint32_t len = std::min(n, kBuckets - 1); len < kBuckets; ++len) {
        const auto& bucket = m_byLength[len];
        auto first = bucket.lower_bound(from);
        if (first == bucket.end()) continue;
        uint32_t start = *first;
        if (len == kBuckets - 1 && n > len) { // long runs share a bucket: look for one long enough
            start = UINT32_MAX;
            for (auto it = first; it != bucket.end(); ++it)
                if (m_runs.at(*it) >= n) {
                    start = *it;
                    break;
                }
            if (start == UINT32_MAX) continue;
        }
        if (best < 0 || start < best) best = start;
    }
    // Runs later than the first fit end later too, so only the first one can fit the limit.
    if (best >= 0 && uint64_t(best) + n > limit) return -1;
    return best;
}

uint32_t CFreeRunMap::RunLength(uint32_t start) const {
    auto it = m_runs.find(start);
    return it == m_runs.end() ? 0 : it->second;
}
