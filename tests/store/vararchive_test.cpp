/*
 * Checks the byte format in which an archive stores a record's fields, and what loading makes of
 * bytes that are out of range, cut short or too many. The same Serialize calls serve both
 * directions, and the archive's constructor argument picks storing (1) or loading (0). The stored
 * bytes carry no field names or types, so a load must make its calls in the order of the store.
 * Most tests compare the raw bytes with a string built by hand and load that string again; the
 * later block tests split the buffer into 256-byte blocks and join them.
 */
#include "store/vararchive.h"

#include "core/date.h"
#include "core/datetime.h"
#include "core/timeofday.h"
#include "core/uniarray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<CVarArchive> Stored() {
    return std::make_unique<CVarArchive>(1);
}

// Callers pass temporary strings that are gone before the first field is read, so the tests rely
// on LoadFrom keeping its own copy of the bytes.
std::unique_ptr<CVarArchive> LoadOf(const std::string& bytes) {
    auto ar = std::make_unique<CVarArchive>(0);
    ar->LoadFrom(bytes.data(), int(bytes.size()));
    return ar;
}

// Shifting instead of copying memory gives the same bytes on any machine: 0x01020304 becomes 04 03
// 02 01.
std::string Le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = char(v >> (8 * i));
    return s;
}

// The explicit length keeps zero bytes inside the data; a string made from the pointer alone would
// end at the first one.
std::string Bytes(const CVarArchive& ar) {
    return std::string(reinterpret_cast<const char*>(ar.GetData()), ar.GetUsed());
}

} // namespace

