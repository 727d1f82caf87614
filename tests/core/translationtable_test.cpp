/*
 * Checks how German resource texts are loaded, translated and used as format strings, along with
 * language codes, entity decoding and transliteration. A test loader supplies the German texts by
 * number. The global table then gives the row whose German column matches, and the current
 * language picks the column. Loader, table and language are shared by the process, so the fixture
 * sets all three and clears them afterwards. Translated formats are used only if their conversions
 * read the same arguments as the German ones, which a table of its own covers.
 */
#include "core/translationtable.h"

#include "platform/sys/codepage.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

std::map<UINT, std::string>& Strings() {
    // The loader gets no context argument, so the fixture and the loader meet in this one map,
    // made on first use.
    static std::map<UINT, std::string> strings;
    return strings;
}

bool TestLoader(UINT id, std::string& out) {
    auto it = Strings().find(id);
    // An unknown number leaves the output untouched, which lets the failure tests below check that
    // the old text stays.
    if (it == Strings().end()) return false;
    out = it->second;
    return true;
}

void AddRow(CTranslationTable& table, const char* german, const char* dutch, const char* english = "") {
    // Columns after the third are left empty, so languages from 3 up have no translation in these
    // rows.
    CString texts[kLanguageCount] = {german, dutch, english};
    table.AddEntry(texts);
}

class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Strings() = {{100, "Rechnung"},
                     {101, "%d Rechnungen von %s"},
                     {102, "Betrag %s"},
                     {103, "Zeile %n"},
                     {104, "Ohne"}};
        CString::SetStringLoader(TestLoader);
        // The table outlives each test, so it is emptied before the rows go in. Otherwise rows
        // from an earlier test would come first and win.
        InitTranslationTable();
        CTranslationTable& table = GetTranslationTable();
        AddRow(table, "Rechnung", "Factuur", "Invoice");
        AddRow(table, "RECHNUNG", "Tweede", "Second");
        AddRow(table, "%d Rechnungen von %s", "%d facturen van %s");
        // The conversions differ on purpose: the row is found, but its translation must not be
        // used as a format.
        AddRow(table, "Betrag %s", "Bedrag %d");
        AddRow(table, "Ohne", "");
        // The rows are added by hand and not read from a file, so the flag has to be set here.
        // While it is 0, LoadText returns the German text.
        table.m_loaded = 1;
        SetCurrentLanguage(1);
    }
    void TearDown() override {
        // Language 0 is German, the state that tests without this fixture start from.
        SetCurrentLanguage(0);
        InitTranslationTable();
        CString::SetStringLoader(nullptr);
    }
};

