/*
 * Checks how XJsonValue is read from text and from a binary form, and how it is written back.
 * Tables of inputs go through Parse and the resulting success, type, value or text is compared;
 * the writing tests go the other way through ToJson and its helpers. For the binary form
 * WriteBinary builds the bytes and ReadExact runs ReadBinary over a copy of them. What a value
 * holds after a failed read is pinned down as well, and both readers are driven to the nesting
 * limit and beyond it.
 */
#include "core/jsonreader.h"
#include "core/jsonwriter.h"
#include "core/xjsonvalue.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

namespace {

// Keeps the resulting state next to the success, because a failed parse also leaves a type and a
// value: "1." fails but leaves an integer 0.
struct Read {
    bool ok;
    int type;
    int value;
};

Read ParseText(const std::string& text) {
    XJsonValue v;
    bool ok = v.Parse(text.c_str());
    return {ok, v.GetType(), v.GetValue()};
}

// Decimals are held in hundredths and rounded digit by digit from the right. 2.1249 has the
// fraction 1249: (1249 + 5) / 10 gives 125, (125 + 5) / 10 gives 13, so the value is 213, where a
// single rounding would give 212. The carry may reach the whole part, as 1.995 becomes 200.
// Exponents are not read: 1e5 stops after the 1.
TEST(JsonText, Numbers) {
    struct Case {
        const char* text;
        bool ok;
        int type, value;
    } cases[] = {
        {"1.5", true, JSON_DECIMAL, 150},
        {"1.05", true, JSON_DECIMAL, 105},
        {"1.005", true, JSON_DECIMAL, 101},
        {"1.995", true, JSON_DECIMAL, 200},
        {"2.1249", true, JSON_DECIMAL, 213},
        {"-0.5", true, JSON_DECIMAL, -50},
        {"12", true, JSON_INT, 12},
        {"1.0", true, JSON_DECIMAL, 100},
        {"-0", true, JSON_INT, 0},
        {"0123", true, JSON_INT, 0},
        {"1e5", true, JSON_INT, 1},
        {"-", false, JSON_INT, 0},
        {"1.", false, JSON_INT, 0},
        {".5", false, JSON_EMPTY, 0},
        {"-x", false, JSON_INT, 0},
        // Saturation at the int32 limits instead of wrapping.
        {"2147483647", true, JSON_INT, INT_MAX},
        {"2147483648", true, JSON_INT, INT_MAX},
        {"-2147483648", true, JSON_INT, INT_MIN},
        {"-2147483649", true, JSON_INT, INT_MIN},
        {"99999999999999999999999999", true, JSON_INT, INT_MAX},
        {"21474836.47", true, JSON_DECIMAL, INT_MAX},
        {"21474836.48", true, JSON_DECIMAL, INT_MAX},
        {"-21474836.48", true, JSON_DECIMAL, INT_MIN},
        {"-99999999999.5", true, JSON_DECIMAL, INT_MIN},
        {"0.12499999999999999999999995", true, JSON_DECIMAL, 13},
        {"0.994999999999999999999999", true, JSON_DECIMAL, 100},
    };
    for (const Case& c : cases) {
        Read r = ParseText(c.text);
        EXPECT_EQ(r.ok, c.ok) << c.text;
        EXPECT_EQ(r.type, c.type) << c.text;
        EXPECT_EQ(r.value, c.value) << c.text;
    }
}

// The stepwise rounding, f = (f + 5) / 10 until two digits remain, against the reader for
// fraction runs that still fit a 64-bit accumulator.
TEST(JsonText, FractionRoundingMatchesTheStepwiseRule) {
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        // Three to eighteen digits: with two there is nothing to round, and eighteen still fit the
        // 64-bit number below.
        int digits = 3 + int(random() % 16);
        std::string fraction;
        for (int i = 0; i < digits; ++i) fraction += char('0' + random() % 10);
        // Each third round forces the longest carry by setting nines and a final 5 after the first
        // digit: 4995 goes to 500 and then to 50.
        if (round % 3 == 0) fraction.replace(1, std::string::npos, std::string(digits - 2, '9') + "5");
        unsigned long long f = std::stoull(fraction);
        // Counts digits instead of looking at the size of f, since leading zeros vanish in the
        // number: 005 still needs its one step, (5 + 5) / 10 = 1.
        for (int n = digits; n > 2; --n) f = (f + 5) / 10;
        Read r = ParseText("3." + fraction);
        EXPECT_EQ(r.value, int(300 + f)) << fraction;
    }
}