TEST(CVarArchive, StoresLittleEndianFormsAndReadsThemBack) {
    auto ar = Stored();
    int32_t i = -2;
    uint32_t u = 0x01020304;
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows, so \xDF and e would run together as one escape.
    CString s = "Gr\xF6\xDF"
                "e";
    int f0 = 1, f1 = 0, f2 = 1;
    int d = 14, m = 12, y = 2026;
    // Hour -1 stands for an empty time, and the 30 must not reach the bytes.
    int h = -1, mi = 30;
    ar->SerializeInt(i);
    ar->SerializeInt(u);
    ar->SerializeString(s);
    ar->SerializeFlags(&f0, &f1, &f2);
    ar->SerializeDateParts(d, m, y);
    ar->SerializeTimeParts(h, mi);
    EXPECT_EQ(mi, 30); // storing leaves the field as it is
    // Flags 1, 0, 1 set bits 0 and 2, giving 05. The date is day, month and a two-byte year, 2026
    // being 0x07EA, so EA 07. The empty time is FF with minute 0.
    std::string expected = std::string("\xFE\xFF\xFF\xFF\x04\x03\x02\x01", 8) +
                           "Gr\xF6\xDF"
                           "e" +
                           std::string(1, '\0') + "\x05" + std::string("\x0E\x0C\xEA\x07", 4) +
                           std::string("\xFF\x00", 2);
    EXPECT_EQ(Bytes(*ar), expected);

    auto in = LoadOf(expected);
    int32_t i2 = 0;
    uint32_t u2 = 0;
    CString s2;
    // The start values differ from the expected ones, so a field that the load leaves alone shows
    // up.
    int g0 = 7, g1 = 7, g2 = 7, d2 = 0, m2 = 0, y2 = 0, h2 = 5, mi2 = 5;
    in->SerializeInt(i2);
    in->SerializeInt(u2);
    in->SerializeString(s2);
    in->SerializeFlags(&g0, &g1, &g2);
    in->SerializeDateParts(d2, m2, y2);
    in->SerializeTimeParts(h2, mi2);
    EXPECT_EQ(i2, -2);
    EXPECT_EQ(u2, 0x01020304u);
    EXPECT_EQ(s2, s);
    EXPECT_EQ((std::vector<int>{g0, g1, g2}), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ((std::vector<int>{d2, m2, y2}), (std::vector<int>{14, 12, 2026}));
    EXPECT_EQ((std::vector<int>{h2, mi2}), (std::vector<int>{-1, 0}));
    EXPECT_EQ(in->GetUsed(), int(expected.size()));
}

TEST(CVarArchive, DateWordsOutsideTheRangesLoadAsEmpty) {
    struct Case {
        uint32_t word;
        int day, month, year;
    } cases[] = {
        {0, 0, 0, 0},
        {32 | 1 << 8 | 2020u << 16, 32, 1, 2020}, // day 32 passes
        {33 | 1 << 8 | 2020u << 16, 0, 0, 0},
        {1 | 13 << 8 | 2020u << 16, 0, 0, 0},
        {1 | 1 << 8 | 3000u << 16, 0, 0, 0},
        {1 | 1 << 8, 0, 0, 0}, // year 0
        {1 | 1 << 8 | 2999u << 16, 1, 1, 2999},
    };
    for (const Case& c : cases) {
        // Taking the word's bytes straight from memory matches the stored form on a little-endian
        // machine.
        auto in = LoadOf(std::string(reinterpret_cast<const char*>(&c.word), 4));
        // A refused date must overwrite these nines with zeros, whereas a refused time leaves its
        // field alone.
        int d = 9, m = 9, y = 9;
        in->SerializeDateParts(d, m, y);
        EXPECT_EQ((std::vector<int>{d, m, y}), (std::vector<int>{c.day, c.month, c.year})) << c.word;
    }
    // Day 0 makes the whole date empty: four zero bytes are stored although month and year are
    // set.
    auto out = Stored();
    int d = 0, m = 5, y = 2020;
    out->SerializeDateParts(d, m, y);
    EXPECT_EQ(Bytes(*out), std::string(4, '\0'));
}

TEST(CVarArchive, TimePairsOutsideTheRangesLeaveTheField) {
    struct Case {
        uint8_t hour, minute;
        // Hour 255 is the empty time with minute 0 only; 255:05 is out of range like 24:00 and
        // 0:60, and the nines stay.
        int wantHour, wantMinute;
    } cases[] = {{255, 0, -1, 0}, {255, 5, 9, 9}, {23, 59, 23, 59},
                 {24, 0, 9, 9},   {0, 60, 9, 9},  {0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.hour) << ":" << int(c.minute));
        // Braces build a string of exactly these two bytes; parentheses would take the hour as a
        // repeat count.
        auto in = LoadOf(std::string{char(c.hour), char(c.minute)});
        int h = 9, m = 9;
        in->SerializeTimeParts(h, m);
        EXPECT_EQ(h, c.wantHour) << int(c.hour) << ":" << int(c.minute);
        EXPECT_EQ(m, c.wantMinute);
    }
}

TEST(CVarArchive, DateTimeWordsAndTheEmptyDateTime) {
    auto out = Stored();
    int d = 3, mo = 4, y = 2025, h = 13, mi = 14, s = 15;
    out->SerializeDateTimeParts(d, mo, y, h, mi, s);
    // 2025 is 0x07E9, hence E9 07; a zero byte after the seconds fills the form up to eight bytes.
    EXPECT_EQ(Bytes(*out), std::string("\x03\x04\xE9\x07\x0D\x0E\x0F\x00", 8));
    int e[6] = {0, 4, 2025, 13, 14, 15};
    auto empty = Stored();
    empty->SerializeDateTimeParts(e[0], e[1], e[2], e[3], e[4], e[5]);
    EXPECT_EQ(Bytes(*empty), std::string(8, '\0'));
    EXPECT_EQ(e[3], 0); // storing an empty date-time empties its time too
}

