// CRecordMemFile: records in memory, one after the other, as an export of an index file gives
// them. Invariants:
// 1. The record size is 0 until the first record is written; it is then the bytes that record
//    took in a buffer of the prototype's capacity, and every record is written at that size.
#pragma once

#include "store/data.h"

#include <cstdint>
#include <vector>

class CRecordMemFile {
public:
    explicit CRecordMemFile(int capacity) : m_capacity(capacity) {}
    void Empty() { m_bytes.clear(); }
    int GetLength() const { return int(m_bytes.size()); }
    int GetRecordSize() const { return m_recordSize; }
    int GetRecordCount() const { return m_recordSize ? GetLength() / m_recordSize : 0; }
    // Appends the record, marked used, at slot = length / record size.
    BOOL WriteRecord(CData& record);
    BOOL ReadRecord(int slot, CData& record) const;

private:
    int m_capacity;
    int m_recordSize = 0;
    std::vector<uint8_t> m_bytes;
};