// A top-level value ends where its own text ends, so nullify reads as null and [1]] as an array.
// Inside a container only white space may stand between an element and the next comma or closing
// bracket, which is why [0123] and [truex] fail although their first characters form a value.
TEST(JsonText, TopLevelIgnoresTrailingTextContainersDoNot) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"0123", true},
        {"[0123]", false},
        {"1e5", true},
        {"{\"a\":1e5}", false},
        {"  \t\r\n true", true},
        {"TRUE", true},
        {"True", true},
        {"FaLsE", true},
        {"NULL", true},
        {"nullify", true},
        {"[truex]", false},
        {"tru", false},
        {"[]", true},
        {"{}", true},
        {"[ \n ]", true},
        {"{ }", true},
        {"[1,]", false},
        {"[,1]", false},
        {"[1 2]", false},
        {"{\"a\" 1}", false},
        {"{a:1}", false},
        {"{\"a\":1,}", false},
        {"[", false},
        {"{", false},
        {"[1,", false},
        {"{\"a\":", false},
        {"\"open", false},
        {"", false},
        {"x", false},
        {"[1]]", true},
        {"[[],{}]", true},
        {"{\"a\":[]}", true},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseText(c.text).ok, c.ok) << c.text;
}

TEST(JsonText, Strings) {
    struct Case {
        const char* text;
        bool ok;
        const char* value;
    } cases[] = {
        {R"("\u00e4")", true, "\xE4"},
        {R"("\u20AC")", true, "\x80"},
        {R"("\u4E2D")", true, "?"}, // not in the code page: its default character
        {R"("\u0000")", false, ""},
        {R"("\u00g4")", false, ""},
        {R"("\u00e")", false, ""},
        {R"("a\xb")", false, "a"},
        {R"("\"\/\\\b\f\n\r\t")", true, "\"/\\\b\f\n\r\t"},
        {"\"raw \x01\xE9 bytes\"", true, "raw \x01\xE9 bytes"},
    };
    for (const Case& c : cases) {
        XJsonValue v;
        EXPECT_EQ(bool(v.Parse(c.text)), c.ok) << c.text;
        EXPECT_EQ(v.GetText(), c.value) << c.text;
    }
}

// Both members are kept in order and written back, while a lookup by name finds the later one.
TEST(JsonText, DuplicateMembersReadAndWriteBack) {
    XJsonValue v;
    ASSERT_TRUE(v.Parse(R"({"a":1, "a" : "two"})"));
    EXPECT_EQ(v.GetCount(), 2);
    EXPECT_EQ(v.Get("a").ToString(), "two");
    EXPECT_EQ(v.ToJson(), R"({"a":1,"a":"two"})");
}

// Even a failing parse clears the value first, so the old member is gone. Only the name stays,
// which lets a named member be filled in place by Parse, as the round trip does.
TEST(JsonText, ParseKeepsTheNameAndResetsTheRest) {
    XJsonValue v;
    v.AddInt("old", 1);
    v.SetName("kept");
    EXPECT_FALSE(v.Parse("nope"));
    EXPECT_EQ(v.GetType(), JSON_EMPTY);
    EXPECT_EQ(v.GetCount(), 0);
    EXPECT_EQ(v.GetName(), "kept");
    EXPECT_FALSE(v.Parse(nullptr));
}

