/*
 * Keeps company names and numbers in two process-wide caches and answers lookups by id or
 * case-folded name through hash indexes. Lookups and changes go through Names and Numbers, which
 * first load caches that still wait. The indexes hold positions in the vectors, so whatever moves
 * or renames an entry is followed by a rebuild. The filling state and the store watch belong
 * together: Clear resets both, and Load and ReadAlong take the watch before the first record is
 * read.
 */
#include "store/firmencache.h"

#include "store/firma.h"
#include "store/storestatewatch.h"

#include <algorithm>

namespace {
struct NameCache {
    CNameIdList list;
    IdIndex byId;
    std::unordered_map<std::string, int> byName; // lower-cased name -> first index

    void Reindex() {
        byId.Clear(), byName.clear();
        for (int i = 0; i < int(list.m_names.GetSize()); ++i) IndexEntry(i);
    }
    void IndexEntry(int i) {
        if (i < int(list.m_ids.GetSize())) byId.Insert(list.m_ids[i], i);
        CString folded = list.m_names[i];
        folded.MakeLower();
        // emplace leaves an existing key alone: with "Abc" at 0 and "ABC" at 4, the key "abc"
        // keeps 0, as a search from the first entry would.
        byName.emplace(folded.str(), i);
    }
};

bool g_linear = false;

// Whether the caches wait for their first load (invariant 5).
enum class Filling { Done, Waiting, ReadingAlong };
Filling g_filling = Filling::Done;

NameCache& StoredNames() {
    static NameCache cache;
    return cache;
}

IntKeyMap& StoredNumbers() {
    static IntKeyMap map;
    return map;
}

// Every use of the caches goes through these two: caches still waiting (or only partly read
// along with a pass) are loaded whole first.
void LoadIfWaiting() {
    if (g_filling != Filling::Done) CFirmenCache::Load();
}

NameCache& Names() {
    LoadIfWaiting();
    return StoredNames();
}

IntKeyMap& Numbers() {
    LoadIfWaiting();
    return StoredNumbers();
}

void AddEntry(NameCache& names, IntKeyMap& numbers, uint32_t id, const char* name, uint32_t number) {
    names.list.m_names.Add(CString(name));
    names.list.m_ids.Add(id);
    // IndexEntry reads both vectors at the new position, so name and id must be in place first.
    names.IndexEntry(int(names.list.m_names.GetSize()) - 1);
    numbers.Set(id, number);
}

// The company a pass over other records walks over, added while the caches read along with it.
class CAlongFirma : public CFirma {
public:
    void Walked() override {
        // Adds straight to the stored caches; going through Names() here would start a full Load
        // in the middle of the pass. Once the state has left ReadingAlong, further records are
        // ignored.
        if (g_filling == Filling::ReadingAlong)
            AddEntry(StoredNames(), StoredNumbers(), m_id, m_name, uint32_t(m_nummer));
    }
};

CAlongFirma& AlongFirma() {
    static CAlongFirma firma;
    return firma;
}

// The store as the caches were filled from it, followed over this process's writes (invariant 4).
CStoreStateWatch& Watch() {
    static CStoreStateWatch watch;
    return watch;
}
} // namespace

void IntKeyMap::Clear() {
    m_ids.clear(), m_numbers.clear(), m_index.Clear();
}

int IntKeyMap::Find(uint32_t id) const {
    return m_index.Find(id);
}

int IntKeyMap::FindLinear(uint32_t id) const {
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == id) return int(i);
    return -1;
}

void IntKeyMap::Set(uint32_t id, uint32_t number) {
    int i = Find(id);
    if (i >= 0)
        m_numbers[size_t(i)] = number;
    else
        Append(id, number);
}

void IntKeyMap::Append(uint32_t id, uint32_t number) {
    m_ids.push_back(id), m_numbers.push_back(number);
    m_index.Insert(id, GetCount() - 1);
}

void IntKeyMap::RemoveId(uint32_t id) {
    int i = Find(id);
    if (i < 0) return;
    m_ids.erase(m_ids.begin() + i), m_numbers.erase(m_numbers.begin() + i);
    // Positions behind the gap drop by one: removing 7 from ids 5, 7, 9 moves 9 from 2 to 1, so
    // the index is rebuilt.
    Reindex();
}

uint32_t IntKeyMap::GetHighestNumber() const {
    return m_numbers.empty() ? 0 : *std::max_element(m_numbers.begin(), m_numbers.end());
}

void IntKeyMap::Reindex() {
    m_index.Clear();
    for (size_t i = 0; i < m_ids.size(); ++i) m_index.Insert(m_ids[i], int(i));
}

const CNameIdList& CFirmenCache::GetNameList() {
    return Names().list;
}
const IntKeyMap& CFirmenCache::GetNumberMap() {
    return Numbers();
}