TEST(CVarArchive, FlagWordsAndArrays) {
    auto out = Stored();
    int flags[16] = {};
    // Flags 0 to 7 go into the first byte and 8 to 15 into the second: flag 0 gives 01, flags 9
    // and 15 give 02 + 80 = 82. The six flags below set bits 1 and 5, which is 22.
    flags[0] = flags[9] = flags[15] = 1;
    out->SerializeFlags16(flags);
    int six[6] = {0, 1, 0, 0, 0, 1};
    out->SerializeFlags6(&six[0], &six[1], &six[2], &six[3], &six[4], &six[5]);
    CStringArray texts;
    texts.Add("a");
    texts.Add("");
    CDWordArray words;
    words.Add(7);
    out->SerializeStringArray(texts);
    out->SerializeDWordArray(words);
    // An array is its count followed by its elements. The two zero bytes after "a" are its own
    // terminator and the whole of the empty second text.
    std::string expected =
        std::string("\x01\x82\x22", 3) + Le32(2) + "a" + std::string(2, '\0') + Le32(1) + Le32(7);
    EXPECT_EQ(Bytes(*out), expected);

    auto in = LoadOf(expected);
    int back[16] = {};
    int six2[6] = {};
    CStringArray texts2;
    // Loading must replace what the array holds, not append to it: the size checked below is 2,
    // not 3.
    texts2.Add("old");
    CDWordArray words2;
    in->SerializeFlags16(back);
    in->SerializeFlags6(&six2[0], &six2[1], &six2[2], &six2[3], &six2[4], &six2[5]);
    in->SerializeStringArray(texts2);
    in->SerializeDWordArray(words2);
    EXPECT_TRUE(std::equal(back, back + 16, flags));
    EXPECT_TRUE(std::equal(six2, six2 + 6, six));
    ASSERT_EQ(texts2.GetSize(), 2);
    EXPECT_EQ(texts2[0], "a");
    ASSERT_EQ(words2.GetSize(), 1);
    EXPECT_EQ(words2[0], 7u);
}

TEST(CVarArchive, ShortPayloadsLoadTheirMissingFieldsAsEmpty) {
    // Only the first int is in the payload. The fields after it start out filled, so the load has
    // to clear them.
    auto in = LoadOf(std::string("\x05\x00\x00\x00", 4));
    int32_t a = 0, b = 9;
    CString text = "x";
    CStringArray list;
    list.Add("y");
    int d = 1, m = 1, y = 2000;
    in->SerializeInt(a);
    in->SerializeInt(b);
    in->SerializeString(text);
    in->SerializeStringArray(list);
    in->SerializeDateParts(d, m, y);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(d + m + y, 0);
    // A word cut by the end of the payload reads zeros for its missing bytes, not what an earlier,
    // longer load left in the buffer.
    CVarArchive again(0);
    const std::string earlier(64, '\xFF');
    again.LoadFrom(earlier.data(), int(earlier.size()));
    // The second word finds only 05 and 06 of its four bytes; with stale bytes left behind it
    // would read 0xFFFF0605 instead of 0x0605.
    again.LoadFrom("\x01\x02\x03\x04\x05\x06", 6);
    uint32_t first = 0, cut = 0, past = 1;
    again.SerializeInt(first);
    again.SerializeInt(cut);
    again.SerializeInt(past);
    EXPECT_EQ(first, 0x04030201u);
    EXPECT_EQ(cut, 0x0605u);
    EXPECT_EQ(past, 0u);
}

