/*
 * Checks the functions that turn cent amounts into text and back, and those that clean up names
 * and list files. Tables of inputs and expected results drive several of the tests. The decimal
 * separator and the currency belong to the whole process and the formatters read them on their
 * own, so a test that relies on them first creates an AmountSettings, whose destructor sets ","
 * and "EUR" again. One test formats on a second thread to show that a changed setting arrives
 * there too.
 */
#include "core/amounttext.h"
#include "core/numbertext.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include <thread>

namespace {
// Puts the process-wide separator and currency back for the next test.
struct AmountSettings {
    // Both getters also set: a non-empty argument replaces the stored value, while nullptr only
    // asks for it. An empty text leaves the separator alone but clears the currency.
    AmountSettings(const char* separator, const char* currency) {
        GetDecimalSeparator(separator);
        GetCurrencySymbol(currency);
    }
    // Sets fixed values, not those found on entry, so these objects must not be nested: the inner
    // one would leave "," and "EUR" to the rest of the outer scope.
    ~AmountSettings() {
        GetDecimalSeparator(",");
        GetCurrencySymbol("EUR");
    }
};
} // namespace

TEST(AmountText, Forms) {
    // Has to come before the table, because the texts are formatted while the array is initialised
    // and not in the loop.
    AmountSettings settings(",", "EUR");
    // The whole part of -5 cents is 0 and cannot carry a sign, so the minus must come from the
    // amount itself: "-0,05". INT32_MIN has no positive counterpart in 32 bits, so negating it
    // there would overflow.
    struct {
        CString got;
        const char* expected;
    } cases[] = {
        {FormatCents(0), "0,00"},
        {FormatCents(5), "0,05"},
        {FormatCents(-5), "-0,05"},
        {FormatCents(-100), "-1,00"},
        {FormatCents(123456), "1234,56"},
        {FormatCents(99, "kg"), "0,99 kg"},
        {FormatCents(INT32_MIN), "-21474836,48"},
        {FormatCentsWithCurrency(12345), "123,45 EUR"},
        {FormatCentsWithCurrency(-99), "-0,99 EUR"},
        {FormatCentsWithCurrency(-5), "-0,05 EUR"},
        {FormatCents64(int64_t(INT32_MAX) * 3, ""), "64424509,41"},
        {FormatCents64(INT64_MIN), "-92233720368547758,08"},
        {FormatCentsWithCurrency64(-int64_t(INT32_MAX) - 100), "-21474837,47 EUR"},
        {FormatCentsDot(-123456), "-1234.56"},
        {FormatWholeAmount(15, "EUR"), "15 EUR"},
        {FormatWholeAmount(-15), "-15"},
        {FormatCentsCompact(1500, "EUR"), "15 EUR"},
        {FormatCentsCompact(1550, "EUR"), "15,50 EUR"},
        {FormatCentsGrouped(123456789, "EUR"), "1.234.567,89 EUR"},
        {FormatCentsGrouped(-5), "-0,05"},
        {FormatCentsGrouped(-100000), "-1.000,00"},
        {FormatCentsGrouped(99999), "999,99"},
        {FormatCentsGrouped(INT32_MIN), "-21.474.836,48"},
        {FormatCentsGroupedCurrency(100000), "1.000,00 EUR"},
        {BoldIf(true, "x"), "<b>x"},
        {BoldIf(false, "x"), "x"},
    };
    for (auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

// The text written into a string that held a longer one, with a separator and a currency too
// long for the formatter's own buffer.
TEST(AmountText, WrittenIntoReusedStrings) {
    AmountSettings settings(",", "EUR");
    CString out = "a longer text that was there before";
    FormatCentsWithCurrencyTo(out, -5);
    EXPECT_EQ(out, "-0,05 EUR");
    // With 100 letters of currency, a separator of two characters and the longest 32-bit amount,
    // the text outgrows the formatter's buffer and has to be built another way with the same
    // result.
    const std::string longCurrency(100, 'W');
    GetCurrencySymbol(longCurrency.c_str());
    GetDecimalSeparator("<>");
    FormatCentsWithCurrencyTo(out, INT32_MIN);
    EXPECT_EQ(out, ("-21474836<>48 " + longCurrency).c_str());
    EXPECT_EQ(FormatCentsWithCurrency(INT32_MIN), out);
    // Without a currency the space before it stays, so the text ends in a blank.
    GetCurrencySymbol("");
    FormatCentsWithCurrencyTo(out, 0);
    EXPECT_EQ(out, "0<>00 ");
}

// AppendDigits writes what printf's "%0*llu" writes, around every change of the digit count.
TEST(NumberText, AppendDigitsAsPrintf) {
    // Each power of ten adds the numbers where the digit count changes: 10 gives 9, 10 and 99. The
    // loop's bound keeps power * 10 from overflowing; the last power used is 10^18, and UINT64_MAX
    // covers 20 digits.
    std::vector<uint64_t> values = {0, UINT64_MAX};
    for (uint64_t power = 1; power <= UINT64_MAX / 10; power *= 10)
        values.insert(values.end(), {power - 1, power, power * 10 - 1});
    for (uint64_t value : values)
        for (int width : {1, 2, 5, 22}) {
            // Width 22 exceeds the 20 digits of UINT64_MAX, so it pads every value with zeros,
            // while width 1 must not cut any.
            char got[40], expected[40];
            // AppendDigits returns the position after the last digit. The length is taken from
            // that, so the comparison does not need a terminating zero.
            const int length = int(AppendDigits(got, value, width) - got);
            std::snprintf(expected, sizeof expected, "%0*llu", width, static_cast<unsigned long long>(value));
            EXPECT_EQ(std::string(expected), std::string(got, size_t(length))) << value << " " << width;
        }
}

// A search skips the amount text only when the term can never occur in one.
TEST(AmountText, AmountTextCanContain) {
    AmountSettings settings(",", "EUR");
    struct Case {
        const char* term;
        bool can;
    } cases[] = {{"12,5", true},       {"-0,05 EUR", true}, {" ", true},     {"", true},
                 {"lieferant", false}, {"eur", false},      {"12.5", false}, {"1ä", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(AmountTextCanContain(c.term), c.can) << c.term;
        // Only a "no" is checked against real texts: a wrong "yes" merely costs a search, but a
        // wrong "no" would hide a match.
        if (c.can) continue;
        for (int cents : {0, -5, 1250, 123456, INT32_MIN})
            EXPECT_LT(FormatCentsWithCurrency(cents).Find(c.term), 0);
    }
}

// The formatters keep a per-thread copy of the settings: a change made on one thread must
// reach a thread that formatted before it.
TEST(AmountText, SettingChangesReachOtherThreads) {
    AmountSettings settings(",", "EUR");
    CString before, after;
    std::thread worker([&] {
        // Formats once before waiting, so that this thread already holds its own copy of the
        // settings when the change is looked for.
        before = FormatCentsWithCurrency(150);
        while (GetCurrencySymbol(nullptr) != "CHF") std::this_thread::yield();
        // The loop above has seen "CHF", so from here on an old copy would be an error.
        after = FormatCentsWithCurrency(150);
    });
    GetCurrencySymbol("CHF");
    worker.join();
    // The main thread may set "CHF" before or after the worker's first call, so both texts are
    // right here. Reading them is free of a race only after the join.
    EXPECT_TRUE(before == "1,50 EUR" || before == "1,50 CHF") << before;
    EXPECT_EQ(after, "1,50 CHF");
    EXPECT_EQ(FormatCentsWithCurrency(150), "1,50 CHF");
}

TEST(AmountText, SeparatorAndCurrencySettings) {
    AmountSettings settings(".", "USD");
    // The grouping mark follows the decimal separator: "." for ",", and "," for "." or ";".
    EXPECT_EQ(FormatCentsGrouped(100000), "1,000.00");
    EXPECT_EQ(FormatCentsWithCurrency(250), "2.50 USD");
    EXPECT_EQ(GetDecimalSeparator(""), ".");
    EXPECT_EQ(GetDecimalSeparator(nullptr), ".");
    EXPECT_EQ(GetCurrencySymbol(nullptr), "USD");
    EXPECT_EQ(GetCurrencySymbol(""), "");
    EXPECT_EQ(FormatCentsWithCurrency(12345), "123.45 ");
    GetDecimalSeparator(";");
    EXPECT_EQ(FormatCentsGrouped(100000), "1,000;00");
}

TEST(AmountText, ParseLocaleNumber) {
    // The last "." or "," is the decimal mark and earlier ones only group: "1.234.567,8" gives
    // 123456780 cents, but "-1.000" is minus one, so -100. Digits after the second decimal are
    // cut, not rounded: "12,345" gives 1234.
    struct {
        const char* text;
        int cents;
    } cases[] = {
        {"1.234,56", 123456},
        {"1,234.56", 123456},
        {"12,5", 1250},
        {"-0,50", -50},
        {"7", 700},
        {"12,345", 1234},
        {"abc", 0},
        {"12.", 1200},
        {"-1.000", -100},
        {".5", 50},
        {"", 0},
        {"1.234.567,8", 123456780},
        {"EUR 19,99", 1999},
        {"-12,34", -1234},
        {"-0,5", -50},
        {"0,05", 5},
        // Beyond the int32 range the result saturates at the limit instead of wrapping.
        {"21474836,47", INT32_MAX},
        {"30000000", INT32_MAX},
        {"99999999999999999999", INT32_MAX},
        {"-30000000", INT32_MIN},
        {"-99999999999999999999,99", INT32_MIN},
    };
    for (auto& c : cases) EXPECT_EQ(ParseLocaleNumber(c.text), c.cents) << c.text;
    EXPECT_EQ(ParseLocaleNumber(nullptr), 0);
}

TEST(NameText, SanitizeAndAsciiFileNames) {
    // SanitizeName maps an accented letter to one plain letter and drops the punctuation, whereas
    // MakeAsciiFileName below writes "oe" or "ss" and puts "_" for a character it refuses.
    EXPECT_EQ(SanitizeName("B\xFC"
                           "ro-PC \xC4\xD6\xDC\xDF\xE9\xE8/\\:*.1"),
              "Buro-PC AOUsee1");
    // An empty name, or one that starts with "." or "-", gets a "_" in front, so the result is
    // never a folder reference, a hidden file or an option. The literal is split after \xDF
    // because the "e" that follows would count as a hex digit.
    struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"Gr\xF6\xDF"
         "e 1/2.pdf",
         "Groesse_1_2.pdf"},
        {"\xC4rger \"A\" <b>?|*.PDF", "Aerger__A___b____.PDF"},
        {"caf\xE9\x80.txt", "cafe_.txt"},
        {"", "_"},
        {".", "_."},
        {"..", "_.."},
        {"../../etc/passwd", "_.._.._etc_passwd"},
        {".hidden", "_.hidden"},
        {"-rf", "_-rf"},
        {"a@b~{x}[1]^`=;!#$%&'()+,", "a@b~{x}[1]^`=;!#$%&'()+,"},
        {"C:\\Daten\\re.pdf", "C__Daten_re.pdf"},
    };
    for (auto& c : cases) EXPECT_EQ(MakeAsciiFileName(c.text), c.name) << c.text;

    // 304 characters are cut to 200 in the stem, so the extension survives; an extension that is
    // itself too long is cut as well.
    CString longName = MakeAsciiFileName((std::string(300, 'x') + ".pdf").c_str());
    EXPECT_EQ(longName.GetLength(), 200);
    EXPECT_EQ(longName.Right(4), ".pdf");
    CString longExtension = MakeAsciiFileName(("a." + std::string(300, 'y')).c_str());
    EXPECT_EQ(longExtension.GetLength(), 200);
}

TEST(NameText, FindFilesListsOnlyMatchingFiles) {
    TempDir dir;
    dir.Write("a.pdf", "1");
    dir.Write("B.PDF", "2");
    dir.Write("c.xml", "3");
    dir.Write("noext", "4");
    dir.MakeDir("sub.pdf");
    // Matching ignores case, "*.*" also takes a name without a dot, and the folder "sub.pdf" is
    // left out although its name fits.
    struct {
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"*.pdf", {"B.PDF", "a.pdf"}},
        {"*.*", {"B.PDF", "a.pdf", "c.xml", "noext"}},
        {"?.xml", {"c.xml"}},
        {"*.doc", {}},
    };
    for (auto& c : cases) {
        CStringArray names;
        names.Add("kept");
        EXPECT_TRUE(FindFiles((dir / c.pattern).c_str(), names));
        ASSERT_GE(names.GetSize(), 1);
        EXPECT_EQ(names[0], "kept"); // appends
        std::vector<std::string> found;
        for (INT_PTR i = 1; i < names.GetSize(); ++i) found.push_back(names[i].str());
        // Sorted because the order of the listing is not part of the check; by byte value "B"
        // comes before "a".
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.names) << c.pattern;
    }
    CStringArray none;
    // A folder that does not exist counts as success with nothing found.
    EXPECT_TRUE(FindFiles((dir / "missing/*.*").c_str(), none));
    EXPECT_EQ(none.GetSize(), 0);
}
