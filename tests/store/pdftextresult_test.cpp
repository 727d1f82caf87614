// The PDF text model: cutting page texts into runs and the date, amount, number and point
// finders, as tables of cases.
#include "core/amounttext.h"
#include "core/date.h"
#include "store/pdftextresult.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Page text with one run per text, at increasing heights.
PdfTextResult Runs(const std::vector<std::string>& texts) {
    PdfTextResult r;
    std::string page;
    int y = 800;
    // y drops by 20 before it is written, so two texts lie at 780 and 760. The quotes keep a comma
    // inside a text from ending the run; an empty list gives an empty page and so no runs.
    for (const std::string& t : texts) page += "10," + std::to_string(y -= 20) + ",0,0,0,\"" + t + "\"\n";
    r.AddPage(page, 0);
    return r;
}

// The decimal sign and the date format are settings outside the test object that the amount and
// date finders depend on. Both are put back before and after each test, so a test may change them
// without touching the next one.
class TextModel : public ::testing::Test {
protected:
    void SetUp() override {
        // Called with a text, this sets the sign.
        GetDecimalSeparator(",");
        SetDateFormatSetting(0);
    }
    void TearDown() override {
        GetDecimalSeparator(",");
        SetDateFormatSetting(0);
    }
};

TEST_F(TextModel, PageLinesBecomeRunsWithPackedPositions) {
    PdfTextResult r;
    r.AddPage("12,700,1,2,3,\"Rechnung, Nr. 12\"\n"
              "1,2,3,4,5\n"              // five fields: no run
              "5,6,7,8,9,\"   \"\n"      // blank text: no run
              "70000,-3,0,0,0,'Kunde'\n" // cut to 16 bits, apostrophes stripped
              "40,50,0,0,0,\"Gr\xC3\xB6\xC3\x9F"
              "e\"\n" // UTF-8 becomes 1252
              "x,y,0,0,0,Mehr,Felder\n"
              "7,7,0,0,0,\"CR\"\r\n", // the carriage return goes
              1);
    // An assertion that stops the test, since the reads below need five runs: seven lines go in,
    // two give none.
    ASSERT_EQ(5, r.GetCount());
    EXPECT_EQ(CString("Rechnung, Nr. 12"), r.GetRun(0));
    // A position packs y into the high 16 bits and x into the low 16 bits.
    EXPECT_EQ(DWORD(700u << 16 | 12u), r.GetPosition(0));
    EXPECT_EQ(CString("Kunde"), r.GetRun(1));
    // 70000 keeps 70000 - 65536 = 4464 as x, and y = -3 becomes 0xFFFD.
    EXPECT_EQ(DWORD(0xFFFDu << 16 | (70000u & 0xFFFF)), r.GetPosition(1));
    EXPECT_EQ(CString("Gr\xF6\xDF"
                      "e"),
              r.GetRun(2));
    // Without quotes the text ends at the next comma, and coordinates that are no numbers don't
    // drop the line.
    EXPECT_EQ(CString("Mehr"), r.GetRun(3));
    EXPECT_EQ(1u, r.GetPage(3));
    EXPECT_EQ(CString("CR"), r.GetRun(4));

    r.AddPage("1,1,0,0,0,\"Seite zwei\"", 2); // appends
    EXPECT_EQ(6, r.GetCount());
    r.Clear();
    EXPECT_EQ(0, r.GetCount());
    EXPECT_FALSE(r.Contains("a"));
}

TEST_F(TextModel, ContainsIgnoresCaseWithinOneRun) {
    PdfTextResult r = Runs({"Muster GmbH, Hauptstr. 1", "\xC3\x84nderung", "geteilter", "Text"});
    EXPECT_TRUE(r.Contains("GMBH"));
    EXPECT_TRUE(r.Contains("muster gmbh"));
    EXPECT_TRUE(r.Contains("\xE4nderung")); // 1252 umlauts fold too
    // The words stand in two neighbouring runs, which are not joined for the search.
    EXPECT_FALSE(r.Contains("geteilter Text"));
    EXPECT_FALSE(Runs({}).Contains(""));
}

