#include "store/rechnungsnummernindex.h"

#include "store/varbase.h"
#include "store/zulauf.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct StoreState {
    CString path;
    uint32_t nextId = 0;
    int blocks = 0;
    bool operator==(const StoreState& o) const {
        return path == o.path && nextId == o.nextId && blocks == o.blocks;
    }
};

// One invoice: its company, and its key in the index's text, found by the sum of both (the
// entries are kept sorted by it).
struct Entry {
    uint64_t slot;
    uint32_t id;
    uint32_t firmaId;
    uint32_t keyAt;
    uint32_t keyLength;
};

uint64_t SlotOf(uint32_t firmaId, const char* key, size_t length) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](unsigned char c) { h = (h ^ c) * 1099511628211ull; };
    for (int i = 0; i < 4; ++i) mix((unsigned char)(firmaId >> (8 * i)));
    for (size_t i = 0; i < length; ++i) mix((unsigned char)key[i]);
    return h;
}

bool BySlot(const Entry& e, uint64_t slot) {
    return e.slot < slot;
}

// One flat table of entries and one text of all keys rather than a node per invoice: building it
// for 100,000 invoices costs little more than reading them.
struct Index {
    bool valid = false;
    StoreState state;
    std::vector<Entry> entries; // sorted by slot
    std::string keys;           // every entry's key, one after the other
    int builds = 0;

    Entry Make(uint32_t id, uint32_t firmaId, const CString& nummer) {
        const CString key = CRechnungsnummernIndex::Key(nummer);
        Entry e{SlotOf(firmaId, key.GetString(), size_t(key.GetLength())), id, firmaId, uint32_t(keys.size()),
                uint32_t(key.GetLength())};
        keys += key.str();
        return e;
    }
    void Remove(uint32_t id) {
        auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
        if (it != entries.end()) entries.erase(it);
    }
    void Put(uint32_t id, uint32_t firmaId, const CString& nummer) {
        Remove(id);
        Entry e = Make(id, firmaId, nummer);
        entries.insert(std::lower_bound(entries.begin(), entries.end(), e.slot, BySlot), e);
    }
    bool Contains(uint32_t firmaId, const std::string& key) const {
        const uint64_t slot = SlotOf(firmaId, key.data(), key.size());
        for (auto it = std::lower_bound(entries.begin(), entries.end(), slot, BySlot);
             it != entries.end() && it->slot == slot; ++it)
            if (it->firmaId == firmaId && keys.compare(it->keyAt, it->keyLength, key) == 0) return true;
        return false;
    }
};

Index& TheIndex() {
    static Index index;
    return index;
}

StoreState CurrentState() {
    CVarBase& store = GetMainStore();
    StoreState s;
    s.path = store.GetPath();
    s.nextId = store.GetNextId();
    s.blocks = store.GetBlockCount();
    return s;
}

void Rebuild(Index& index, const StoreState& state) {
    index.entries.clear();
    index.keys.clear();
    // Every invoice takes a block at least: room enough for most stores at once.
    index.entries.reserve(size_t(std::max(state.blocks / 2, 0)));
    index.keys.reserve(index.entries.capacity() * 10);
    CZulauf z;
    while (z.GetNext()) index.entries.push_back(index.Make(z.m_id, uint32_t(z.m_firmaId), z.m_nummer));
    std::sort(index.entries.begin(), index.entries.end(),
              [](const Entry& a, const Entry& b) { return a.slot < b.slot; });
    index.state = state;
    index.valid = true;
    ++index.builds;
}

} // namespace

CString CRechnungsnummernIndex::Key(const char* nummer) {
    CString key(nummer ? nummer : "");
    key.Remove(' ');
    return key.MakeLower();
}

bool CRechnungsnummernIndex::Contains(uint32_t firmaId, const char* nummer) {
    Index& index = TheIndex();
    const StoreState state = CurrentState();
    if (!index.valid || !(index.state == state)) Rebuild(index, state);
    return index.Contains(firmaId, Key(nummer).str());
}

void CRechnungsnummernIndex::Note(const CZulauf& invoice, bool inserted) {
    Index& index = TheIndex();
    if (!index.valid) return;
    index.Put(invoice.m_id, uint32_t(invoice.m_firmaId), invoice.m_nummer);
    const StoreState state = CurrentState();
    const uint32_t expected = inserted ? invoice.m_id + 1 : index.state.nextId;
    if ((inserted && index.state.nextId != invoice.m_id) || state.nextId != expected ||
        state.path != index.state.path) {
        index.valid = false;
        return;
    }
    index.state = state;
}

void CRechnungsnummernIndex::Forget(uint32_t id) {
    TheIndex().Remove(id);
}

void CRechnungsnummernIndex::Invalidate() {
    TheIndex().valid = false;
}

int CRechnungsnummernIndex::GetBuildCount() {
    return TheIndex().builds;
}
