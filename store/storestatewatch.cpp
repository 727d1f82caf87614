/*
 * Remembers the main store's path, next id and block count, and compares them later to tell
 * whether the store has moved on. Each watch lists itself on construction. After a write of this
 * process, NoteOwnWrite takes one snapshot, so it must be called once the write is done, and each
 * taken watch follows it or is dropped.
 */
#include "store/storestatewatch.h"

#include "store/varbase.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<CStoreStateWatch*>& Watches() {
    // Built on first use, so static watches can register in any initialisation order, and the list
    // outlives them.
    static std::vector<CStoreStateWatch*> watches;
    return watches;
}

} // namespace

CStoreStateWatch::CStoreStateWatch() {
    Watches().push_back(this);
}

CStoreStateWatch::~CStoreStateWatch() {
    std::erase(Watches(), this);
}

CStoreStateWatch::State CStoreStateWatch::Current() {
    CVarBase& store = GetMainStore();
    State s;
    s.path = store.GetPath();
    s.nextId = store.GetNextId();
    s.blocks = store.GetBlockCount();
    return s;
}

void CStoreStateWatch::Take() {
    m_state = Current();
    m_taken = true;
}

bool CStoreStateWatch::InStep() const {
    return m_taken && m_state == Current();
}

void CStoreStateWatch::Follow(bool inserted, uint32_t id, const State& now) {
    if (!m_taken) return;
    const uint32_t expected = inserted ? id + 1 : m_state.nextId;
    // With 7 expected next, an insert of 7 must leave 8; a 9 means another copy inserted too, and
    // the watch is out until Take. The block count is not compared, since the own write may have
    // changed it.
    if ((inserted && m_state.nextId != id) || now.nextId != expected || now.path != m_state.path) {
        m_taken = false;
        return;
    }
    m_state = now;
}

void CStoreStateWatch::NoteOwnWrite(bool inserted, uint32_t id) {
    std::vector<CStoreStateWatch*>& watches = Watches();
    if (std::none_of(watches.begin(), watches.end(), [](const CStoreStateWatch* w) { return w->m_taken; }))
        return;
    const State now = Current();
    for (CStoreStateWatch* watch : watches) watch->Follow(inserted, id, now);
}
