// CRecordBuffer: the byte buffer through which a fixed-size record is written and read, with the
// position-dependent substitution of scrambled files. Invariants:
// 1. Every packer checks that the data exist and that capacity >= used + its size, and does
//    nothing otherwise; all numbers are little-endian.
// 2. Byte i of a scrambled record (counted from the record's start) goes through table i mod 8;
//    the inverse tables are built once, so unscrambling gives back the same bytes for every
//    length, and equal records in different slots are stored as equal bytes.
#pragma once

#include "platform/mfc/afx.h"

#include <cstdint>
#include <vector>

class CDate;

// Builds the inverse substitution tables (once per process; later calls do nothing).
void InitRecordScrambler();

class CRecordBuffer {
public:
    CRecordBuffer(int capacity, int direction);

    bool IsWriting() const { return m_direction == 1; }
    int GetUsed() const { return m_used; }
    int GetCapacity() const { return m_capacity; }
    // The bytes to write and to scramble: the explicit length when set, else the used length.
    int GetLength() const { return m_explicitLength ? m_explicitLength : m_used; }
    void SetExplicitLength(int length) { m_explicitLength = length; }
    uint8_t* GetData() { return m_data.data(); }
    const uint8_t* GetData() const { return m_data.data(); }
    bool IsScrambled() const { return m_scrambled != 0; }
    // Starts over at the beginning in the given direction (the contents stay).
    void Rewind(int direction);

    void PackInt8(int& value);
    void PackInt16(int& value);
    void PackInt32(int& value);
    void PackText(char* text, int size);
    void PackDate(CDate& date);
    void PackFlags(int* flags8);
    void PackBool(int& value);

    void Scramble();
    void Unscramble(int length);

private:
    bool Room(int size) const { return !m_data.empty() && m_capacity >= m_used + size; }
    void Move(void* bytes, int size);

    int m_cursor = 0;
    std::vector<uint8_t> m_data;
    int m_capacity;
    int m_used = 0;
    int m_direction;
    int m_explicitLength = 0;
    int m_scrambled = 0;
};
