#include "store/recordidset.h"

#include <algorithm>

bool RecordIdSet::Insert(uint32_t id) {
    if (id >= kMaxMappedIds) return m_large.insert(id).second;
    const size_t word = id / 64;
    if (word >= m_bits.size()) {
        // Doubling keeps the growth of a pass over ascending ids to a few copies.
        const size_t words = std::min<size_t>(kMaxMappedIds / 64, std::max(word + 1, 2 * m_bits.size()));
        m_bits.resize(std::max<size_t>(words, 64));
    }
    const uint64_t bit = uint64_t(1) << (id % 64);
    if (m_bits[word] & bit) return false;
    m_bits[word] |= bit;
    return true;
}

void RecordIdSet::Clear() {
    // The memory goes back: a finished pass keeps nothing of the file's size.
    if (m_bits.capacity() != 0) std::vector<uint64_t>().swap(m_bits);
    if (!m_large.empty()) std::unordered_set<uint32_t>().swap(m_large);
}