TEST_F(TranslationTest, TranslateTextCases) {
    const CTranslationTable& table = GetTranslationTable();
    struct Case {
        const char* text;
        int language;
        const char* expected;
    } cases[] = {
        {"rechnung", 1, "Factuur"}, // case ignored, the first row wins over "RECHNUNG"
        {"Rechnung", 2, "Invoice"},    {"Rechnung", 0, "Rechnung"}, // German is never translated
        {"Rechnung", 7, "Rechnung"},                                // outside 1..6
        {"Ohne", 1, "Ohne"},                                        // empty translation keeps the German text
        {"Rechnung", 3, "Rechnung"},                                // column without text
        {"Unbekannt", 1, "Unbekannt"}, {"", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TranslateText(table, c.text, c.language), c.expected) << c.text << " " << c.language;
}

TEST_F(TranslationTest, LoadTextTranslatesOnlyWhenLoadedAndNotGerman) {
    CString text = "vorher";
    // An unknown number gives false and keeps the caller's text.
    EXPECT_FALSE(LoadText(text, 999));
    EXPECT_EQ(text, "vorher");
    EXPECT_TRUE(LoadText(text, 100));
    EXPECT_EQ(text, "Factuur");
    SetCurrentLanguage(0);
    EXPECT_TRUE(LoadText(text, 100));
    EXPECT_EQ(text, "Rechnung");
    SetCurrentLanguage(1);
    // The rows are still there and the language is still 1, so the flag alone turns translation
    // off.
    GetTranslationTable().m_loaded = 0;
    EXPECT_TRUE(LoadText(text, 100));
    EXPECT_EQ(text, "Rechnung");
}

TEST_F(TranslationTest, FormatTextUsesTranslationOnlyWithMatchingConversions) {
    CString text = "vorher";
    FormatText(text, 101, 3, CString("Meier"));
    EXPECT_EQ(text, "3 facturen van Meier");
    // "Bedrag %d" would read a text argument as a number: the German text is used.
    EXPECT_EQ(FormatTextNew(102, "12,00"), "Betrag 12,00");
    // "%n" never writes: the German text is shown as it stands.
    int dummy = 0;
    EXPECT_EQ(FormatTextNew(103, &dummy), "Zeile %n");
    text = "vorher";
    FormatText(text, 999, 1);
    // FormatText keeps the old text when the number is unknown, while FormatTextNew has none to
    // keep and returns an empty one.
    EXPECT_EQ(text, "vorher");
    EXPECT_EQ(FormatTextNew(999, 1), "");
}

TEST(FormatConversions, MatchTable) {
    struct Case {
        const char* a;
        const char* b;
        bool match;
    } cases[] = {
        {"%d von %s", "%i of %s", true},
        {"%d von %s", "%s of %d", false},
        {"%d", "%d %d", false},
        {"%5.2f%%", "%f %%", true},
        {"%ld", "%d", false},
        {"%*d", "%d", false},
        {"%s", "%1$s", false},
        {"%s", "%n%s", false},
        {"%lld", "%I64d", false}, // the C library reads "I64" as a flag and a width
        {"%lld %s", "%qd %s", true},
        {"%d %s", "%hhd %s", true},
        {"%d %s", "%hhhhd %s", false}, // the library skips it and hands %s the number
        {"%d %d %s", "%*5d %s", false},
        {"%d %d %s", "%.*5d %s", false},
        {"%s", "%hs", false},
        {"%s", "%zs", false},
        {"%s", "%lls", false},
        {"%Lf", "%llf", true},
        {"%lc %ls", "%lc %ls", true},
        {"%zu", "%jd", true},
        {"100%", "100%", false}, // a lone "%" at the end is no conversion we run
        {"", "kein Platzhalter", true},
        {"Netto %s", "Netto %s %s %s", false}, // would read two arguments nobody passed
        {"Breite %d", "Breedte %999d", true},
        {"Breite %d", "Breedte %9999d", false}, // a field of thousands of blanks is refused
        {"%.2f", "%.1000f", false},
    };
    // Conversions must agree in order and in the type they take from the argument list. "%d" and
    // "%i" both read an int, and so does "%hhd", since a char is passed as an int. Width,
    // precision and "%%" take nothing and may differ, but 999 is accepted as a width and 9999 is
    // not. "*" is refused because it would read an extra int.
    for (const auto& c : cases) EXPECT_EQ(FormatConversionsMatch(c.a, c.b), c.match) << c.a << " | " << c.b;
}

TEST_F(TranslationTest, TranslateAndReplaceAndAddResourceString) {
    CString text = "Rechnung";
    // The replacement works on the translated text: "Rechnung" becomes "Factuur", and then "uur"
    // becomes "UUR".
    EXPECT_TRUE(TranslateAndReplace(text, "uur", "UUR"));
    EXPECT_EQ(text, "FactUUR");
    CStringArray array;
    array.Add("x");
    EXPECT_EQ(AddResourceString(array, 100), 1);
    // An unknown number still adds an empty entry, so the array grows by one for each call and
    // later indexes do not shift.
    EXPECT_EQ(AddResourceString(array, 999), 2);
    EXPECT_EQ(array[1], "Factuur");
    EXPECT_EQ(array[2], "");
}

TEST(LanguageCodes, CodesAndFileNames) {
    EXPECT_EQ(GetLanguageCode(2), "com");
    // A language outside the known range gives the German code.
    EXPECT_EQ(GetLanguageCode(9), "de");
    SetCurrentLanguage(6);
    // -1 stands for the current language, and that one gets the same range check, as 12 below
    // shows.
    EXPECT_EQ(GetLanguageCode(-1), "pl");
    SetCurrentLanguage(12);
    EXPECT_EQ(GetLanguageCode(-1), "de");
    // This test has no fixture to reset the language, so it does so itself.
    SetCurrentLanguage(0);
    struct Case {
        const char* name;
        int language;
    } cases[] = {
        {"lang_x_FR.ini", 3},        {"lang_mylib.ini", -1}, {"a_b.ini", -1}, {"lang_zulauf3_de.ini", 0},
        {"lang_zulauf3_com.ini", 2}, {"lang_de", -1},        {"x.y_de", -1},  {"", -1}};
    // The code stands between the last underscore and the extension, in either case:
    // "lang_zulauf3_com.ini" gives "com" and so 2. Without an extension after it, as in "lang_de"
    // or "x.y_de", or with an unknown code such as "mylib", the result is -1.
    for (const auto& c : cases) EXPECT_EQ(LanguageFromFileName(c.name), c.language) << c.name;
}

TEST(HtmlEntities, DecodeTable) {
    struct Case {
        const char* in;
        std::string utf8;
    } cases[] = {
        {"&#228;", "\xC3\xA4"},      {"a&#65;b", "aAb"},
        {"&#8364;", "\xE2\x82\xAC"}, {"&#128512;", "\xF0\x9F\x98\x80"},
        {"&#0;", "\xEF\xBF\xBD"},    {"&#99999999999999;", "&#99999999999999;"},
        {"&#;&#12", "&#;&#12"},      {"&amp;", "&amp;"},
    };
    // Decimal entities become UTF-8, whatever the code page of the text around them. Number 0
    // gives the replacement character U+FFFD. Numbers too large, entities without digits or
    // semicolon, and named ones such as "&amp;" stay as written.
    for (const auto& c : cases) {
        CString text = c.in;
        DecodeHtmlEntities(text);
        EXPECT_EQ(text.str(), c.utf8) << c.in;
    }
    CString umlaut = "&#228;";
    DecodeHtmlEntities(umlaut);
    // The decoded text is UTF-8, so it takes a conversion to get the single Windows-1252 byte.
    EXPECT_EQ(cp1252::FromUtf8(umlaut.str()), "\xE4");
}

TEST(Transliterate, Table) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"M\xFCller", "Mueller"},
                 {"\xC4\xD6\xDC\xDF\xE4\xF6\xFC", "AEOEUEssaeoeue"},
                 {"\xC1\xC9\xCD\xD3\xDA\xE1\xE9\xED\xF3\xFA\xC8\xC2\xE8\xE2\xD1\xF1", "AEIOUaeiouEAeaNn"},
                 {"\xE7\xE0", "\xE7\xE0"}, // not in the table
                 {"plain", "plain"}};
    // The inputs are single Windows-1252 bytes. Umlauts grow to two letters, so the text may get
    // longer: the seven bytes of the second row become fourteen. Accented letters in the table
    // just lose their accent.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        CString text = c.in;
        TransliterateText(text);
        EXPECT_EQ(text, c.out);
    }
}

TEST(TranslationIndex, SameRowAsLinearScan) {
    CTranslationTable table;
    // A fixed seed gives the same words on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    // Nine letters, most of them in both cases, and words of at most three make many rows equal
    // when case is ignored. That is where an index could return a later row than the scan, which
    // stops at the first.
    const char letters[] = "abcABC\xE4\xC4\xF6";
    auto word = [&] {
        std::string w;
        // The length is 1 to 3, and sizeof - 1 keeps the closing zero of the literal out of the
        // choice.
        for (int i = 0, n = 1 + int(rng() % 3); i < n; ++i) w += letters[rng() % (sizeof(letters) - 1)];
        return w;
    };
    for (int r = 0; r < 400; ++r) AddRow(table, word().c_str(), "x");
    for (int q = 0; q < 400; ++q) {
        std::string w = word();
        // Searched words are drawn anew, so some have no row; both searches must agree on that as
        // well.
        EXPECT_EQ(table.FindRow(w.c_str()), table.FindRowLinear(w.c_str())) << w;
    }
}

} // namespace
