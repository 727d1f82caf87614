// CVarArchive: the flat buffer through which one stored record moves to and from its blocks.
// One Serialize routine per record names the fields in order; the direction decides whether each
// field is written into the buffer or read out of it. Invariants:
// 1. All numbers are little-endian, whatever the machine.
// 2. Nothing is ever read or written outside the 60,000-byte buffer (a load in place reads
//    nothing outside its one block's payload). Bytes past what was joined
//    read as zero, so a record stored by an older, shorter layout loads its missing fields as 0,
//    empty texts, empty dates and empty arrays.
// 3. int32 values, 16-bit flag words and times that would pass the 60,000th byte are skipped
//    (nothing moved, cursor unchanged). A store that had to skip or cut anything marks the
//    archive as overflowed, and the stores refuse to write such a record rather than losing
//    its tail silently.
// 4. A count read from the buffer never makes a load run past the buffer: array loads stop
//    when the cursor reaches the end.
// 5. used counts the bytes moved in both directions; a stored record's payload is used bytes.
#pragma once

#include "platform/mfc/afx.h"

#include <cstdint>

class CDate;
class CDateTime;
class CTimeOfDay;
namespace Uni {
class StringArray;
}

class CVarArchive {
public:
    static constexpr int kSize = 60000;
    static constexpr int kBlockSize = 256;
    static constexpr int kPayloadPerBlock = 248;
    static constexpr int kMaxJoinedBlocks = 241; // the last join that keeps used below 59,752

    explicit CVarArchive(int direction = 1) : m_direction(direction) {}
    CVarArchive(const CVarArchive&) = delete;
    CVarArchive& operator=(const CVarArchive&) = delete;

    bool IsStoring() const { return m_direction == 1; }
    int GetUsed() const { return m_used; }
    int GetCursor() const { return m_cursor; }
    bool IsOverflowed() const { return m_overflow; }
    const uint8_t* GetData() const { return m_data; }

    // Starts over in the given direction: cursor at 0, used 0, contents empty.
    void Reset(int direction);
    // Turns a stored archive round for loading the same bytes (cursor and used back to 0).
    void RewindForLoad();
    // Starts a load from the given payload bytes (more than the buffer holds is cut).
    void LoadFrom(const void* bytes, int count);

    void SerializeInt(int32_t& value) {
        uint32_t v = uint32_t(value);
        SerializeInt(v);
        value = int32_t(v);
    }
    void SerializeInt(uint32_t& value) {
        // A load inside what was joined, the usual case of every field, reads the word at once.
        if (m_direction == 0 && m_cursor >= 0 && m_cursor <= m_end - 4 && Fits(4)) {
            const uint8_t* p = m_in + m_cursor;
            value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
            m_cursor += 4;
            m_used += 4;
            return;
        }
        SerializeWord(value);
    }
    void SerializeString(CString& text);
    void SerializeScrambled(CString& text);
    void SerializeStringArray(CStringArray& array);
    void SerializeDWordArray(CDWordArray& array);
    void SerializeFlags(int* b0, int* b1 = nullptr, int* b2 = nullptr);
    void SerializeFlags6(int* b0, int* b1 = nullptr, int* b2 = nullptr, int* b3 = nullptr, int* b4 = nullptr,
                         int* b5 = nullptr);
    void SerializeFlags16(int* flags16);
    void SerializeStringVector(Uni::StringArray& array);
    void SerializeDate(CDate& date);
    void SerializeTime(CTimeOfDay& time);
    void SerializeDateTime(CDateTime& dateTime);
    // The packed forms of dates and times behind the three above.
    void SerializeDateParts(int& day, int& month, int& year);
    void SerializeTimeParts(int& hour, int& minute);
    void SerializeDateTimeParts(int& day, int& month, int& year, int& hour, int& minute, int& second);

    // Cuts the used bytes into 256-byte blocks (bytes 1, 2 and 8..255 set, the rest zero);
    // returns the block count. blocks must hold BlockCount() blocks.
    int BlockCount() const { return (m_used + kPayloadPerBlock - 1) / kPayloadPerBlock; }
    int SplitIntoBlocks(uint8_t* blocks) const;
    // Starts a load from the payloads of count blocks (at most 241 are joined).
    void JoinBlocks(const uint8_t* blocks, int count);
    // The same, but a record of one block loads from its payload where it lies, without a copy:
    // the blocks must stay as they are until the load ends.
    void JoinBlocksInPlace(const uint8_t* blocks, int count);

    // Readers and writers of the raw forms; public so that records with forms of their own
    // (the change stamp, fixed texts) share the bounds.
    uint8_t GetByteAt(int pos) const { return pos >= 0 && pos < m_end ? m_in[pos] : 0; }
    // One byte and one 16-bit word exactly as stored (records of another program keep bit
    // patterns that the packed forms above would normalise).
    void SerializeByte(uint8_t& value);
    void SerializeHalf(uint16_t& value);
    // Loading: every byte from the cursor to the end of what was joined (a record's fields
    // that this program does not know, and the zeros of its last block); storing: the bytes
    // back, so a record written again keeps its length and its bytes.
    void SerializeRest(CByteArray& bytes);

private:
    bool Fits(int bytes) const { return m_used + bytes <= kSize; }
    void PutBytes(const void* bytes, int count); // cuts at the end of the buffer
    void GetBytes(void* bytes, int count);       // zeros past what was filled
    uint8_t MoveByte(uint8_t value);
    uint32_t MoveWord(uint32_t value);
    void SerializeWord(uint32_t& value); // SerializeInt's every case
    uint16_t MoveHalf(uint16_t value);
    void SerializeFlagBits(int* const* flags, int count);
    CString ReadZeroTerminated();

    int m_cursor = 0;
    int m_used = 0;
    int m_direction;
    int m_end = 0; // bytes of m_in that hold content; the rest reads as zero
    bool m_overflow = false;
    const uint8_t* m_in = m_data; // what a load reads: m_data, or one block's payload in place
    uint8_t m_data[kSize];
};
