// The company caches: the name cache (names with parallel company ids) and the number cache
// (ids with parallel company numbers). Lists, dialogs and searches read company names and
// numbers only from them. Invariants:
// 1. Entry i of the name list's names belongs to entry i of its ids; entry i of the number
//    map's ids belongs to entry i of its numbers. The vectors keep store order.
// 2. Beside each pair of vectors stands a hash index id -> first index (and, for names, the
//    case-folded name -> first index), so lookups answer in constant time exactly as the
//    linear search from the first entry would. Every change goes through the calls below,
//    which keep vectors and indexes together.
// 3. The caches are filled from the store and then changed by the operations of this process
//    that insert, rename or delete a company, and by CatchUp.
// 4. Load takes a store watch (CStoreStateWatch) that the company writes of this process keep in
//    step; while it is, the caches hold every company of the store and a check against all
//    companies need not read the store. Clear drops it.
// 5. After LoadLater the caches wait for their first use, which loads them whole, unless a pass
//    over other records of the store reads the companies along first (ReadAlong, the watch
//    taken before it walks; EndReadAlong after it walked to the end). Every call below that
//    reads or changes the caches first loads caches that wait or were read along only in part,
//    so nobody sees them half filled.
// 6. CatchUp takes what other program copies added: when the watch of invariant 4 is out of step
//    (another copy inserted a record or grew one), the caches wait again as after LoadLater, so
//    that the pass about to start reads them along or their next use loads them. ReadAlong does
//    it first. It is called where a pass or a dialog begins, never between lookups: a name
//    handed out stays valid until then, and a lookup itself never reads the store.
#pragma once

#include "core/nameidlist.h"
#include "store/idindex.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CVarData;

// Company ids and numbers as two parallel vectors.
class IntKeyMap {
public:
    IntKeyMap() = default;
    void Clear();
    int GetCount() const { return int(m_ids.size()); }
    uint32_t GetIdAt(int i) const { return m_ids[size_t(i)]; }
    uint32_t GetNumberAt(int i) const { return m_numbers[size_t(i)]; }
    // Index of the first entry with the id, -1 when none.
    int Find(uint32_t id) const;
    int FindLinear(uint32_t id) const;
    // Replaces the number of an id already present, appends otherwise.
    void Set(uint32_t id, uint32_t number);
    void Append(uint32_t id, uint32_t number);
    void RemoveId(uint32_t id);
    uint32_t GetHighestNumber() const;

private:
    void Reindex();
    std::vector<uint32_t> m_ids;
    std::vector<uint32_t> m_numbers;
    IdIndex m_index;
};

class CFirmenCache {
public:
    static const CNameIdList& GetNameList();
    static const IntKeyMap& GetNumberMap();
    // Empties both caches and fills them from every company record of the main store.
    static void Load();
    static void Clear();
    // Start-up: the caches are filled at their first use or along a pass (invariant 5).
    static void LoadLater();
    // The record to give a pass as its companion (CVarData::ShareWalk) while the caches wait,
    // else nullptr; EndReadAlong after the pass, saying whether it walked to the end.
    static CVarData* ReadAlong();
    static void EndReadAlong(bool walkedToTheEnd);
    // Takes the companies other program copies added since the caches were filled (invariant 6).
    static void CatchUp();

    // The name stays valid until the next change of the caches; empty when the id is unknown.
    static const CString& GetName(uint32_t id);
    static uint32_t GetNumber(uint32_t id);
    // The same by walking the vectors from the first entry (the reference the hash index
    // must agree with).
    static const CString& GetNameLinear(uint32_t id);
    static uint32_t GetNumberLinear(uint32_t id);
    // The id of the first company whose name equals name without regard to case; 0 when none.
    static uint32_t FindIdByName(const char* name);
    // The position of the id in the name list, -1 when it is not there.
    static int FindNameIndex(uint32_t id);
    // Puts the name list in the order of the names (the account page steps through it).
    static void SortNamesByName();

    // Upkeep: a new company, a renamed or renumbered one, a deleted one.
    static void AddCompany(uint32_t id, const char* name, uint32_t number);
    static void UpdateCompany(uint32_t id, const char* name, uint32_t number);
    static void RemoveCompany(uint32_t id);
    // Whether the caches hold every company of the main store as it is now (invariant 4).
    static bool HoldsTheStore();
    // One more than the highest cached number, 1 for an empty cache.
    static uint32_t NextFreeNumber();
    // Makes GetName and GetNumber walk the vectors (the reference of the benchmarks).
    static void SetLinearLookup(bool linear);
};
