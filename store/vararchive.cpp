/*
 * Moves a record's fields through one flat buffer, in the order its Serialize routine names them,
 * and cuts that buffer into blocks or joins it from them. Storing goes through PutBytes, which
 * cuts at the buffer's end and marks the overflow; loading goes mostly through GetBytes, which
 * gives zeros past m_end. The code here moves m_cursor and m_used forward together, so Fits, which
 * looks at m_used, also bounds the cursor.
 */
#include "store/vararchive.h"

#include <algorithm>
#include <cstring>

void CVarArchive::Reset(int direction) {
    m_direction = direction;
    // Undoes an earlier load in place. The old bytes stay in m_data, but with m_end at 0 they read
    // as zero.
    m_in = m_data;
    m_cursor = 0;
    m_used = 0;
    m_end = 0;
    m_overflow = false;
}

void CVarArchive::RewindForLoad() {
    // m_end and m_in stay as they are: they say what there is to load.
    m_direction = 0;
    m_cursor = 0;
    m_used = 0;
}

void CVarArchive::LoadFrom(const void* bytes, int count) {
    Reset(0);
    count = std::clamp(count, 0, kSize);
    if (count > 0) std::memcpy(m_data, bytes, size_t(count));
    m_end = count;
}

void CVarArchive::PutBytes(const void* bytes, int count) {
    // At cursor 59,998 a 4-byte value has room for 2: those are copied, the overflow is marked,
    // and the cursor still moves on to 60,002, so later fields find no room either.
    int room = std::clamp(kSize - m_cursor, 0, count);
    if (room < count) m_overflow = true;
    if (room > 0) {
        std::memcpy(m_data + m_cursor, bytes, size_t(room));
        m_end = std::max(m_end, m_cursor + room);
    }
    m_cursor += count;
    m_used += count;
}

void CVarArchive::GetBytes(void* bytes, int count) {
    auto* out = static_cast<uint8_t*>(bytes);
    // Compared by subtraction, so a huge count cannot overflow the sum. Otherwise each byte is
    // fetched singly: with m_end 248 and the cursor at 246, four bytes come out as two stored ones
    // and two zeros.
    if (m_cursor >= 0 && count >= 0 && count <= m_end - m_cursor)
        std::memcpy(out, m_in + m_cursor, size_t(count)); // all inside what was joined
    else
        for (int i = 0; i < count; ++i) out[i] = GetByteAt(m_cursor + i);
    m_cursor += count;
    m_used += count;
}

uint8_t CVarArchive::MoveByte(uint8_t value) {
    if (IsStoring()) {
        PutBytes(&value, 1);
        return value;
    }
    GetBytes(&value, 1);
    return value;
}

uint16_t CVarArchive::MoveHalf(uint16_t value) {
    uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
    if (IsStoring()) {
        PutBytes(b, 2);
        return value;
    }
    GetBytes(b, 2);
    return uint16_t(b[0] | b[1] << 8);
}

uint32_t CVarArchive::MoveWord(uint32_t value) {
    uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    if (IsStoring()) {
        PutBytes(b, 4);
        return value;
    }
    GetBytes(b, 4);
    // Each byte is widened before its shift, because it would otherwise promote to int, where 0x80
    // << 24 does not fit.
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void CVarArchive::SerializeWord(uint32_t& value) {
    if (!Fits(4)) {
        // A load without room leaves the caller's value as it was.
        if (IsStoring()) m_overflow = true;
        return;
    }
    value = MoveWord(value);
}

CString CVarArchive::ReadZeroTerminated() {
    int start = std::min(m_cursor, kSize);
    // Never below start, so a cursor already past the content gives an empty text and nothing is
    // read from m_in.
    int stop = std::min(std::max(m_end, start), kSize);
    int length = 0;
    CString text;
    if (start < stop) {
        const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(m_in + start, 0, size_t(stop - start)));
        length = zero ? int(zero - (m_in + start)) : stop - start;
        text = CString(reinterpret_cast<const char*>(m_in + start), length);
    }
    // The terminator is stepped over even when none was found, so each call moves the cursor by at
    // least one byte; the array load relies on this to end.
    m_cursor += length + 1;
    m_used += length + 1;
    return text;
}

