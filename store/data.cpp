/*
 * Gives a record its defaults, its field order, its checks and the operations it hands to its
 * base. Copying and deleting by number pass the record through Serialize, which derived types
 * extend, so a field left out of it is lost on the way.
 */
#include "store/data.h"

#include "store/base.h"
#include "store/fielddictionary.h"
#include "store/recordfilter.h"

#include <algorithm>

void CData::Clear() {
    m_belegt = m_recordNumber = m_nummer = m_extern = 0;
}

void CData::Serialize(CRecordBuffer& buffer) {
    buffer.PackInt8(m_belegt);
    buffer.PackInt32(m_nummer);
    buffer.PackInt32(m_extern);
}

BOOL CData::IsValid() {
    return (m_belegt == 0 || m_belegt == 1) && m_nummer >= 0;
}

// A damaged used flag counts as used: 7 becomes 1, so the record is kept and not freed. A Nummer
// of -5 becomes 0.
BOOL CData::Repair() {
    if (m_belegt != 0) m_belegt = 1;
    if (m_nummer < -1) m_nummer = 0;
    return TRUE;
}

// The numbers are the fields' positions in Describe, counted from 0, so both must change together.
BOOL CData::MatchesFilter(const CRecordFilter& filter) {
    return filter.FieldPasses(0, m_belegt) && filter.FieldPasses(1, m_recordNumber) &&
           filter.FieldPasses(2, m_nummer) && filter.FieldPasses(3, m_extern);
}

int CData::BufferSize() {
    CBase* base = GetBase();
    if (!base || base->GetControlSize() <= 0) return 1024;
    return std::max(base->GetControlSize(), base->GetRecordSize());
}

void CData::LoadFrom(CRecordBuffer& written) {
    Clear();
    // Without the rewind, Serialize would go on after the last field written instead of at the
    // first.
    written.Rewind(0);
    Serialize(written);
}

void CData::CopyFrom(CData& source) {
    CRecordBuffer buffer(BufferSize(), 1);
    source.Serialize(buffer);
    LoadFrom(buffer);
    m_recordNumber = source.m_recordNumber;
}

void CData::Describe(CFieldDictionary& fields) {
    fields.Int("Belegt", m_belegt);
    fields.RecordNumber("Dnr", m_recordNumber);
    fields.Long("Nummer", m_nummer);
    fields.Long("Extern", m_extern);
    if (fields.GetMode() == 0) fields.MarkKey("Dnr");
}

BOOL CData::EmptyFile() {
    return GetBase() ? GetBase()->EmptyFiles() : FALSE;
}
BOOL CData::Compact() {
    return GetBase() ? GetBase()->Compact(*this) : FALSE;
}
BOOL CData::Save() {
    return GetBase() ? GetBase()->WriteRecord(*this) : FALSE;
}
BOOL CData::Append() {
    return GetBase() ? GetBase()->AppendRecord(*this) : FALSE;
}
BOOL CData::OnMove(int, int) {
    return TRUE;
}

BOOL CData::Delete(int number) {
    CBase* base = GetBase();
    if (!base) return FALSE;
    if (number == -1) {
        m_belegt = 0;
        return base->WriteRecord(*this);
    }
    if (!base->Open()) return FALSE;
    // The record found is read and written as this record's own type, the type that owns the
    // file: the whole record is repaired and its index entry mirrors it. This record's own
    // fields wait in a buffer meanwhile.
    CRecordBuffer own(BufferSize(), 1);
    // Saved before the search, because FindByNummer overwrites this object; the slot needs its own
    // variable since Serialize skips it.
    Serialize(own);
    int ownSlot = m_recordNumber;
    BOOL ok = base->FindByNummer(number, *this);
    if (ok) {
        m_belegt = 0;
        ok = base->WriteRecord(*this);
    }
    // Runs after a failure too, so a number that is not found leaves this record's stored fields
    // as they were.
    LoadFrom(own);
    m_recordNumber = ownSlot;
    if (ok) m_belegt = 0;
    base->Close();
    return ok;
}
