#include "store/rechnungsnummernindex.h"

#include "store/varbase.h"
#include "store/zulauf.h"

#include <string>
#include <unordered_map>

namespace {

struct StoreState {
    CString path;
    uint32_t nextId = 0;
    int blocks = 0;
    bool operator==(const StoreState& o) const {
        return path == o.path && nextId == o.nextId && blocks == o.blocks;
    }
};

struct Entry {
    uint32_t firmaId;
    std::string key;
};

struct Index {
    bool valid = false;
    StoreState state;
    std::unordered_map<uint32_t, Entry> byId;
    std::unordered_map<std::string, int> counts; // firma id bytes + key -> invoices
    int builds = 0;

    static std::string Slot(uint32_t firmaId, const std::string& key) {
        std::string s(reinterpret_cast<const char*>(&firmaId), sizeof firmaId);
        return s + key;
    }
    void Remove(uint32_t id) {
        auto it = byId.find(id);
        if (it == byId.end()) return;
        auto c = counts.find(Slot(it->second.firmaId, it->second.key));
        if (c != counts.end() && --c->second <= 0) counts.erase(c);
        byId.erase(it);
    }
    void Put(uint32_t id, uint32_t firmaId, const CString& nummer) {
        Remove(id);
        Entry e{firmaId, CRechnungsnummernIndex::Key(nummer).str()};
        ++counts[Slot(e.firmaId, e.key)];
        byId.emplace(id, std::move(e));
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
    index.byId.clear();
    index.counts.clear();
    CZulauf z;
    while (z.GetNext()) index.Put(z.m_id, uint32_t(z.m_firmaId), z.m_nummer);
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
    return index.counts.count(Index::Slot(firmaId, Key(nummer).str())) != 0;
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