TEST(CVarArchive, TheBufferBoundsEveryTransfer) {
    // An int that would pass the 60,000th byte is skipped: the field keeps its value.
    auto out = Stored();
    CString big(char('x'), 59996 - 1); // with its zero byte: 59,996 bytes
    out->SerializeString(big);
    int32_t v = 0x11223344;
    // This int ends exactly at byte 60,000 and still fits; the next one is skipped and sets the
    // overflow flag.
    out->SerializeInt(v);
    EXPECT_EQ(out->GetUsed(), 60000);
    out->SerializeInt(v);
    EXPECT_EQ(out->GetUsed(), 60000);
    EXPECT_TRUE(out->IsOverflowed());
    // Counts in the buffer never run the load past its end.
    auto in = LoadOf(Le32(0x7FFFFFFF));
    CStringArray list;
    in->SerializeStringArray(list);
    EXPECT_LE(list.GetSize(), CVarArchive::kSize);
    auto in2 = LoadOf(Le32(0x7FFFFFFF));
    CDWordArray words;
    in2->SerializeDWordArray(words);
    EXPECT_LE(words.GetSize(), CVarArchive::kSize / 4);
    // A string that is never terminated ends at the end of what was joined.
    std::string unterminated(300, 'z');
    auto in3 = LoadOf(unterminated);
    CString s;
    in3->SerializeString(s);
    EXPECT_EQ(s.GetLength(), 300);
}

TEST(CVarArchive, SplitsIntoBlocksOf248PayloadBytesAndJoinsThem) {
    struct Case {
        int used, blocks;
    } cases[] = {{0, 0}, {1, 1}, {248, 1}, {249, 2}, {496, 2}, {497, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.used << " bytes");
        auto out = Stored();
        // Nothing is stored for 0 bytes, since even an empty string would add its zero byte; the
        // other sizes use one character less to make room for it.
        if (c.used > 0) {
            CString s(char('a'), c.used - 1);
            out->SerializeString(s);
        }
        ASSERT_EQ(out->BlockCount(), c.blocks) << c.used;
        // The 0xEE filling reveals bytes that the split fails to write. At least one block is
        // allocated, so the pointer is valid for the empty case too.
        std::vector<uint8_t> blocks(size_t(std::max(c.blocks, 1)) * 256, 0xEE);
        EXPECT_EQ(out->SplitIntoBlocks(blocks.data()), c.blocks);
        for (int i = 0; i < c.blocks; ++i) {
            const uint8_t* b = &blocks[size_t(i) * 256];
            // Of the 8-byte head the split sets only the index and the count; the used mark, type
            // and id stay zero.
            EXPECT_EQ(b[0], 0);
            EXPECT_EQ(b[1], i);
            EXPECT_EQ(b[2], c.blocks);
            EXPECT_EQ(b[3] | b[4] | b[5] | b[6] | b[7], 0);
        }
        // With 249 bytes, the second block carries one payload byte and 247 zeros.
        if (c.blocks && c.used % 248) {
            EXPECT_EQ(blocks[size_t(c.blocks) * 256 - 1], 0); // the rest of the last block is zero
        }
        auto in = std::make_unique<CVarArchive>(0);
        in->JoinBlocks(blocks.data(), c.blocks);
        CString back;
        if (c.used > 0) {
            in->SerializeString(back);
            EXPECT_EQ(back.GetLength(), c.used - 1);
        }
    }
}

