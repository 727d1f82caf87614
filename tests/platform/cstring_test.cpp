/*
 * Pins the behaviour of the string class: searching, cutting, editing in place, case mapping on
 * 1252 bytes, formatting, direct buffer access and splitting. Positions outside the text are
 * clamped or answered with -1 when searching and cutting, whereas GetAt throws. The loader behind
 * LoadString is shared by the whole class, so the test that installs one also takes it out again.
 */
#include "platform/mfc/cstring.h"
#include "platform/mfc/exceptions.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(CString, FindMidLeftRight) {
    CString s("Rechnung 2024-17");
    EXPECT_EQ(s.Find('2'), 9);
    // The search includes the start position: the '2' at 9 is passed over and the one at 11 found.
    EXPECT_EQ(s.Find('2', 10), 11);
    EXPECT_EQ(s.Find("-1"), 13);
    EXPECT_EQ(s.Find("x"), -1);
    EXPECT_EQ(s.Find('R', 99), -1);
    EXPECT_EQ(s.Find("", 3), 3);
    EXPECT_EQ(s.ReverseFind('1'), 14);
    // The earliest match in the text wins, not the first character of the set: '0' is at 10, '-'
    // only at 13.
    EXPECT_EQ(s.FindOneOf("-0"), 10);
    EXPECT_EQ(s.Mid(9), "2024-17");
    EXPECT_EQ(s.Mid(9, 4), "2024");
    // Only the start moves to 0; the count stays 4 and is not shortened by the three missing
    // places.
    EXPECT_EQ(s.Mid(-3, 4), "Rech"); // clamped as the class library does
    EXPECT_EQ(s.Mid(50), "");
    EXPECT_EQ(s.Left(8), "Rechnung");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Right(2), "17");
    EXPECT_EQ(s.Right(100), s);
}

TEST(CString, ReplaceRemoveInsertDelete) {
    CString s("a;b;;c");
    EXPECT_EQ(s.Replace(";", "--"), 3);
    EXPECT_EQ(s, "a--b----c");
    // An empty pattern matches nothing and leaves the text alone.
    EXPECT_EQ(s.Replace("", "x"), 0);
    EXPECT_EQ(s.Replace('-', '+'), 6);
    EXPECT_EQ(s.Remove('+'), 6);
    EXPECT_EQ(s, "abc");
    s.Insert(1, "XY");
    EXPECT_EQ(s, "aXYbc");
    // A position behind the end appends.
    s.Insert(99, '!');
    EXPECT_EQ(s, "aXYbc!");
    s.Delete(1, 2);
    EXPECT_EQ(s, "abc!");
    s.Delete(3, 50);
    EXPECT_EQ(s, "abc");
}

TEST(CString, TrimAndCase) {
    CString s(" \t Gr\xD6\xDF"
              "E \r\n");
    s.Trim();
    EXPECT_EQ(s, "Gr\xD6\xDF"
                 "E");
    s.MakeLower();
    EXPECT_EQ(s, "gr\xF6\xDF"
                 "e"); // the sharp s has no upper-case partner in 1252
    s.MakeUpper();
    EXPECT_EQ(s, "GR\xD6\xDF"
                 "E");
    EXPECT_EQ(CString("\xC4rger").CompareNoCase("\xE4RGER"), 0);
    EXPECT_EQ(CString("xxabcxx").Trim('x'), "abc");
    EXPECT_EQ(CString("..a..").TrimLeft("."), "a..");
    EXPECT_EQ(CString("..a..").TrimRight("."), "..a");
    EXPECT_EQ(CString("a").Compare("b"), -1);
    EXPECT_EQ(CString("\xE4").Compare("a"), 1); // bytes compare unsigned
}

