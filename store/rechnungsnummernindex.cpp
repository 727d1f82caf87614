#include "store/rechnungsnummernindex.h"

#include "store/storestatewatch.h"
#include "store/varbase.h"
#include "store/zulauf.h"
#include "platform/sys/codepage.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The FNV-1a sum of the company id's four bytes and the key; its high half is the check kept
// per invoice, which also chooses the place in the table.
constexpr uint64_t kSumStart = 1469598103934665603ull;
constexpr uint64_t kSumFactor = 1099511628211ull;

uint64_t Mix(uint64_t h, unsigned char c) {
    return (h ^ c) * kSumFactor;
}

uint64_t CompanySum(uint32_t firmaId) {
    uint64_t h = kSumStart;
    for (int i = 0; i < 4; ++i) h = Mix(h, (unsigned char)(firmaId >> (8 * i)));
    return h;
}

uint64_t SumOf(uint32_t firmaId, std::string_view key) {
    uint64_t h = CompanySum(firmaId);
    for (const char c : key) h = Mix(h, (unsigned char)c);
    return h;
}

// The sum of a number's key, folded character by character as Key folds the whole number.
uint64_t SumOfNumber(uint32_t firmaId, const CString& nummer) {
    uint64_t h = CompanySum(firmaId);
    for (const char c : nummer.view())
        if (c != ' ') h = Mix(h, cp1252::ToLower((unsigned char)c));
    return h;
}

uint32_t CheckOf(uint64_t sum) {
    return uint32_t(sum >> 32);
}

// Whether the stored invoice `id` is of the company and has the key.
bool StoredMatches(uint32_t id, uint32_t firmaId, const CString& key) {
    CZulauf z;
    return GetMainStore().LoadById(z, id) && uint32_t(z.m_firmaId) == firmaId &&
           CRechnungsnummernIndex::Key(z.m_nummer) == key;
}

// Eight bytes per invoice (its check and id, in the order they came) and an open-addressing
// table of their positions: no node per invoice, no sort, and little fresh memory for a pass
// over 100,000 invoices, so building it costs little more than reading them.
struct Index {
    bool valid = false;
    CStoreStateWatch watch;        // the store as the entries were made (invariant 2)
    std::vector<uint64_t> entries; // check << 32 | id; id 0: removed
    std::vector<uint32_t> table;   // entry position + 1 at the sum's place, linear probing; 0: free
    int builds = 0;

    static uint64_t Entry(uint64_t sum, uint32_t id) { return uint64_t(CheckOf(sum)) << 32 | id; }
    static uint32_t IdOf(uint64_t entry) { return uint32_t(entry); }

    // The first place to look for a check.
    size_t Start(uint32_t check) const { return size_t(check * 0x9E3779B1u) & (table.size() - 1); }
    void Place(size_t position) {
        const size_t mask = table.size() - 1;
        size_t i = Start(uint32_t(entries[position] >> 32));
        while (table[i] != 0) i = (i + 1) & mask;
        table[i] = uint32_t(position + 1);
    }
    // A table of at least a quarter more places than entries, every live entry placed.
    void Reindex() {
        size_t size = 1024;
        while (size < entries.size() + entries.size() / 4) size *= 2;
        table.assign(size, 0);
        for (size_t i = 0; i < entries.size(); ++i)
            if (IdOf(entries[i]) != 0) Place(i);
    }
    void Remove(uint32_t id) {
        for (uint64_t& e : entries)
            if (IdOf(e) == id) e = 0;
    }
    void Put(uint32_t id, uint32_t firmaId, const CString& nummer) {
        Remove(id);
        const uint64_t sum = SumOfNumber(firmaId, nummer);
        entries.push_back(Entry(sum, id));
        if (4 * table.size() < 5 * entries.size()) {
            valid = false; // the table is full: the next answer builds it afresh
            return;
        }
        Place(entries.size() - 1);
    }
    bool Contains(uint32_t firmaId, const CString& key) const {
        if (table.empty()) return false;
        const uint64_t sum = SumOf(firmaId, key.view());
        const size_t mask = table.size() - 1;
        for (size_t i = Start(CheckOf(sum)); table[i] != 0; i = (i + 1) & mask) {
            const uint64_t e = entries[table[i] - 1];
            if (uint32_t(e >> 32) == CheckOf(sum) && IdOf(e) != 0 && StoredMatches(IdOf(e), firmaId, key))
                return true;
        }
        return false;
    }
};

Index& TheIndex() {
    static Index index;
    return index;
}

void Rebuild(Index& index) {
    index.watch.Take();
    index.entries.clear();
    // Every invoice takes a block at least: room for every one at once, so the pass never
    // copies the table (pages reserved and not used cost nothing).
    index.entries.reserve(size_t(std::max(GetMainStore().GetWalkBlockCount(), 0)));
    CZulauf z;
    while (z.GetNext())
        index.entries.push_back(Index::Entry(SumOfNumber(uint32_t(z.m_firmaId), z.m_nummer), z.m_id));
    index.Reindex();
    index.valid = true;
    ++index.builds;
}

} // namespace

CString CRechnungsnummernIndex::Key(const char* nummer) {
    CString key(nummer ? nummer : "");
    key.Remove(' ');
    return key.MakeLower(); // Index::Make folds the same way, character by character
}

bool CRechnungsnummernIndex::Contains(uint32_t firmaId, const char* nummer) {
    Index& index = TheIndex();
    if (!index.valid || !index.watch.InStep()) Rebuild(index);
    return index.Contains(firmaId, Key(nummer));
}

void CRechnungsnummernIndex::Note(const CZulauf& invoice, bool inserted) {
    Index& index = TheIndex();
    if (index.valid) index.Put(invoice.m_id, uint32_t(invoice.m_firmaId), invoice.m_nummer);
    CStoreStateWatch::NoteOwnWrite(inserted, invoice.m_id);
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