// A record of one block loads the same in place as joined, whatever its payload holds: words and
// texts that the block's end cuts read zeros, never the bytes after the block.
TEST(CVarArchive, AOneBlockRecordLoadsInPlaceAsJoined) {
    struct Case {
        const char* name;
        std::string payload; // up to 248 bytes; the rest of the block is zero
    } cases[] = {
        {"fields", Le32(7) + "abc" + std::string(1, '\0') + Le32(0xA1B2C3D4)},
        {"text to the end", std::string(248, 'x')},
        {"word cut", std::string(246, 'y') + "\x01\x02"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Any read past the first block picks up 0xEE, which the search in each text below looks
        // for.
        std::vector<uint8_t> blocks(3 * 256, 0xEE); // a block, then what follows it in memory
        blocks[0] = 1, blocks[1] = 0, blocks[2] = 1;
        std::fill(blocks.begin() + 8, blocks.begin() + 256, 0);
        std::copy(c.payload.begin(), c.payload.end(), blocks.begin() + 8);
        // Field by field, words and texts in turn until well past the payload.
        CVarArchive a(0), b(0);
        a.JoinBlocks(blocks.data(), 1);
        b.JoinBlocksInPlace(blocks.data(), 1);
        for (int step = 0; step < 80; ++step) {
            if (step % 3 == 0) {
                // The start values differ, so the comparison also fails if both archives skip the
                // field.
                uint32_t x = 1, y = 2;
                a.SerializeInt(x);
                b.SerializeInt(y);
                ASSERT_EQ(x, y) << step;
            } else {
                CString x = "p", y = "q";
                a.SerializeString(x);
                b.SerializeString(y);
                ASSERT_EQ(x, y) << step;
                EXPECT_EQ(x.Find(char(0xEE)), -1) << step;
            }
            // Comparing the positions after each step catches a drift where it begins, even while
            // the values still agree.
            ASSERT_EQ(a.GetCursor(), b.GetCursor()) << step;
            ASSERT_EQ(a.GetUsed(), b.GetUsed()) << step;
        }
    }
}

TEST(CVarArchive, JoinStopsAfter241Blocks) {
    std::vector<uint8_t> blocks(250 * 256, 0);
    for (int i = 0; i < 250; ++i) blocks[size_t(i) * 256 + 8] = uint8_t(i + 1);
    auto in = std::make_unique<CVarArchive>(0);
    in->JoinBlocks(blocks.data(), 250);
    // Block i starts its payload with i + 1, so the 241st shows 241 at offset 59,520. A 242nd
    // block would end at 60,016, past the 60,000 bytes of the buffer.
    EXPECT_EQ(in->GetByteAt(240 * 248), 241);
    EXPECT_EQ(in->GetByteAt(241 * 248), 0); // the 242nd block is not joined
}

TEST(CVarArchive, LibraryTypesAndScrambledStrings) {
    CDate date;
    date.m_day = 31, date.m_month = 4, date.m_year = 2026;
    CTimeOfDay time;
    time.m_hour = 8, time.m_minute = 5;
    CDateTime stamp;
    // The first word packs day, month and year, the second hour, minute and second, each from the
    // low byte up: 1, 2, 2027 and 3, 4, 5.
    stamp.FromPacked(1 | 2 << 8 | 2027u << 16, 3 | 4 << 8 | 5 << 16);
    Uni::StringArray names;
    names.Add("Ab");
    // The last character lies above 0x7F, so the round trip covers bytes that are negative in a
    // signed char.
    CString secret = "geheim\xE4";
    auto out = Stored();
    out->SerializeDate(date);
    out->SerializeTime(time);
    out->SerializeDateTime(stamp);
    out->SerializeStringVector(names);
    out->SerializeScrambled(secret);
    std::string bytes = Bytes(*out);
    EXPECT_EQ(bytes.find("geheim"), std::string::npos);
    // Date 4, time 2, date-time 8, array count 4 and "Ab" with its zero byte 3 make 21. The
    // scrambled text takes two bytes for each of its 7 characters and three more, 17, so 38 in
    // all.
    EXPECT_EQ(int(bytes.size()), 4 + 2 + 8 + 4 + 3 + 2 + 2 * secret.GetLength() + 1);

    auto in = LoadOf(bytes);
    CDate date2;
    CTimeOfDay time2;
    CDateTime stamp2;
    Uni::StringArray names2;
    CString secret2;
    in->SerializeDate(date2);
    in->SerializeTime(time2);
    in->SerializeDateTime(stamp2);
    in->SerializeStringVector(names2);
    in->SerializeScrambled(secret2);
    EXPECT_EQ(date2.m_day, 31);
    EXPECT_EQ(time2.m_minute, 5);
    EXPECT_EQ(stamp2.Format(), "2027-02-01 03:04:05");
    ASSERT_EQ(names2.GetSize(), 1);
    EXPECT_EQ(names2[0], "Ab");
    EXPECT_EQ(secret2, secret);
}