TEST(CString, FormatTakesCStringArguments) {
    CString name("M\xFCller");
    CString s;
    // Class objects go straight into the argument list here, which a plain C variadic function
    // could not handle portably.
    s.Format("%s: %d Rechnungen, %.2f EUR, %05ld", name, 3, 12.5, 42L);
    EXPECT_EQ(s, "M\xFCller: 3 Rechnungen, 12.50 EUR, 00042");
    s.AppendFormat(" [%s]", std::string("x"));
    EXPECT_EQ(s, "M\xFCller: 3 Rechnungen, 12.50 EUR, 00042 [x]");
    CString big;
    // 800 characters show that the result is not cut to a small fixed buffer.
    big.Format("%s%s", CString('a', 400), CString('b', 400));
    EXPECT_EQ(big.GetLength(), 800);
    EXPECT_EQ(big.Right(1), "b");
}

TEST(CString, GetBufferReleaseBuffer) {
    CString s("abc");
    char* p = s.GetBuffer(10);
    // GetBuffer(10) gives room for ten characters plus the terminator, hence the 11.
    std::snprintf(p, 11, "0123456789");
    s.ReleaseBuffer();
    EXPECT_EQ(s, "0123456789");
    p = s.GetBuffer();
    p[2] = 0;
    // Without a length ReleaseBuffer looks for the terminator, so the zero written at index 2
    // leaves "01".
    s.ReleaseBuffer();
    EXPECT_EQ(s, "01");
    p = s.GetBufferSetLength(4);
    std::memcpy(p, "wxyz", 4);
    // memcpy wrote no terminator, so the length is given; 3 drops the 'z'.
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, "wxy");
}

TEST(CString, TokenizeSkipsEmptyTokens) {
    CString s(";a;;b;");
    int pos = 0;
    std::vector<std::string> tokens;
    // The end is signalled by a negative position, not by an empty token, so pos must be tested
    // before the token is used.
    for (CString t = s.Tokenize(";", pos); pos >= 0; t = s.Tokenize(";", pos)) tokens.push_back(t.str());
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b"}));
}

TEST(CString, GetAtOutOfRangeThrows) {
    CString s("ab");
    EXPECT_EQ(s[1], 'b');
    try {
        s.GetAt(2);
        FAIL() << "no exception";
    } catch (CInvalidArgException* e) {
        e->Delete();
    }
}

TEST(CString, LoadStringUsesTheRegisteredLoader) {
    CString::SetStringLoader([](UINT id, std::string& out) {
        if (id != 7) return false;
        out = "sieben";
        return true;
    });
    CString s("alt");
    EXPECT_TRUE(s.LoadString(7));
    EXPECT_EQ(s, "sieben");
    EXPECT_FALSE(s.LoadString(8));
    CString::SetStringLoader(nullptr);
}

} // namespace

// Unlike Tokenize, empty parts count: part 1 of "a;;c" is empty but found, and an empty text still
// has a part 0.
TEST(CString, ExtractSubStringTakesOnePartBySeparator) {
    struct Case {
        const char* full;
        int index;
        char sep;
        BOOL found;
        const char* part;
    };
    const Case cases[] = {
        {"Status\nTip", 0, '\n', TRUE, "Status"},
        {"Status\nTip", 1, '\n', TRUE, "Tip"},
        {"Status\nTip", 2, '\n', FALSE, ""},
        {"No break", 0, '\n', TRUE, "No break"},
        {"\nTip", 0, '\n', TRUE, ""},
        {"a;;c", 1, ';', TRUE, ""},
        {"a;;c", 2, ';', TRUE, "c"},
        {"", 0, '\n', TRUE, ""},
        {"x", -1, '\n', FALSE, ""},
    };
    for (const Case& c : cases) {
        // The old content shows that a failed call empties the result too.
        CString part = "stale";
        EXPECT_EQ(AfxExtractSubString(part, c.full, c.index, c.sep), c.found) << c.full << " #" << c.index;
        EXPECT_EQ(part, CString(c.part)) << c.full << " #" << c.index;
    }
    CString part = "stale";
    EXPECT_FALSE(AfxExtractSubString(part, nullptr, 0));
    EXPECT_TRUE(part.IsEmpty());
}