TEST_F(TextModel, AmountFinderTable) {
    // Expected results are in cents, 0 meaning none. In the first row 1.234,56 gives 123456 as
    // largest and first, and 197,11 gives 19711 as last. An amount needs two decimals, so 12,5
    // gives nothing.
    struct Case {
        std::vector<std::string> runs;
        int largest, first, last;
    } cases[] = {
        {{"Summe 1.234,56 EUR", "MwSt 197,11"}, 123456, 123456, 19711},
        {{"Betrag: 12,5"}, 0, 0, 0},
        {{"0,50", "Total 12,00"}, 1200, 50, 1200},
        {{"1.234.567,89"}, 0, 0, 0},
        {{"1 234,56"}, 123456, 123456, 123456},
        {{"12,50 13,00"}, 0, 0, 0},        // one token with two decimal signs
        {{"-5,00"}, 500, 500, 500},        // the minus sign is never part of a number
        {{"Datum 01.02.2024"}, 0, 0, 0},   // two grouping signs
        {{"0,00", "3,00"}, 300, 300, 300}, // 0 never counts as the first
        {{"21474836,47"}, 2147483647, 2147483647, 2147483647},
        {{"21474836,48"}, 0, 0, 0}, // beyond the int32 range of cents
        {{"99999999999999999999,00"}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PdfTextResult r = Runs(c.runs);
        SCOPED_TRACE(c.runs[0]);
        EXPECT_EQ(c.largest, r.FindAmount(0));
        EXPECT_EQ(c.first, r.FindAmount(1));
        EXPECT_EQ(c.last, r.FindAmount(2));
        // A choice beyond 0 to 2 gives 0, even where amounts exist.
        EXPECT_EQ(0, r.FindAmount(3));
    }
}

TEST_F(TextModel, AmountFinderFollowsTheDecimalSign) {
    // The comma now groups: 1,234.56 reads as 123456 cents, while 12,50 has no decimals left and
    // gives 0.
    GetDecimalSeparator(".");
    EXPECT_EQ(123456, Runs({"1,234.56"}).FindAmount(0));
    EXPECT_EQ(0, Runs({"12,50"}).FindAmount(0));
}

TEST_F(TextModel, NextNumberAndNextWord) {
    struct Case {
        const char* text;
        const char* number;
        const char* rest;
    } cases[] = {
        {"1.234,56 EUR", "1234,56", "EUR"}, {"1 234,56", "1234,56", ""},    {"a 12,5", "12,5", ""},
        {"x 01.02.2024 y", "", ""},         {"Nr 7, 9,99!", "7,9,99", "!"}, // spaces are skipped
    };
    for (const Case& c : cases) {
        CString text = c.text;
        // The call cuts what it has read off the front of text, so the rest can be compared only
        // after it. Grouping signs and blanks are dropped from the number; two grouping signs, as
        // in a date, give an empty one.
        EXPECT_EQ(CString(c.number), PdfTextNextNumber(text)) << c.text;
        EXPECT_EQ(CString(c.rest), text) << c.text;
    }
    CString words = "  eins zwei ";
    EXPECT_EQ(CString("eins"), PdfTextNextWord(words));
    EXPECT_EQ(CString("zwei"), PdfTextNextWord(words));
    // An empty word marks the end; the trailing blank doesn't count as a word.
    EXPECT_EQ(CString(""), PdfTextNextWord(words));
}

TEST_F(TextModel, DateWordTable) {
    // Setting 0 reads the day first, 3 and 4 the month first: 01/02/2024 is 1 February under 0 and
    // 2 January under 3. Two-digit years can fall in either century (24 is 2024, 99 is 1999).
    // 31.02.2023 is accepted and compares as 28 February once normalized.
    struct Case {
        const char* word;
        int setting;
        int ymd; // 0 = no date
    } cases[] = {
        {"24.12.2023", 0, 20231224}, {"1.2.24", 0, 0},
        {"01/02/2024", 3, 20240102}, {"01/02/2024", 0, 20240201},
        {"2024-01-15", 0, 0},        {"31.02.2023", 0, 20230228},
        {"03.04.24", 0, 20240403},   {"03.04.99", 0, 19990403},
        {"32.01.2024", 0, 0},        {"01.13.2024", 0, 0},
        {"01.01.2101", 0, 0},        {"1.1", 0, 0},
        {"a1.01.2024", 0, 0},        {"01-02-2024", 4, 20240102},
    };
    for (const Case& c : cases) {
        // Set for each row, so that no row inherits the format of the one before.
        SetDateFormatSetting(c.setting);
        CDate d;
        bool ok = PdfParseDate(c.word, d);
        EXPECT_EQ(c.ymd != 0, ok) << c.word;
        if (ok) {
            EXPECT_EQ(c.ymd, d.Normalized().ToYmdNumber()) << c.word;
        }
    }
}

TEST_F(TextModel, DateFinderChoices) {
    PdfTextResult r = Runs({"Datum 03.04.2024", "Lieferung 01.04.2024", "F\xC3\xA4llig 17.04.2024"});
    // Choices 0 to 2 are the first, second and third date in reading order, 3 is the latest and 4
    // the earliest.
    int expected[] = {20240403, 20240401, 20240417, 20240417, 20240401};
    for (int choice = 0; choice < 5; ++choice) EXPECT_EQ(expected[choice], r.FindDate(choice).ToYmdNumber());
    EXPECT_TRUE(r.FindDate(5).IsEmpty());
    PdfTextResult two = Runs({"vom 03.04.2024 bis 05.04.2024"});
    EXPECT_EQ(20240405, two.FindDate(1).ToYmdNumber());
    // Choice 2 means the third date, not the last one: with two dates it is empty.
    EXPECT_TRUE(two.FindDate(2).IsEmpty());
    EXPECT_TRUE(Runs({"keine Daten hier"}).FindDate(3).IsEmpty());
}

TEST_F(TextModel, TextAtPrefersTheOnlyBoxElseTheNearestRun) {
    PdfTextResult r;
    // The boxes noted here are 10 units wide per character (13 characters: 100 to 229) and reach
    // from 2 below the run's y to 13 above it.
    r.AddPage("100,700,0,0,0,\"Rechnung 4711\"\n" // box x 100..229, y 698..713
              "105,705,0,0,0,\"Nummer\"\n"        // box x 105..164, y 703..718
              "300,100,0,0,0,\"Unten\"\n",
              0);
    EXPECT_EQ(CString("Rechnung 4711"), r.TextAt(0, 200, 700)); // only in the first box
    // The point is about 5 units from Nummer's position (105,705) and about 12 from (100,700).
    EXPECT_EQ(CString("Nummer"), r.TextAt(0, 110, 706));        // in both boxes: the nearer
    // Page -1 still finds the runs of page 0. Unten at (300,100) is about 224 units away, the
    // others over 800.
    EXPECT_EQ(CString("Unten"), r.TextAt(-1, 500, 0));          // in none: the nearest
    EXPECT_EQ(CString(""), r.TextAt(1, 100, 700));              // no run on page 1
}

TEST_F(TextModel, ExtractNumberTextTable) {
    // The result starts at the first digit and runs on over digits, hyphens and blanks, so "/"
    // ends it and "4711-" keeps its hyphen. Blanks at the end are cut.
    const char* cases[][2] = {{"Nr. 2023-0815/A", "2023-0815"},
                              {"Rechnung Nr. 4711-A", "4711-"},
                              {"ohne Ziffern", ""},
                              {"", ""},
                              {" 12 34 ", "12 34"}};
    for (auto& c : cases) EXPECT_EQ(CString(c[1]), ExtractNumberText(c[0])) << c[0];
}

TEST_F(TextModel, CopiesCarryEverything) {
    PdfTextResult r = Runs({"Muster GmbH"});
    r.embeddedXml = "<x/>";
    auto* item = new EmbededFileItem;
    item->number = 1, item->name = "a.xml", item->size = 3;
    r.m_embeddedFiles.Add(item);
    // The XML and the file list are filled here directly, not through AddPage, so the copy is
    // checked for them as well as for the runs.
    PdfTextResult copy = r;
    EXPECT_TRUE(copy.Contains("muster"));
    EXPECT_EQ(CString("<x/>"), copy.embeddedXml);
    // Stops the test on an empty list, before GetAt(0) is read.
    ASSERT_EQ(1, copy.m_embeddedFiles.GetCount());
    EXPECT_EQ(CString("a.xml"), copy.m_embeddedFiles.GetAt(0)->name);
}

} // namespace
