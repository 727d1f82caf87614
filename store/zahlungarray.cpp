/*
 * Keeps an owning list of payment pointers in which a slot may be null. DeleteEntry empties a slot
 * without moving the others, so indexes stay valid until RemoveAt or Compact closes the gap. Sums
 * skip null slots, while reading and storing treat them as cleared payments.
 */
#include "store/zahlungarray.h"

#include <algorithm>
#include <new>

// On a miss the result refers to the shared m_default, so anything written there is lost at the
// next miss.
CZahlung& CZahlungArray::GetAt(int index) {
    CZahlung* slot = GetSlot(index);
    if (slot) return *slot;
    m_default.Clear(); // a caller may have written into the default entry
    return m_default;
}

const CZahlung& CZahlungArray::GetAt(int index) const {
    return const_cast<CZahlungArray*>(this)->GetAt(index);
}

CZahlung* CZahlungArray::GetSlot(int index) const {
    return index >= 0 && index < GetCount() ? m_entries[size_t(index)] : nullptr;
}

int CZahlungArray::Add(const CZahlung& payment) {
    CZahlung* copy = new (std::nothrow) CZahlung(payment);
    if (!copy) return -1;
    // push_back can throw while the vector grows; the copy is not yet owned by the list then and
    // must be deleted here.
    try {
        m_entries.push_back(copy);
    } catch (const std::bad_alloc&) {
        delete copy;
        return -1;
    }
    return GetCount() - 1;
}

void CZahlungArray::RemoveAll() {
    for (CZahlung* entry : m_entries) delete entry;
    m_entries.clear();
}

void CZahlungArray::DeleteEntry(int index) {
    if (index < 0 || index >= GetCount()) return;
    delete m_entries[size_t(index)];
    m_entries[size_t(index)] = nullptr;
}

void CZahlungArray::RemoveAt(int index) {
    if (index < 0 || index >= GetCount()) return;
    delete m_entries[size_t(index)];
    m_entries.erase(m_entries.begin() + index);
}

void CZahlungArray::Compact() {
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), nullptr), m_entries.end());
}

void CZahlungArray::Serialize(CVarArchive& ar) {
    if (ar.IsStoring()) {
        // The count includes empty slots, because each of them is written as a cleared payment
        // below.
        int32_t count = GetCount();
        ar.SerializeInt(count);
        CZahlung empty;
        for (CZahlung* entry : m_entries) (entry ? *entry : empty).Serialize(ar);
        return;
    }
    RemoveAll();
    int32_t count = 0;
    ar.SerializeInt(count);
    // The count comes from stored data, so the archive's end also stops the loop; a negative count
    // reads nothing.
    for (int32_t i = 0; i < count && ar.GetCursor() < CVarArchive::kSize; ++i) {
        int before = ar.GetCursor();
        CZahlung entry;
        entry.Serialize(ar);
        if (ar.GetCursor() == before) break; // nothing left to read
        if (Add(entry) < 0) break;
    }
}

int64_t CZahlungArray::GetTotal() const {
    int64_t sum = 0;
    for (CZahlung* entry : m_entries)
        if (entry) sum += entry->m_betrag;
    return sum;
}

int32_t CZahlungArray::GetSum() const {
    // Unsigned addition wraps by definition, whereas signed overflow would be undefined:
    // 2147483647 plus 1 comes back as -2147483648.
    uint32_t sum = 0;
    for (CZahlung* entry : m_entries)
        if (entry) sum += uint32_t(entry->m_betrag);
    return int32_t(sum);
}
