// The language-file tool: which resource texts it lists and how, and what its check finds in a
// language file (read by the program's own reader).
#include "tools/lang/languagecheck.h"
#include "tools/lang/resourcetexts.h"

#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace {

// EXPECT_TRUE and not ASSERT_TRUE, since the fatal assertions need a function that returns void. A
// script that does not parse therefore marks the test as failed with the parser's message, and the
// caller goes on with whatever texts were read by then.
std::vector<std::string> TextsOf(const std::string& script) {
    rc::Script parsed;
    rc::Error error;
    rc::Defines defines;
    EXPECT_TRUE(rc::ParseScript(script, "test.rc", ".", defines, parsed, error)) << error.Text();
    return TranslatedTexts(parsed);
}

// Every kind of text the program translates, the ones it does not, and texts without words.
const char kScript[] = "STRINGTABLE\nBEGIN\n"
                       "  1 \"Rechnung\"\n"
                       "  2 \"<htext>\"\n"
                       "  3 \"%s: %d Tage\"\n"
                       "  9 \"%s: %d\"\n"
                       "  4 \"Zeile 1\\nZeile 2\\tTab\"\n"
                       "  5 \"rechnung\"\n"
                       "  6 \"Gr\xC3\xB6\xC3\x9F"
                       "e %d\"\n"
                       "  7 \"\"\n"
                       "  8 \"12.50 - 3\"\n"
                       "END\n"
                       "100 DIALOGEX 0, 0, 100, 100\n"
                       "CAPTION \"Zahlung\"\n"
                       "FONT 8, \"MS Shell Dlg\"\n"
                       "BEGIN\n"
                       "  LTEXT \"&Betrag:\", 10, 1, 1, 10, 10\n"
                       "  EDITTEXT 11, 1, 1, 10, 10\n"
                       "  CONTROL \"Vorgabe im Feld\", 12, \"Edit\", 0, 1, 1, 10, 10\n"
                       "  CONTROL \"<ctext>\", 13, \"Static\", 0, 1, 1, 10, 10\n"
                       "  PUSHBUTTON \"Abbrechen\", 2, 1, 1, 10, 10\n"
                       "END\n"
                       "200 MENU\nBEGIN\n"
                       "  POPUP \"&Datei\"\n  BEGIN\n"
                       "    MENUITEM \"&Neu\\tStrg+N\", 300\n"
                       "    MENUITEM SEPARATOR\n"
                       "  END\n"
                       "END\n";

// The script holds each case once. "rechnung" merges with "Rechnung", because texts that differ
// only in case count as one. Left out are the lone tags, "%s: %d", the empty text, "12.50 - 3",
// the font name and the text preset in the Edit control, which is the field's content and no
// label.
TEST(LanguageTool, ListsTheTextsUsersSee) {
    // Sorted by bytes, so "%" and "&" stand before the letters. The vectors are compared whole, so
    // a change of order fails too. The literal with the umlauts is split because a hex escape
    // takes all hex digits that follow, and the "e" after \x9F would become part of it.
    const std::vector<std::string> want = {"%s: %d Tage",
                                           "&Betrag:",
                                           "&Datei",
                                           "&Neu\\tStrg+N",
                                           "Abbrechen",
                                           "Gr\xC3\xB6\xC3\x9F"
                                           "e %d",
                                           "Rechnung",
                                           "Zahlung",
                                           "Zeile 1\\nZeile 2\\tTab"};
    std::vector<std::string> got;
    // TextsOf gives texts with real tabs and line breaks. LanguageFileForm turns these back into
    // the two characters backslash and letter, as an item line of a language file holds them, and
    // writes umlauts as UTF-8.
    for (const std::string& text : TextsOf(kScript)) got.push_back(LanguageFileForm(text));
    EXPECT_EQ(got, want);
}

