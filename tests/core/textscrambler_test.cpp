/*
 * Checks a reversible scrambler for short texts and a second one that keeps the text's length. The
 * first writes two characters for an offset and then two for each byte, and the tests run its
 * output through two separate decoders that must agree. An offset of 0 lets the encoder pick one,
 * other values fix it, which makes the output repeatable. The remaining tests damage or shorten
 * scrambled texts and check how much is still readable.
 */
#include "core/textscrambler.h"

#include <gtest/gtest.h>

#include <set>

namespace {

CString Decode(const CString& s) {
    // Starts with other text so that a decoder that leaves its output alone, for example on an
    // empty input, is noticed.
    CString out = "junk";
    DecodeScrambled(s, out);
    return out;
}

// Every byte but 0, in an order that mixes small and large values.
CString AllBytes() {
    std::string s;
    // 97 and 255 share no factor, so the products give each remainder from 0 to 254 once, and
    // adding 1 gives each byte from 1 to 255 once.
    for (int i = 1; i < 256; ++i) s += char((i * 97) % 255 + 1);
    return CString(s);
}

TEST(TextScrambler, RoundTripWithBothDecoders) {
    const CString texts[] = {
        "",
        "a",
        "Geheim!",
        "\xFF",
        "x\xFFy\xFF\xFF",
        "aeAEaeae\xFF",
        AllBytes(),
        CString(std::string(300, 'z')) + "\xFF\x01\xFE", // the shift passes 255
    };
    for (const CString& text : texts) {
        for (int offset : {0, 1, 7, 48, 99}) {
            CString s = EncodeScrambled(text, offset);
            // "Geheim!" has 7 characters and gives 2 + 14 = 16.
            EXPECT_EQ(s.GetLength(), 2 + 2 * text.GetLength());
            EXPECT_EQ(Decode(s), text) << offset << " " << s;
            EXPECT_EQ(DecodeScrambledAlt(s), text) << offset << " " << s;
        }
    }
}

TEST(TextScrambler, OutputUsesOnlyTheAlphabetAndStopsAtZero) {
    CString s = EncodeScrambled(CString(std::string("ab\0cd", 5)), 5);
    // The zero byte ends the text although five bytes were passed: "ab" gives 2 + 2 * 2 = 6
    // characters.
    EXPECT_EQ(s.GetLength(), 6);
    for (char c : s.view()) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) << c;
    EXPECT_EQ(Decode(s), "ab");
}

TEST(TextScrambler, RandomOffsetsDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        CString s = EncodeScrambled("passwort", 0);
        EXPECT_EQ(Decode(s), "passwort");
        seen.insert(s.str());
    }
    // Twenty random offsets may repeat, so the test asks for more than five different results and
    // not for twenty.
    EXPECT_GT(seen.size(), 5u);
    // The empty text scrambles to the two offset characters only.
    CString empty = EncodeScrambled("", 0);
    EXPECT_EQ(empty.GetLength(), 2);
    EXPECT_EQ(Decode(empty), "");
    EXPECT_EQ(DecodeScrambledAlt(empty), "");
}

TEST(TextScrambler, FixedOffsetIsDeterministicAndClamped) {
    EXPECT_EQ(EncodeScrambled("zip", 42), EncodeScrambled("zip", 42));
    // Offsets above 99 act as 99, and negative ones act as 1, not as 0, which would be random.
    EXPECT_EQ(EncodeScrambled("zip", 150), EncodeScrambled("zip", 99));
    EXPECT_EQ(EncodeScrambled("zip", -3), EncodeScrambled("zip", 1));
}

TEST(TextScrambler, OddLengthReadsAFinalZero) {
    CString s = EncodeScrambled("ab", 12);
    // Cuts the second half of the last pair. The text still decodes to two characters, and the
    // test leaves open what the second one is.
    CString odd = s.Left(s.GetLength() - 1);
    CString a = Decode(odd);
    EXPECT_EQ(a, DecodeScrambledAlt(odd));
    EXPECT_EQ(a.Left(1), "a");
    EXPECT_EQ(a.GetLength(), 2);
    // Two characters are just the offset, so no text follows.
    EXPECT_EQ(Decode("ab"), "");
    EXPECT_EQ(DecodeScrambledAlt("ab"), "");
}

TEST(TextScrambler, CharacterOutsideTheAlphabet) {
    CString s = EncodeScrambled("abc", 20);
    CString damaged = s;
    // Indexes 0 and 1 hold the offset, 2 and 3 the "a", so 4 begins the "b". The damage must stay
    // within that one character, whose decoded value is not checked.
    damaged.SetAt(4, '#'); // first character of the second pair
    CString plain = Decode(damaged);
    EXPECT_EQ(plain.Left(1), "a");
    EXPECT_EQ(plain.Mid(2), "c");
    CString alt = DecodeScrambledAlt(damaged);
    EXPECT_EQ(alt.GetLength(), 3);
    EXPECT_EQ(alt.Left(1), "a");
    EXPECT_EQ(alt.Mid(2), "c");
}

TEST(TextScrambler, PositionScrambler) {
    const char* texts[] = {"passwort123", "a b-c!", "", "zz99zz99zz99zz99zz99zz99zz99zz99zz99zz99"};
    for (const char* t : texts) {
        // A second argument of 1 scrambles and 0 reverses it. The texts here have no capitals
        // because those do not come back.
        CString s = ScrambleText(t, 1);
        EXPECT_EQ(s.GetLength(), CString(t).GetLength());
        EXPECT_EQ(ScrambleText(s, 0), t);
    }
    CString mixed = ScrambleText("Pass Wort!", 1);
    // Blanks and punctuation keep both their place and their value; letters come back in lower
    // case.
    EXPECT_EQ(mixed.Mid(4, 1), " ");
    EXPECT_EQ(mixed.Right(1), "!");
    EXPECT_EQ(ScrambleText(mixed, 0), "pass wort!");
    EXPECT_NE(ScrambleText("aaaa", 1), "aaaa");
}

} // namespace
