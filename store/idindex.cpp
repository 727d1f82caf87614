/*
 * Inserts ids into the probing table and doubles it when needed; the new size changes the home
 * slots, so Grow inserts each entry again.
 */
#include "store/idindex.h"

void IdIndex::Clear() {
    m_slots.clear();
    m_count = 0;
    m_shift = 32;
}

void IdIndex::Insert(uint32_t id, int position) {
    if (position < 0) return;
    // Growing first keeps free slots in the table, without which probing might not end. With 16
    // slots the ninth id triggers it: 18 > 16.
    if ((m_count + 1) * 2 > m_slots.size()) Grow();
    for (size_t i = Home(id);; i = (i + 1) & (m_slots.size() - 1)) {
        Slot& slot = m_slots[i];
        if (slot.position < 0) {
            slot = Slot{id, position};
            ++m_count;
            return;
        }
        if (slot.id == id) return; // the first position stays (invariant 1)
    }
}

void IdIndex::Grow() {
    const std::vector<Slot> old = std::move(m_slots);
    const size_t size = old.empty() ? 16 : old.size() * 2;
    m_slots.assign(size, Slot{0, -1});
    m_shift = 32;
    // Leaves 32 minus log2(size): 16 slots give 28, so Home uses the top four hash bits.
    for (size_t s = size; s > 1; s >>= 1) --m_shift;
    m_count = 0;
    for (const Slot& slot : old)
        if (slot.position >= 0) Insert(slot.id, slot.position);
}