TEST(LanguageTool, WordsAreLettersOutsideTagsAndConversions) {
    // The texts are in the program's one-byte character set: \xDF is a letter and makes a word by
    // itself, \x80 is a sign and does not. A "<" opens a tag only where one follows: "Betrag < 5"
    // keeps its word, while "<b>Summe</b>" has one between its tags.
    const struct {
        const char* text;
        bool words;
    } cases[] = {
        {"", false},           {"<htext>", false},     {"%d %s %.2f %%", false},
        {"12,50 \x80", false}, {"<b>Summe</b>", true}, {"%d Tage", true},
        {"\xDF", true},        {"< 5", false},         {"Betrag < 5", true},
        {"Nr.", true},
    };
    for (const auto& c : cases) EXPECT_EQ(HoldsWords(c.text), c.words) << c.text;
}

TEST(LanguageTool, CheckFindsMissingSurplusTwiceAndConversions) {
    const std::vector<std::string> texts = TextsOf(kScript);
    // In the second file an empty translation counts as missing, and "ABBRECHEN" repeats
    // "Abbrechen" since case is ignored. "Nieuw" and "Regel" lose the tab or line break of their
    // German texts without being reported. In the third, "%d dagen: %s" swaps the order, "%ld"
    // changes the type, and the "%" of "100%" counts as a conversion that "Rechnung" lacks.
    const struct {
        const char* name;
        const char* file;
        std::vector<std::string> missing, surplus, twice, conversions;
    } cases[] = {
        {"complete, case and escapes as the program reads them",
         "utf8=1\nitem=%s: %d Tage\t%s: %d dagen\nitem=&betrag:\tB&edrag:\nitem=&Datei\t&Bestand\n"
         "item=&Neu\\tStrg+N\t&Nieuw\\tCtrl+N\nitem=Abbrechen\tAnnuleren\nitem=Gr&#246;&#223;e %d\tGrootte "
         "%d\n"
         "item=Rechnung\tFactuur\r\nitem=Zahlung\tBetaling\nitem=Zeile 1\\nZeile 2\\tTab\tRegel 1\\nRegel "
         "2\\tTab\n",
         {},
         {},
         {},
         {}},
        {"missing, empty translation, surplus, twice",
         "utf8=1\nitem=%s: %d Tage\t%s: %d "
         "dagen\nitem=&Betrag:\t\nitem=&Datei\t&Bestand\nitem=&Neu\\tStrg+N\tNieuw\n"
         "item=Abbrechen\tAnnuleren\nitem=ABBRECHEN\tStop\nitem=Gr\xC3\xB6\xC3\x9F"
         "e %d\tGrootte %d\n"
         "item=Zahlung\tBetaling\nitem=Zeile 1\\nZeile 2\\tTab\tRegel\nitem=Kunde\tKlant\n",
         {"&Betrag:", "Rechnung"},
         {"Kunde"},
         {"ABBRECHEN"},
         {}},
        {"conversions of other number, order or type",
         "utf8=1\nitem=%s: %d Tage\t%d dagen: %s\nitem=Gr\xC3\xB6\xC3\x9F"
         "e %d\tGrootte %ld\nitem=Rechnung\t100%\n",
         {"&Betrag:", "&Datei", "&Neu\tStrg+N", "Abbrechen", "Zahlung", "Zeile 1\nZeile 2\tTab"},
         {},
         {},
         {"%s: %d Tage",
          "Gr\xF6\xDF"
          "e %d",
          "Rechnung"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 1 is the number that LanguageOfLanguageFile gives for "nl". The report names texts
        // in the program's form, with real tabs and one-byte umlauts, not in the form of the file.
        const LanguageFileReport report = CheckLanguageFile(texts, c.file, 1);
        EXPECT_EQ(report.missing, c.missing);
        EXPECT_EQ(report.surplus, c.surplus);
        EXPECT_EQ(report.twice, c.twice);
        std::vector<std::string> conversions;
        // Each entry pairs the German text with its translation. The German side is enough to tell
        // which item was found.
        for (const auto& [german, translation] : report.conversions) conversions.push_back(german);
        EXPECT_EQ(conversions, c.conversions);
        // One entry in one of the four lists is enough to fail the file.
        EXPECT_EQ(report.Passed(),
                  c.missing.empty() && c.surplus.empty() && c.twice.empty() && c.conversions.empty());
    }
}

TEST(LanguageTool, FileNamesTheProgramReads) {
    const struct {
        const char* name;
        int language; // -1: refused
    } languageFiles[] = {
        {"lang_zulauf3_nl.ini", 1},  {"lang_zulauf3_com.ini", 2},   {"lang_zulauf3_es.ini", 4},
        {"lang_zulauf3_en.ini", -1}, {"lang_zulauf3_de.ini", -1},   {"lang_other_nl.ini", -1},
        {"lang_zulauf3_nl.txt", -1}, {"lang_zulauf3_x_nl.ini", -1},
    };
    // The reason must be empty exactly when a language is returned, so a refusal without an
    // explanation fails as well.
    for (const auto& c : languageFiles) {
        std::string why;
        EXPECT_EQ(LanguageOfLanguageFile(c.name, why), c.language) << c.name;
        EXPECT_EQ(why.empty(), c.language >= 0) << c.name << ": " << why;
    }
    // Notes files follow another rule than language files: "de" is refused above but is language 0
    // here. The refusal of "en" has to mention "com", the code that is accepted for language files
    // as number 2.
    std::string why;
    EXPECT_EQ(LanguageOfNotesFile("update_de.txt", why), 0);
    EXPECT_EQ(LanguageOfNotesFile("update_fr.txt", why), 3);
    EXPECT_EQ(LanguageOfNotesFile("update_en.txt", why), -1);
    EXPECT_NE(why.find("com"), std::string::npos) << why;
}

// The tool over the program's resources: the list, and a check that fails on a file that lacks
// texts or is named for no language, and passes on an empty folder.
TEST(LanguageTool, CommandOverTheProgramsResources) {
    // Runs the tool in the folder named by ZULAUF_SOURCE_DIR and returns its exit code, or -1 if
    // it did not exit by itself. Error output is merged into `output`, which is emptied first, so
    // each expectation sees one run only.
    auto run = [](const std::string& arguments, std::string& output) {
        const std::string command = std::string(ZULAUF_LANG_TOOL) + " " + arguments + " 2>&1";
        const std::string source = std::getenv("ZULAUF_SOURCE_DIR");
        FILE* pipe = popen(("cd '" + source + "' && " + command).c_str(), "r");
        std::array<char, 4096> buffer;
        output.clear();
        // Reads to the end before pclose, which waits for the tool: with a full pipe that nobody
        // reads, the tool could not finish.
        for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            output.append(buffer.data(), n);
        const int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string listed;
    ASSERT_EQ(run("list", listed), 0) << listed;
    // The line breaks on both sides make this match a whole line, not a part of a longer text.
    EXPECT_NE(listed.find("\nAbbrechen\n"), std::string::npos);
    EXPECT_NE(listed.find("\nRechnung\n"), std::string::npos);
    EXPECT_EQ(listed.find("<htext>\n"), std::string::npos);

    TempDir dir;
    dir.MakeDir("empty");
    std::string output;
    // "/" binds tighter than "+", so the path is built first and then joined to the command.
    EXPECT_EQ(run("check " + dir / "empty", output), 0) << output;
    dir.Write("one/lang_zulauf3_nl.ini", "utf8=1\nitem=Rechnung\tFactuur\n");
    EXPECT_EQ(run("check " + dir / "one", output), 1);
    EXPECT_NE(output.find("lang_zulauf3_nl.ini: missing: Abbrechen\n"), std::string::npos) << output;
    // The one text the file translates must not be among the missing ones.
    EXPECT_EQ(output.find("missing: Rechnung\n"), std::string::npos) << output;
    dir.Write("two/lang_zulauf3_en.ini", "utf8=1\n");
    EXPECT_EQ(run("check " + dir / "two", output), 1);
    EXPECT_NE(output.find("\"en\" is no language code"), std::string::npos) << output;
    // A folder that does not exist is an error, unlike the empty one above.
    EXPECT_EQ(run("check " + dir / "nothing-here", output), 1);
}

} // namespace
