// IdIndex: a record id -> position index beside vectors kept in store order (the company
// caches). Invariants:
// 1. Insert keeps the first position given for an id, as a linear search from the first
//    entry finds it; Find gives -1 for an id never inserted.
// 2. Open addressing with linear probing in a power-of-two table that is at most half full,
//    the ids spread by a multiplicative hash; a slot with position -1 is free. There is no
//    removal: an owner that removes an entry clears the index and inserts again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class IdIndex {
public:
    void Clear();
    void Insert(uint32_t id, int position);
    int Find(uint32_t id) const {
        if (m_slots.empty()) return -1;
        for (size_t i = Home(id);; i = (i + 1) & (m_slots.size() - 1)) {
            const Slot& slot = m_slots[i];
            if (slot.position < 0) return -1;
            if (slot.id == id) return slot.position;
        }
    }

private:
    struct Slot {
        uint32_t id;
        int position;
    };
    size_t Home(uint32_t id) const { return size_t(uint32_t(id * 0x9E3779B1u) >> m_shift); }
    void Grow();

    std::vector<Slot> m_slots;
    size_t m_count = 0;
    int m_shift = 32;
};
