// CZahlungArray: the payments of one invoice. Invariants:
// 1. The array owns its entries; emptying or destroying it deletes every entry.
// 2. Reading an index outside the list, or an empty slot, yields the default entry (all fields
//    cleared); the default entry is never stored as such, an empty slot stores as it.
// 3. A load first deletes every entry; when memory runs out while appending, it stops and the
//    entries read so far stay.
#pragma once

#include "store/zahlung.h"

#include <vector>

class CZahlungArray {
public:
    CZahlungArray() = default;
    ~CZahlungArray() { RemoveAll(); }
    CZahlungArray(const CZahlungArray&) = delete;
    CZahlungArray& operator=(const CZahlungArray&) = delete;

    int GetCount() const { return int(m_entries.size()); }
    // The entry at index, or the default entry (invariant 2).
    CZahlung& GetAt(int index);
    const CZahlung& GetAt(int index) const;
    // The slot itself (may be null); null outside the list.
    CZahlung* GetSlot(int index) const;
    // Appends a copy; its index, -1 when memory runs out (the list stays as it was).
    int Add(const CZahlung& payment);
    void RemoveAll();
    // Deletes the entry object of a slot and leaves the slot empty (the caller removes it).
    void DeleteEntry(int index);
    // Removes the slot itself (after DeleteEntry).
    void RemoveAt(int index);
    // Removes empty slots, keeping the order of the rest.
    void Compact();
    void Serialize(CVarArchive& ar);
    // Sum of all amounts in cents (empty slots count 0), wrapping as int32 sums do.
    int32_t GetSum() const;
    // The same sum in 64 bits, for totals that must not wrap.
    int64_t GetTotal() const;

private:
    std::vector<CZahlung*> m_entries;
    CZahlung m_default;
};
