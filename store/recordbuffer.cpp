/*
 * Packs record fields into bytes or reads them back through the same calls, so the order of calls
 * is the record's layout and must be equal in both directions. Room is asked before Move copies
 * the bytes and advances the cursor. Integers lie low byte first on any machine. Scramble and
 * Unscramble swap each byte through a table chosen by its position.
 */
#include "store/recordbuffer.h"

#include "core/date.h"

#include <cstring>
#include <mutex>

namespace {

// The program's eight substitution tables: fixed permutations of the 256 byte values, made by a
// seeded shuffle so that every build scrambles alike.
struct Tables {
    uint32_t forward[8][256];
    uint8_t inverse[8][256];
    Tables() {
        uint32_t state = 0x5A17C3E1u;
        for (int t = 0; t < 8; ++t) {
            for (int j = 0; j < 256; ++j) forward[t][j] = uint32_t(j);
            for (int j = 255; j > 0; --j) {
                // Unsigned arithmetic wraps the same everywhere. Another seed, factor or loop
                // order gives other tables, and bytes scrambled before could no longer be
                // restored.
                state = state * 1664525u + 1013904223u;
                int k = int((state >> 8) % uint32_t(j + 1));
                std::swap(forward[t][j], forward[t][k]);
            }
            for (int j = 0; j < 256; ++j) inverse[t][forward[t][j] & 0xFF] = uint8_t(j);
        }
    }
};

const Tables& GetTables() {
    static const Tables tables;
    return tables;
}

} // namespace

void InitRecordScrambler() {
    GetTables();
}

CRecordBuffer::CRecordBuffer(int capacity, int direction) : m_capacity(capacity), m_direction(direction) {
    InitRecordScrambler();
    if (capacity > 0) m_data.assign(size_t(capacity), 0);
}

// The bytes stay, so what was just written can be read back.
void CRecordBuffer::Rewind(int direction) {
    m_direction = direction;
    m_cursor = 0;
    m_used = 0;
}

// Tests no bounds itself; the caller must have asked Room for the size.
void CRecordBuffer::Move(void* bytes, int size) {
    if (IsWriting())
        std::memcpy(&m_data[size_t(m_cursor)], bytes, size_t(size));
    else
        std::memcpy(bytes, &m_data[size_t(m_cursor)], size_t(size));
    m_cursor += size;
    m_used += size;
}

void CRecordBuffer::PackInt8(int& value) {
    if (!Room(1)) return;
    uint8_t b = uint8_t(value);
    Move(&b, 1);
    value = IsWriting() ? value : int(b);
}

void CRecordBuffer::PackInt16(int& value) {
    if (!Room(2)) return;
    uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
    Move(b, 2);
    // The cast restores the sign, so -1 comes back as -1; through PackInt8 it would come back as
    // 255.
    if (!IsWriting()) value = int16_t(uint16_t(b[0] | b[1] << 8));
}

void CRecordBuffer::PackInt32(int& value) {
    if (!Room(4)) return;
    uint32_t v = uint32_t(value);
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Move(b, 4);
    if (!IsWriting()) value = int32_t(uint32_t(b[0]) | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24);
}

void CRecordBuffer::PackText(char* text, int size) {
    if (size > 0 && Room(size)) Move(text, size);
}

void CRecordBuffer::PackDate(CDate& date) {
    // 24 December 2024 becomes 2024 << 16 | 12 << 8 | 24 = 132647960.
    int packed = date.IsEmpty() ? 0 : int((date.m_day & 0xFF) | date.m_month << 8 | date.m_year << 16);
    PackInt32(packed);
    date.FromPacked(DWORD(packed));
}

void CRecordBuffer::PackFlags(int* flags8) {
    int bits = 0;
    for (int k = 0; k < 8; ++k)
        if (flags8[k]) bits |= 1 << k;
    // Leaves before the loop below, which would otherwise overwrite the flags although nothing was
    // read.
    if (!Room(1)) return;
    PackInt8(bits);
    if (!IsWriting())
        for (int k = 0; k < 8; ++k) flags8[k] = (bits >> k) & 1;
}

void CRecordBuffer::PackBool(int& value) {
    if (!Room(1)) return;
    int v = value ? 1 : 0;
    PackInt8(v);
    if (!IsWriting()) value = v & 1;
}

void CRecordBuffer::Scramble() {
    const Tables& t = GetTables();
    int n = std::min(GetLength(), int(m_data.size()));
    for (int i = 0; i < n; ++i) m_data[size_t(i)] = uint8_t(t.forward[i % 8][m_data[size_t(i)]]);
    m_scrambled = 1;
}

void CRecordBuffer::Unscramble(int length) {
    const Tables& t = GetTables();
    int n = std::min(length, int(m_data.size()));
    // Position i must meet the table it met in Scramble, so the record has to start at index 0
    // again.
    for (int i = 0; i < n; ++i) m_data[size_t(i)] = t.inverse[i % 8][m_data[size_t(i)]];
    m_scrambled = 0;
}
