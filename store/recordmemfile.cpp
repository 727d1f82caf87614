/*
 * Appends serialized records to one byte vector and restores a record from its slot, which is
 * simply its position in multiples of the record size.
 */
#include "store/recordmemfile.h"

#include <cstring>

BOOL CRecordMemFile::WriteRecord(CData& record) {
    // The probe only measures the first record; the size then stays fixed, even after Empty,
    // because slots are found by multiplying with it.
    if (m_recordSize == 0) {
        CRecordBuffer probe(m_capacity, 1);
        record.Serialize(probe);
        m_recordSize = probe.GetLength();
        if (m_recordSize <= 0) return FALSE;
    }
    record.m_belegt = 1;
    record.m_recordNumber = GetLength() / m_recordSize;
    CRecordBuffer buffer(std::max(m_capacity, m_recordSize), 1);
    record.Serialize(buffer);
    size_t at = size_t(record.m_recordNumber) * size_t(m_recordSize);
    m_bytes.resize(at + size_t(m_recordSize), 0);
    std::memcpy(&m_bytes[at], buffer.GetData(), size_t(m_recordSize));
    return TRUE;
}

BOOL CRecordMemFile::ReadRecord(int slot, CData& record) const {
    if (slot < 0 || slot >= GetRecordCount()) return FALSE;
    CRecordBuffer buffer(std::max(m_capacity, m_recordSize), 0);
    std::memcpy(buffer.GetData(), &m_bytes[size_t(slot) * size_t(m_recordSize)], size_t(m_recordSize));
    record.Serialize(buffer);
    record.m_recordNumber = slot;
    return TRUE;
}