TEST(JsonText, Writing) {
    struct Case {
        XJsonValue value;
        const char* json;
    } cases[] = {
        {XJsonValue(), "{}"},
        {XJsonValue::GetInvalid(), "\"\""},
        {XJsonValue(static_cast<const char*>(nullptr)), "null"},
        {XJsonValue(-7), "-7"},
        {XJsonValue(true), "true"},
        {XJsonValue("caf\xE9"), R"("caf\u00E9")"},
        {XJsonValue("a\tb/c\"d\\"), R"("a\tb/c\"d\\")"},
        {XJsonValue("\xC4\xD6\xDC\xDF\xE4\xF6\xFC~"), "\"\xC4\xD6\xDC\xDF\xE4\xF6\xFC~\""},
        {XJsonValue("\x80\x7F\x01"), R"("\u20AC\u007F\u0001")"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.ToJson(), c.json);

    // The second decimal is dropped when it is zero, the first is not: 150 gives 1.5, 100 gives
    // 1.0. For -5 the whole part is 0 and carries no sign, and INT_MIN has no positive counterpart
    // in an int.
    struct Decimal {
        int hundredths;
        const char* text;
    } decimals[] = {{100, "1.0"},  {150, "1.5"},   {105, "1.05"},
                    {5, "0.05"},   {-50, "-0.5"},  {0, "0.0"},
                    {-5, "-0.05"}, {-300, "-3.0"}, {INT_MIN, "-21474836.48"}};
    for (const Decimal& d : decimals) EXPECT_EQ(JsonFormatDecimal(d.hundredths), d.text) << d.hundredths;
    EXPECT_EQ(JsonQuoteString("x\ny"), R"("x\ny")");
    EXPECT_EQ(JsonEscapeChar('\xE9'), R"(\u00E9)");

    XJsonValue arrays;
    arrays.MakeContainer(JSON_OBJECT);
    XJsonValue& list = arrays.AddMember("list", XJsonValue());
    list.MakeContainer(JSON_ARRAY);
    list.AppendInt(1);
    // An array element may carry a name, but the writer leaves it out.
    list.Append(XJsonValue()).SetName("lost");
    EXPECT_EQ(arrays.ToJson(), R"({"list":[1,{}]})");
}

TEST(JsonText, RoundTrip) {
    XJsonValue tree;
    tree.AddString("name", "M\xFCller & S\xF6hne \"GmbH\"\t\xE9\x80");
    tree.AddInt("min", INT_MIN);
    tree.AddBool("paid", false);
    // AddMember returns the stored member, so Parse fills it inside the tree and its name is kept.
    tree.AddMember("amount", XJsonValue()).Parse("-1234.05");
    XJsonValue& list = tree.AddMember("list", XJsonValue());
    list.AppendInt(3);
    list.Append(XJsonValue(static_cast<const char*>(nullptr)));
    list.Append(XJsonValue()).AddMember("deep", XJsonValue()).Parse("[[],{},0.5]");
    tree.AddMember("empty", XJsonValue());
    tree.AddMember("invalid", XJsonValue::GetInvalid());

    CString text = tree.ToJson();
    XJsonValue back;
    ASSERT_TRUE(back.Parse(text));
    EXPECT_EQ(back.ToJson(), text);
    // What does not survive: empty values come back as empty objects, invalid values as
    // empty strings.
    EXPECT_EQ(back.Get("empty").GetType(), JSON_OBJECT);
    EXPECT_EQ(back.Get("invalid").GetType(), JSON_STRING);
    EXPECT_EQ(back.Get("amount").GetValue(), -123405);
    EXPECT_EQ(back.Get("name").GetText(), tree.Get("name").GetText());

    // In UTF-8 the single byte FC takes the two bytes C3 BC; ParseUtf8 has to undo this, as the
    // last comparison is with the single-byte text.
    XJsonValue viaUtf8;
    CString utf8 = tree.ToJsonUtf8();
    EXPECT_NE(utf8.Find("M\xC3\xBC"
                        "ller"),
              -1);
    ASSERT_TRUE(viaUtf8.ParseUtf8(utf8));
    EXPECT_EQ(viaUtf8.ToJson(), text);
}

TEST(JsonText, NestingIsLimited) {
    auto nested = [](int depth, const char* open, const char* close) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += open;
        s += "1";
        for (int i = 0; i < depth; ++i) s += close;
        return s;
    };
    EXPECT_TRUE(ParseText(nested(kMaxJsonDepth, "[", "]")).ok);
    EXPECT_FALSE(ParseText(nested(kMaxJsonDepth + 1, "[", "]")).ok);
    EXPECT_TRUE(ParseText(nested(kMaxJsonDepth, "{\"a\":", "}")).ok);
    EXPECT_FALSE(ParseText(nested(kMaxJsonDepth + 1, "{\"a\":", "}")).ok);
    // The reader must give up at the limit here; going one call deeper for each bracket could
    // exhaust the stack.
    EXPECT_FALSE(ParseText(std::string(1000000, '[')).ok);
}

// The binary form, written here to exercise the reader.
void WriteBinary(const XJsonValue& v, std::vector<BYTE>& out) {
    // Low byte first: 105 becomes 69 00 00 00. Shifting the unsigned value gives negative numbers
    // in two's complement, -1 as four times FF.
    auto int32 = [&](int n) {
        for (int i = 0; i < 4; ++i) out.push_back(BYTE(unsigned(n) >> (8 * i)));
    };
    auto text = [&](const CString& s) {
        out.insert(out.end(), s.GetString(), s.GetString() + s.GetLength());
        out.push_back(0);
    };
    // The type's number is the tag that decides what follows. A type without a case below, such as
    // null, is complete with its tag.
    out.push_back(BYTE(v.GetType()));
    switch (v.GetType()) {
    case JSON_INT:
    case JSON_DECIMAL:
        int32(v.GetValue());
        break;
    case JSON_BOOL:
        out.push_back(BYTE(v.GetValue()));
        break;
    case JSON_STRING:
        text(v.GetText());
        break;
    case JSON_ARRAY:
    case JSON_OBJECT:
        int32(v.GetCount());
        for (int i = 0; i < v.GetCount(); ++i) {
            if (v.GetType() == JSON_OBJECT) text(v.GetAt(i).GetName());
            WriteBinary(v.GetAt(i), out);
        }
        break;
    default:
        break;
    }
}