void CVarArchive::SerializeString(CString& text) {
    if (IsStoring()) {
        PutBytes(text.GetString(), text.GetLength() + 1);
        return;
    }
    text = ReadZeroTerminated();
}

void CVarArchive::SerializeByte(uint8_t& value) {
    if (!Fits(1)) {
        if (IsStoring()) m_overflow = true;
        return;
    }
    value = MoveByte(value);
}

void CVarArchive::SerializeHalf(uint16_t& value) {
    if (!Fits(2)) {
        if (IsStoring()) m_overflow = true;
        return;
    }
    value = MoveHalf(value);
}

void CVarArchive::SerializeRest(CByteArray& bytes) {
    if (IsStoring()) {
        if (bytes.GetSize() > 0) PutBytes(bytes.GetData(), int(bytes.GetSize()));
        return;
    }
    // A cursor past the content gives a negative difference, hence an empty array. Since a load
    // takes everything that is left, this must be a record's last field.
    int count = std::max(0, std::min(m_end, kSize) - m_cursor);
    bytes.SetSize(count);
    if (count > 0) GetBytes(bytes.GetData(), count);
}

void CVarArchive::SerializeStringArray(CStringArray& array) {
    int32_t count = int32_t(array.GetSize());
    SerializeInt(count);
    if (IsStoring()) {
        for (INT_PTR i = 0; i < array.GetSize(); ++i) {
            CString s = array[i];
            SerializeString(s);
        }
        return;
    }
    array.RemoveAll();
    // Every string takes at least one byte, so a count beyond the buffer ends at its end.
    for (int32_t i = 0; i < count && m_cursor < kSize; ++i) array.Add(ReadZeroTerminated());
}

void CVarArchive::SerializeDWordArray(CDWordArray& array) {
    int32_t count = int32_t(array.GetSize());
    SerializeInt(count);
    if (IsStoring()) {
        for (INT_PTR i = 0; i < array.GetSize(); ++i) {
            uint32_t v = array[i];
            SerializeInt(v);
        }
        return;
    }
    array.RemoveAll();
    // A negative count loads nothing, and one too large stops at the buffer: from 59,992 two
    // values still fit.
    for (int32_t i = 0; i < count && Fits(4); ++i) {
        uint32_t v = 0;
        SerializeInt(v);
        array.Add(v);
    }
}

void CVarArchive::SerializeFlagBits(int* const* flags, int count) {
    // One byte holds the bits, so count may be 8 at most. A null pointer stores 0 for its bit and
    // is passed over on load, which keeps later flags in place: values 1, null, 5 give binary 101.
    uint8_t bits = 0;
    if (IsStoring())
        for (int i = 0; i < count; ++i)
            if (flags[i] && *flags[i]) bits |= uint8_t(1u << i);
    bits = MoveByte(bits);
    if (!IsStoring())
        for (int i = 0; i < count; ++i)
            if (flags[i]) *flags[i] = (bits >> i) & 1;
}

void CVarArchive::SerializeFlags(int* b0, int* b1, int* b2) {
    int* const flags[3] = {b0, b1, b2};
    SerializeFlagBits(flags, 3);
}

void CVarArchive::SerializeFlags6(int* b0, int* b1, int* b2, int* b3, int* b4, int* b5) {
    int* const flags[6] = {b0, b1, b2, b3, b4, b5};
    SerializeFlagBits(flags, 6);
}

void CVarArchive::SerializeFlags16(int* flags16) {
    if (!Fits(2)) {
        if (IsStoring()) m_overflow = true;
        return;
    }
    uint16_t bits = 0;
    if (IsStoring())
        for (int i = 0; i < 16; ++i)
            if (flags16[i]) bits |= uint16_t(1u << i);
    bits = MoveHalf(bits);
    if (!IsStoring())
        for (int i = 0; i < 16; ++i) flags16[i] = (bits >> i) & 1;
}

void CVarArchive::SerializeDateParts(int& day, int& month, int& year) {
    // Day in the low byte, then month, then year: 24.12.2023 becomes 0x07E70C18. A day of 0 or
    // less stores 0, which loads as the empty date, as do the zeros past a shorter record's end.
    uint32_t packed = day <= 0 ? 0 : uint32_t(day) | (uint32_t(month) & 0xFF) << 8 | uint32_t(year) << 16;
    packed = MoveWord(packed);
    if (IsStoring()) return;
    int d = int(packed & 0xFF), m = int((packed >> 8) & 0xFF), y = int(packed >> 16);
    // Day 32 passes the check as it always has; anything else out of range is the empty date.
    if (d >= 1 && d <= 32 && m >= 1 && m <= 12 && y >= 1 && y <= 2999) {
        day = d, month = m, year = y;
    } else {
        day = month = year = 0;
    }
}

