/*
 * Pins the conversions between code page 1252 bytes, UTF-8 and UTF-16, and the case rules on
 * single bytes. Literal tables fix the awkward inputs, while a sweep over the bytes 1 to 255 shows
 * that nothing is lost on the way to Unicode and back. A character without a 1252 byte becomes
 * '?', and an unpaired surrogate becomes U+FFFD in UTF-8.
 */
#include "platform/sys/codepage.h"

#include <gtest/gtest.h>

namespace {

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::string ansi;
};

TEST(Codepage, Utf8ToAnsiTable) {
    // The number of '?' matters. E2 82 before 'x' is a valid start of a sequence and gives one,
    // but A0 cannot follow ED, so ED A0 80 gives three. Literals are split after a hex escape
    // because a following 'e' or 'b' would be read as another hex digit.
    const Utf8Case cases[] = {
        {"ascii", "Rechnung 17", "Rechnung 17"},
        {"umlauts",
         "M\xC3\xBCller Stra\xC3\x9F"
         "e",
         "M\xFCller Stra\xDF"
         "e"},
        {"euro sign", "\xE2\x82\xAC 5", "\x80 5"},
        {"curly quotes and dash", "\xE2\x80\x9Ex\xE2\x80\x9C \xE2\x80\x93", "\x84x\x93 \x96"},
        {"S caron and Y diaeresis", "\xC5\xA0\xC5\xB8", "\x8A\x9F"},
        {"not in 1252", "\xE4\xB8\xAD", "?"},
        {"emoji (4 bytes)",
         "a\xF0\x9F\x98\x80"
         "b",
         "a?b"},
        {"lone continuation byte",
         "a\x80"
         "b",
         "a?b"},
        {"truncated sequence at end", "a\xC3", "a?"},
        {"truncated sequence before ascii",
         "\xE2\x82"
         "x",
         "?x"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"encoded surrogate", "\xED\xA0\x80", "???"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"invalid lead byte", "\xFF", "?"},
        {"C1 control kept", "\xC2\x81", "\x81"},
    };
    for (const auto& c : cases) EXPECT_EQ(cp1252::FromUtf8(c.utf8), c.ansi) << c.name;
}

TEST(Codepage, EveryByteSurvivesRoundTrips) {
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 1; b < 256; ++b) all += char(b);
    EXPECT_EQ(cp1252::FromUtf8(cp1252::ToUtf8(all)), all);
    EXPECT_EQ(cp1252::FromUtf16(cp1252::ToUtf16(all)), all);
    EXPECT_EQ(cp1252::Utf16ToUtf8(cp1252::ToUtf16(all)), cp1252::ToUtf8(all));
}

TEST(Codepage, HighRangeMapsToUnicode) {
    EXPECT_EQ(cp1252::ToUnicode(0x80), u'\u20AC');
    EXPECT_EQ(cp1252::ToUnicode(0x9F), u'\u0178');
    EXPECT_EQ(cp1252::ToUnicode(0x8D), u'\u008D'); // undefined in 1252: kept as its C1 point
    EXPECT_EQ(cp1252::ToUnicode(0xE4), u'\u00E4');
}

TEST(Codepage, Utf16Surrogates) {
    std::u16string pair = u"a\U0001F600b";
    EXPECT_EQ(cp1252::Utf16ToUtf8(pair), "a\xF0\x9F\x98\x80"
                                         "b");
    // One '?' for the pair, not two: the halves are joined before the lookup.
    EXPECT_EQ(cp1252::FromUtf16(pair), "a?b");
    std::u16string loneHigh = {u'x', char16_t(0xD800)};
    std::u16string loneLow = {char16_t(0xDC00), u'y'};
    EXPECT_EQ(cp1252::Utf16ToUtf8(loneHigh), "x\xEF\xBF\xBD");
    EXPECT_EQ(cp1252::FromUtf16(loneLow), "?y");
    EXPECT_EQ(cp1252::Utf8ToUtf16("\xF0\x9F\x98\x80"), std::u16string(u"\U0001F600"));
}

TEST(Codepage, CaseTable) {
    struct {
        // The distance between the cases varies: 0x20 for 0xC4, 0x10 for 0x8A and 0x60 for 0x9F.
        unsigned char upper, lower;
    } pairs[] = {{'A', 'a'},   {'Z', 'z'},   {0xC4, 0xE4}, {0xD6, 0xF6}, {0xDC, 0xFC}, {0xC0, 0xE0},
                 {0xDE, 0xFE}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};
    for (auto p : pairs) {
        EXPECT_EQ(cp1252::ToLower(p.upper), p.lower) << int(p.upper);
        EXPECT_EQ(cp1252::ToUpper(p.lower), p.upper) << int(p.lower);
    }
    // No case partners: multiplication/division signs, sharp s, micro sign, digits.
    for (unsigned char c : {0xD7, 0xF7, 0xDF, 0xB5, int('5'), int('@')}) {
        // 0xD7 and 0xF7 lie 0x20 apart like a letter pair, so plain arithmetic would wrongly swap
        // them.
        EXPECT_EQ(cp1252::ToLower(c), c);
        EXPECT_EQ(cp1252::ToUpper(c), c);
    }
    EXPECT_EQ(cp1252::CompareNoCase("\xC4PFEL", "\xE4pfel"), 0);
    EXPECT_LT(cp1252::CompareNoCase("abc", "ABD"), 0);
    EXPECT_GT(cp1252::CompareNoCase("abcd", "ABC"), 0);
}

} // namespace