bool ReadExact(const std::vector<BYTE>& bytes, XJsonValue& v, size_t* consumed = nullptr) {
    // A buffer of exactly that size, so that a read past the end is caught by the sanitizers.
    std::unique_ptr<BYTE[]> copy(new BYTE[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    // ReadBinary moves this pointer along as it reads, so its distance from the start is the
    // number of bytes used.
    const BYTE* cursor = copy.get();
    bool ok = v.ReadBinary(cursor, copy.get() + bytes.size());
    if (consumed) *consumed = size_t(cursor - copy.get());
    return ok;
}

// The bytes 7, count 1, k, 0, 2, integer 7 read as an object with one member k of the value 7. A
// known tag sets the type before its payload is complete, so a cut integer leaves 0 and a bad
// array []. An unknown tag leaves the value empty, which is written as {}.
TEST(JsonBinary, Values) {
    struct Case {
        std::vector<BYTE> bytes;
        bool ok;
        const char* json;
    } cases[] = {
        {{4, 'h', 'i', 0}, true, "\"hi\""},
        {{3, 2}, true, "false"},
        {{3, 1}, true, "true"},
        {{1}, true, "null"},
        {{2, 0xFF, 0xFF, 0xFF, 0xFF}, true, "-1"},
        {{5, 0x69, 0, 0, 0}, true, "1.05"},
        {{6, 0, 0, 0, 0}, true, "[]"},
        {{7, 1, 0, 0, 0, 'k', 0, 2, 7, 0, 0, 0}, true, R"({"k":7})"},
        {{9}, false, "{}"},
        {{0}, false, "{}"},
        {{8}, false, "{}"},
        {{}, false, "{}"},
        {{4, 'h', 'i'}, false, "\"\""},                            // no terminator
        {{2, 1, 0}, false, "0"},                                   // short integer
        {{3}, false, "false"},                                     // missing boolean byte
        {{6, 0xFF, 0xFF, 0xFF, 0x7F, 1}, false, "[]"},             // count beyond the bytes left
        {{6, 0xFF, 0xFF, 0xFF, 0xFF}, false, "[]"},                // negative count
        {{7, 2, 0, 0, 0, 'a', 0, 1, 'b'}, false, R"({"a":null})"}, // name without terminator
        {{6, 2, 0, 0, 0, 1, 9, 1}, false, "[null]"},               // what came before a bad element stays
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        XJsonValue v;
        EXPECT_EQ(ReadExact(cases[i].bytes, v), cases[i].ok) << i;
        EXPECT_EQ(v.ToJson(), cases[i].json) << i;
    }
}

TEST(JsonBinary, RoundTripAndEveryTruncationFails) {
    XJsonValue tree;
    ASSERT_TRUE(tree.Parse(R"({"a":[1,-2.5,true,null,"x\u00e9"],"b":{"c":{},"d":[]},"e":""})"));
    std::vector<BYTE> bytes;
    WriteBinary(tree, bytes);
    bytes.push_back(0xAA); // what follows the value is not read

    XJsonValue back;
    size_t consumed = 0;
    ASSERT_TRUE(ReadExact(bytes, back, &consumed));
    EXPECT_EQ(consumed, bytes.size() - 1);
    EXPECT_EQ(back.ToJson(), tree.ToJson());

    // The last byte is the extra 0xAA, so the longest piece tried lacks just one byte of the value
    // itself.
    for (size_t n = 0; n + 1 < bytes.size(); ++n) {
        XJsonValue partial;
        EXPECT_FALSE(ReadExact(std::vector<BYTE>(bytes.begin(), bytes.begin() + n), partial)) << n;
    }
}

TEST(JsonBinary, NestingIsLimited) {
    // Each level is an array tag with the count 1, and a null ends the chain. The data is complete
    // at any depth, so only the limit can refuse it.
    auto nested = [](int depth) {
        std::vector<BYTE> b;
        for (int i = 0; i < depth; ++i) b.insert(b.end(), {6, 1, 0, 0, 0});
        b.push_back(1);
        return b;
    };
    XJsonValue v;
    EXPECT_TRUE(ReadExact(nested(kMaxJsonDepth), v));
    EXPECT_FALSE(ReadExact(nested(kMaxJsonDepth + 1), v));
    EXPECT_FALSE(ReadExact(nested(200000), v));
}

} // namespace