void CFirmenCache::Clear() {
    // Emptied caches count as filled, so a lookup after a plain Clear finds nothing and loads
    // nothing. LoadLater therefore sets Waiting after its call to Clear.
    g_filling = Filling::Done;
    Watch().Drop();
    NameCache& names = StoredNames();
    names.list.m_names.RemoveAll();
    names.list.m_ids.RemoveAll();
    names.Reindex();
    StoredNumbers().Clear();
}

void CFirmenCache::Load() {
    Clear();
    // Clear has dropped the watch and set Done. The watch is taken before the walk so that it
    // covers changes made meanwhile, and Done keeps AddCompany from calling Load again.
    Watch().Take();
    CFirma firma;
    while (firma.GetNext()) AddCompany(firma.m_id, firma.m_name, uint32_t(firma.m_nummer));
}

const CString& CFirmenCache::GetName(uint32_t id) {
    if (g_linear) return GetNameLinear(id);
    static const CString empty;
    const NameCache& names = Names();
    const int i = names.byId.Find(id);
    if (i < 0 || i >= int(names.list.m_names.GetSize())) return empty;
    return names.list.m_names.GetData()[i];
}

uint32_t CFirmenCache::GetNumber(uint32_t id) {
    if (g_linear) return GetNumberLinear(id);
    const IntKeyMap& numbers = Numbers();
    const int i = numbers.Find(id);
    return i < 0 ? 0 : numbers.GetNumberAt(i);
}

const CString& CFirmenCache::GetNameLinear(uint32_t id) {
    static const CString empty;
    const CNameIdList& list = Names().list;
    const int count = int(std::min(list.m_ids.GetSize(), list.m_names.GetSize()));
    for (int i = 0; i < count; ++i)
        if (list.m_ids[i] == id) return list.m_names[i];
    return empty;
}

uint32_t CFirmenCache::GetNumberLinear(uint32_t id) {
    int i = Numbers().FindLinear(id);
    return i < 0 ? 0 : Numbers().GetNumberAt(i);
}

uint32_t CFirmenCache::FindIdByName(const char* name) {
    CString folded(name ? name : "");
    folded.MakeLower();
    auto it = Names().byName.find(folded.str());
    return it == Names().byName.end() ? 0 : Names().list.GetIdAt(it->second);
}

int CFirmenCache::FindNameIndex(uint32_t id) {
    return Names().byId.Find(id);
}

void CFirmenCache::SortNamesByName() {
    Names().list.SortByName();
    // Sorting changes the positions that byId and byName hold. The number map keeps its own order,
    // so one position must not be used for both caches.
    Names().Reindex();
}

void CFirmenCache::AddCompany(uint32_t id, const char* name, uint32_t number) {
    AddEntry(Names(), Numbers(), id, name, number);
}

void CFirmenCache::UpdateCompany(uint32_t id, const char* name, uint32_t number) {
    NameCache& names = Names();
    const int i = names.byId.Find(id);
    if (i < 0) {
        AddCompany(id, name, number);
        return;
    }
    names.list.m_names[i] = name;
    // A rename needs the full rebuild: the old folded name must go, and another company with that
    // name may now be its first entry.
    names.Reindex();
    Numbers().Set(id, number);
}

void CFirmenCache::RemoveCompany(uint32_t id) {
    NameCache& names = Names();
    const int i = names.byId.Find(id);
    if (i >= 0) {
        names.list.m_names.RemoveAt(i);
        names.list.m_ids.RemoveAt(i);
        names.Reindex();
    }
    Numbers().RemoveId(id);
}

bool CFirmenCache::HoldsTheStore() {
    // Waiting caches have no watch taken, so they are loaded before the question is asked.
    LoadIfWaiting();
    return Watch().InStep();
}

void CFirmenCache::LoadLater() {
    Clear();
    g_filling = Filling::Waiting;
}

void CFirmenCache::CatchUp() {
    // Caches that wait will read the store anyway, and a pass under way must not be reset.
    if (g_filling == Filling::Done && !Watch().InStep()) LoadLater();
}

CVarData* CFirmenCache::ReadAlong() {
    CatchUp();
    if (g_filling != Filling::Waiting) return nullptr;
    Clear();
    Watch().Take();
    // Set last, because Clear puts the state back to Done; from here Walked accepts records.
    g_filling = Filling::ReadingAlong;
    return &AlongFirma();
}

void CFirmenCache::EndReadAlong(bool walkedToTheEnd) {
    // A lookup during the pass finds the state not Done and runs Load, which ends in Done. The
    // caches are then complete, even if the pass stopped early.
    if (g_filling != Filling::ReadingAlong) return; // loaded whole meanwhile
    if (walkedToTheEnd)
        g_filling = Filling::Done;
    else
        LoadLater();
}

uint32_t CFirmenCache::NextFreeNumber() {
    // Gaps are not reused: numbers 3, 10 and 4 give 11.
    return Numbers().GetHighestNumber() + 1;
}

void CFirmenCache::SetLinearLookup(bool linear) {
    g_linear = linear;
}
