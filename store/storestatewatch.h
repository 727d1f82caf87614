// CStoreStateWatch: whether the main store is still as this process last saw it, for what the
// process keeps of the store in memory (the invoice-number index, the company caches), so that
// the copy need not be read again. Invariants:
// 1. A watch is in step when it was taken and the store's path, next object id and block count
//    are those it remembers. An insert or a grown record of another program copy puts it out of
//    step; a record another copy rewrote in place does not (the store counts no such writes).
// 2. NoteOwnWrite follows every watch over a write of this process: an insert moves a watch
//    along only when it took exactly the id the watch expected next, any other write only when
//    it took no id, so a write of another copy in between is never skipped.
// 3. Watches are statics of the user-interface thread's caches; the list of them is touched on
//    that thread only.
#pragma once

#include "platform/mfc/cstring.h"

#include <cstdint>

class CStoreStateWatch {
public:
    CStoreStateWatch();
    ~CStoreStateWatch();
    CStoreStateWatch(const CStoreStateWatch&) = delete;
    CStoreStateWatch& operator=(const CStoreStateWatch&) = delete;

    // In step with the store as it is now (before a pass that reads it).
    void Take();
    void Drop() { m_taken = false; }
    bool InStep() const;

    // A record this process inserted (with `id`) or saved; every watch follows (invariant 2).
    static void NoteOwnWrite(bool inserted, uint32_t id);

private:
    struct State {
        CString path;
        uint32_t nextId = 0;
        int blocks = 0;
        bool operator==(const State& o) const {
            return path == o.path && nextId == o.nextId && blocks == o.blocks;
        }
    };
    static State Current();
    void Follow(bool inserted, uint32_t id, const State& now);

    State m_state;
    bool m_taken = false;
};