void CVarArchive::SerializeTimeParts(int& hour, int& minute) {
    if (!Fits(2)) {
        if (IsStoring()) {
            m_overflow = true;
        } else {
            hour = minute = 0;
        }
        return;
    }
    // A negative hour means no time and is stored as 255 with minute 0; 14:30 becomes 0x1E0E. On
    // load, a pair that is neither this mark nor a valid time leaves the caller's values alone.
    uint16_t packed = hour < 0 ? uint16_t(255) : uint16_t((hour & 0xFF) | (minute & 0xFF) << 8);
    packed = MoveHalf(packed);
    if (IsStoring()) return;
    int h = packed & 0xFF, m = packed >> 8;
    if (h == 255 && m == 0) {
        hour = -1, minute = 0;
    } else if (h <= 23 && m <= 59) {
        hour = h, minute = m;
    }
}

void CVarArchive::SerializeDateTimeParts(int& day, int& month, int& year, int& hour, int& minute,
                                         int& second) {
    uint32_t date = 0, time = 0;
    // Without a day the time is dropped as well, so both words are 0. 14:30:05 packs as
    // 0x00051E0E.
    if (day > 0) {
        date = (uint32_t(day) & 0xFF) | uint32_t(month) << 8 | uint32_t(year) << 16;
        time = uint32_t(hour) | uint32_t(minute) << 8 | uint32_t(second) << 16;
    }
    SerializeInt(date);
    SerializeInt(time);
    // Both directions rebuild the value from the words, as the date-time's own unpacking does.
    day = month = year = hour = minute = second = 0;
    if (date) day = int(date & 0xFF), month = int((date >> 8) & 0xFF), year = int(date >> 16);
    if (time) hour = int(time & 0xFF), minute = int((time >> 8) & 0xFF), second = int(time >> 16);
}

int CVarArchive::SplitIntoBlocks(uint8_t* blocks) const {
    int n = BlockCount();
    std::memset(blocks, 0, size_t(n) * kBlockSize);
    // 500 used bytes make 3 blocks, taking 248, 248 and 4. m_used can exceed m_end once something
    // was cut, so the copy stops at the smaller; the rest stays zero from the memset.
    int payload = std::min(m_used, kSize);
    for (int i = 0; i < n; ++i) {
        uint8_t* b = blocks + size_t(i) * kBlockSize;
        b[1] = uint8_t(i);
        b[2] = uint8_t(n);
        int from = i * kPayloadPerBlock;
        int take = std::clamp(std::min(payload, m_end) - from, 0, kPayloadPerBlock);
        if (take > 0) std::memcpy(b + 8, m_data + from, size_t(take));
    }
    return n;
}

void CVarArchive::JoinBlocksInPlace(const uint8_t* blocks, int count) {
    if (count != 1) {
        JoinBlocks(blocks, count);
        return;
    }
    Reset(0);
    // Must follow Reset, which points m_in back at m_data. The record is then not in m_data, so
    // GetData and SplitIntoBlocks do not see it.
    m_in = blocks + 8;
    m_end = kPayloadPerBlock;
}

void CVarArchive::JoinBlocks(const uint8_t* blocks, int count) {
    Reset(0);
    int joined = 0;
    // 59,752 is kSize less one payload, so a copy that starts below it ends inside the buffer: 240
    // blocks make 59,520, the 241st brings 59,768 and ends the loop. Blocks are joined as they
    // lie, without a look at their number bytes, so the caller must pass them in order.
    while (m_used < 59752 && joined < count) {
        std::memcpy(m_data + m_used, blocks + size_t(joined) * kBlockSize + 8, kPayloadPerBlock);
        m_used += kPayloadPerBlock;
        ++joined;
    }
    // Taken before RewindForLoad sets m_used, which served as the write position, back to 0.
    m_end = m_used;
    // The record loads from the start; the joined length does not count against its fields.
    RewindForLoad();
}
