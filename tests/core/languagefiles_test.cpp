/*
 * Checks how translations are loaded from language files into the shared translation table, and
 * how language and date format are taken from the stored settings, the user's locale or the
 * dialog. Each test writes its files into a temporary directory that is also the working
 * directory, calls the loader and then looks texts up through TranslateText. Settings go to a
 * registry file in that directory. Message boxes and the dialog are replaced by recorders. Table,
 * language, date format and sinks are global, so the fixture sets them before a test and resets
 * them after it.
 */
#include "core/languagefiles.h"

#include "core/date.h"
#include "core/languageui.h"
#include "core/messageboxsink.h"
#include "core/programfolders.h"
#include "platform/mfc/winappprofile.h"
#include "platform/sys/codepage.h"
#include "platform/sys/userlocale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

struct RecordingBoxes : IMessageBoxSink {
    std::vector<CString> texts;
    int ShowMessageBox(const CString& markup, UINT, UINT) override {
        texts.push_back(markup);
        return 1;
    }
};

// Keeps the fields as they arrive, before its own choice overwrites them. With answer false it
// changes nothing, which stands for a cancelled dialog.
struct RecordingLanguageUi : ILanguageUi {
    bool answer = false;
    int chooseLanguage = 0, chooseFormat = 0, calls = 0;
    LanguageDialogFields seen;
    bool RunLanguageDialog(CWnd*, LanguageDialogFields& fields) override {
        ++calls;
        seen = fields;
        if (answer) fields.language = chooseLanguage, fields.dateFormat = chooseFormat;
        return answer;
    }
};

class LanguageFilesTest : public ::testing::Test {
protected:
    // The order matters: mkdtemp puts the final name into tmpl, the working directory moves there,
    // and only then are the remembered program folders dropped, so that they are determined anew
    // and lead to this test's files. The registry file is set before the profile gets its key.
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zulauf-lang-XXXXXX").string();
        m_dir = ::mkdtemp(tmpl.data());
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
        ResetProgramFoldersForTest();
        ::setenv("ZULAUF_REGISTRY_FILE", (m_dir + "/registry.ini").c_str(), 1);
        AfxGetAppProfile().SetRegistryKey("quandor");
        SetMessageBoxSink(&m_boxes);
        SetLanguageUi(&m_ui);
        InitTranslationTable();
        SetCurrentLanguage(0);
        SetDateFormatSetting(0);
    }
    // The sinks point to members of this fixture and must be cleared before it goes. The old
    // working directory is restored before the temporary one is removed.
    void TearDown() override {
        SetLanguageUi(nullptr);
        SetMessageBoxSink(nullptr);
        platform::SetUserLocaleForTest(nullptr);
        InitTranslationTable();
        SetCurrentLanguage(0);
        SetDateFormatSetting(0);
        std::filesystem::current_path(m_oldCwd);
        ResetProgramFoldersForTest();
        ::unsetenv("ZULAUF_REGISTRY_FILE");
        std::filesystem::remove_all(m_dir);
    }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(m_dir + "/" + name, std::ios::binary) << bytes;
    }
    CString Translate(const char* text, int language) {
        return TranslateText(GetTranslationTable(), text, language);
    }
    // Answers -1 for a missing value, which keeps it apart from a stored 0.
    int StoredInt(const char* name) { return int(AfxGetAppProfile().GetProfileInt("zulauf3", name, -1)); }
    void SetLocale(const platform::UserLocale& locale) { platform::SetUserLocaleForTest(&locale); }

    std::string m_dir;
    std::filesystem::path m_oldCwd;
    RecordingBoxes m_boxes;
    RecordingLanguageUi m_ui;
};

// The name asked for ends in _de, but with language 1 the file ending in _nl is read. Four of its
// lines count: the key may be in capitals, and a text without a translation stands for itself. The
// lines with an empty German text, another key or no equals sign give no row. Numeric entities,
// UTF-8 and a written \n are converted, and lookups ignore case.
TEST_F(LanguageFilesTest, SingleLanguageFileOfTheCurrentLanguage) {
    Write("lang_zulauf3_nl.ini", "; Niederl\xC3\xA4ndisch\r\n"
                                 "item=Rechnung\tFactuur\r\n"
                                 "item=Nur Deutsch\r\n"
                                 "ITEM=Gr&#246;&#223;e\tGr&#246;otte\r\n"
                                 "item=M\xC3\xBCller\tMolenaar\\nzwei\r\n"
                                 "item=\tohne Deutsch\r\n"
                                 "item=\r\n"
                                 "other=x\tY\r\n"
                                 "ohne Gleichheitszeichen\r\n");
    SetCurrentLanguage(1);
    CTranslationTable& table = GetTranslationTable();
    ASSERT_TRUE(LoadLanguageFile(table, "lang_zulauf3_de.ini"));
    EXPECT_EQ(table.m_loaded, 1);
    EXPECT_EQ(table.GetRowCount(), 4);
    EXPECT_EQ(Translate("rechnung", 1), "Factuur");
    EXPECT_EQ(Translate("Nur Deutsch", 1), "Nur Deutsch");
    EXPECT_EQ(Translate("Gr\xF6\xDF"
                        "e",
                        1),
              "Gr\xF6otte");
    EXPECT_EQ(Translate("M\xFCller", 1), "Molenaar\nzwei");
    // A single-language file fills only the German column and that of the current language; the
    // others exist but hold empty texts.
    for (int column = 2; column < kLanguageCount; ++column) EXPECT_EQ(table.GetColumn(column)[0], "");
    // Only the file name counts: the file is looked up in the program's folders alone.
    EXPECT_TRUE(LoadLanguageFile(table, "../../elsewhere/lang_zulauf3_de.ini"));
    // Loading again replaces the rows; appending them would give eight.
    EXPECT_EQ(table.GetRowCount(), 4);
}

// Here one line holds the German text and the other languages in column order. Fields are
// separated by # until utf8=1 and by tabs after it, so a#b is then a single German text. The
// length 15 is given because the literal has a zero byte inside and would otherwise end there. The
// surplus field extra must not disturb the seventh column.
TEST_F(LanguageFilesTest, MultiLanguageFileAndUtf8Switch) {
    Write("lang_mylib.ini", std::string("item=N\0ull#Nul\n", 15) + "item=Ja#Ja#Yes\n"
                                                                   "item=Nein#Nee#No#Non#No#No#Nie#extra\n"
                                                                   "utf8=0\n"
                                                                   "item=Gr\xF6\xDF"
                                                                   "e#Grootte\n"
                                                                   "utf8=1\n"
                                                                   "item=K\xC3\xA4se\tKaas\tCheese\n"
                                                                   "item=a#b\tc\n");
    CTranslationTable& table = GetTranslationTable();
    ASSERT_TRUE(LoadLanguageFile(table, "lang_mylib.ini"));
    EXPECT_EQ(table.GetRowCount(), 6);
    EXPECT_EQ(Translate("Null", 1), "Nul"); // a NUL byte is dropped
    EXPECT_EQ(Translate("ja", 1), "Ja");
    EXPECT_EQ(Translate("ja", 2), "Yes");
    EXPECT_EQ(table.GetColumn(3)[0], "");
    EXPECT_EQ(Translate("Nein", 6), "Nie");
    // The literal is split because e is a hex digit and would otherwise become part of the escape
    // before it.
    EXPECT_EQ(Translate("Gr\xF6\xDF"
                        "e",
                        1),
              "Grootte");                         // 1252 taken unchanged before the switch
    EXPECT_EQ(Translate("K\xE4se", 2), "Cheese"); // tabs and UTF-8 after it
    EXPECT_EQ(Translate("a#b", 1), "c");
}

// A language file saved with a byte-order mark, as UTF-8 or as UTF-16LE, gives the entries of
// the same text written as plain UTF-8: the mark is not part of the first key and no UTF-16
// file leaves the program German. Both the single-language and the multi-language file.
TEST_F(LanguageFilesTest, ByteOrderMarksGiveTheEntriesOfPlainUtf8) {
    // Writes the mark FF FE and then each UTF-16 unit with its low byte first.
    const auto utf16 = [](const std::string& utf8) {
        std::string bytes = "\xFF\xFE";
        for (char16_t c : cp1252::Utf8ToUtf16(utf8)) bytes += char(c & 0xFF), bytes += char(c >> 8);
        return bytes;
    };
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"lang_zulauf3_nl.ini", "item=Rechnung\tFactuur\r\nitem=Gr\xC3\xB6\xC3\x9F"
                                "e\tGr\xC3\xB3otte\\nzwei\r\n"
                                "item=Ende\r\n"},
        {"lang_mylib.ini", "utf8=1\nitem=K\xC3\xA4se\tKaas\tCheese\nitem=Ja\tJa\tYes\n"},
    };
    SetCurrentLanguage(1);
    for (const auto& file : files) {
        const std::string variants[] = {file.text, "\xEF\xBB\xBF" + file.text, utf16(file.text)};
        std::vector<std::vector<CString>> seen;
        for (const std::string& bytes : variants) {
            Write(file.name, bytes);
            CTranslationTable& table = GetTranslationTable();
            // The sixth letter of the name tells the two files apart. The single-language one is
            // asked for by its German name, and language 1 leads to the Dutch file.
            ASSERT_TRUE(LoadLanguageFile(table, file.name[5] == 'z' ? "lang_zulauf3_de.ini" : file.name));
            // The cells are copied out, column by column, because the next variant is loaded into
            // the same table.
            std::vector<CString> cells;
            for (int column = 0; column < kLanguageCount; ++column)
                for (int row = 0; row < table.GetRowCount(); ++row)
                    cells.push_back(table.GetColumn(column)[row]);
            seen.push_back(cells);
            SCOPED_TRACE(file.name + std::string(" variant ") + std::to_string(seen.size()));
            EXPECT_EQ(table.GetRowCount(), 3 - (file.name[5] != 'z'));
            // A mark taken as part of the first line would spoil it: in one file the entry
            // Rechnung would be lost, in the other the utf8=1 on which the splitting at tabs
            // depends.
            EXPECT_EQ(table.FindRow(file.name[5] == 'z' ? "Rechnung" : "K\xE4se"), 0);
            if (file.name[5] == 'z') {
                EXPECT_EQ(Translate("Gr\xF6\xDF"
                                    "e",
                                    1),
                          "Gr\xF3otte\nzwei");
            }
        }
        EXPECT_EQ(seen[1], seen[0]) << file.name;
        EXPECT_EQ(seen[2], seen[0]) << file.name;
    }
}

// A missing file is reported by the result alone. One that exists but cannot be read, here a
// directory of that name, also brings a message with its name.
TEST_F(LanguageFilesTest, MissingAndUnreadableFiles) {
    CTranslationTable& table = GetTranslationTable();
    SetCurrentLanguage(3);
    EXPECT_FALSE(LoadLanguageFile(table, "lang_zulauf3_de.ini"));
    EXPECT_TRUE(m_boxes.texts.empty());
    std::filesystem::create_directory(m_dir + "/lang_zulauf3_fr.ini"); // exists, cannot be read
    EXPECT_FALSE(LoadLanguageFile(table, "lang_zulauf3_de.ini"));
    ASSERT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_GE(m_boxes.texts[0].Find("lang_zulauf3_fr.ini"), 0);
    EXPECT_EQ(table.GetRowCount(), 0);
}

// With nothing stored, the locale decides: nl gives language 1, and d-M-yyyy gives date format 1.
// Both are stored, so the second start ignores the changed locale and reports no change.
TEST_F(LanguageFilesTest, FirstRunTakesTheLocale) {
    Write("lang_zulauf3_nl.ini", "item=Rechnung\tFactuur\n");
    SetLocale({"d-M-yyyy", "nl", 1043, ",", 2});
    EXPECT_TRUE(LoadLanguageSettings("lang_zulauf3_de.ini"));
    EXPECT_EQ(StoredInt("Language"), 1);
    EXPECT_EQ(StoredInt("DateFormat"), 1);
    EXPECT_EQ(GetCurrentLanguage(), 1);
    EXPECT_EQ(GetDateFormatSetting(), 1);
    EXPECT_EQ(Translate("Rechnung", 1), "Factuur");
    // The next start reads the stored values; nothing changes.
    SetLocale({"M/d/yyyy", "en", 1033, ".", 0});
    EXPECT_FALSE(LoadLanguageSettings("lang_zulauf3_de.ini"));
    EXPECT_EQ(GetCurrentLanguage(), 1);
}

TEST_F(LanguageFilesTest, StoredValuesOutsideTheRangeOrMissingFiles) {
    Write("lang_zulauf3_nl.ini", "item=Rechnung\tFactuur\n");
    AfxGetAppProfile().WriteProfileInt("zulauf3", "Language", 9);
    AfxGetAppProfile().WriteProfileInt("zulauf3", "DateFormat", 5);
    SetCurrentLanguage(1);
    EXPECT_TRUE(LoadLanguageSettings("lang_zulauf3_de.ini")); // the date format changed
    EXPECT_EQ(GetCurrentLanguage(), 1);                       // 9 keeps the previous language
    EXPECT_EQ(GetDateFormatSetting(), 5);

    // Language 3 is valid, but its file is missing. The program falls back to German for this run
    // only and leaves the stored value alone.
    AfxGetAppProfile().WriteProfileInt("zulauf3", "Language", 3); // no French file
    EXPECT_TRUE(LoadLanguageSettings("lang_zulauf3_de.ini"));
    EXPECT_EQ(GetCurrentLanguage(), 0);
    EXPECT_EQ(StoredInt("Language"), 3); // the next start tries French again
    SetLocale({"", "", 0, ".", 0});      // a locale that says nothing
    ::unsetenv("ZULAUF_REGISTRY_FILE");
    ::setenv("ZULAUF_REGISTRY_FILE", (m_dir + "/fresh.ini").c_str(), 1);
    // The registry file is a new one, so this counts as a first run again; an empty locale then
    // leads to 0 for both settings.
    LoadLanguageSettings("lang_zulauf3_de.ini");
    EXPECT_EQ(StoredInt("Language"), 0);
    EXPECT_EQ(StoredInt("DateFormat"), 0);
}

// The dialog receives the table's list of available languages and the current date format. Only a
// confirmed choice is stored and takes effect, and without a dialog interface the call answers
// false.
TEST_F(LanguageFilesTest, ChooseLanguageThroughTheDialog) {
    Write("lang_zulauf3_com.ini", "item=Rechnung\tInvoice\n");
    GetTranslationTable().m_available[4] = 1;
    SetDateFormatSetting(2);
    m_ui.answer = false;
    EXPECT_FALSE(ChooseLanguage("lang_zulauf3_de.ini", nullptr));
    EXPECT_EQ(m_ui.calls, 1);
    EXPECT_EQ(m_ui.seen.available[4], 1);
    EXPECT_EQ(m_ui.seen.available[5], 0);
    EXPECT_EQ(m_ui.seen.dateFormat, 2);
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/registry.ini")); // cancel writes nothing

    m_ui.answer = true, m_ui.chooseLanguage = 2, m_ui.chooseFormat = 5;
    EXPECT_TRUE(ChooseLanguage("lang_zulauf3_de.ini", nullptr));
    EXPECT_EQ(StoredInt("Language"), 2);
    EXPECT_EQ(StoredInt("DateFormat"), 5);
    EXPECT_EQ(GetCurrentLanguage(), 2);
    CString text = "Rechnung";
    // The new language's file is already loaded at this point, so no restart is needed for the
    // translation.
    EXPECT_TRUE(TranslateAndReplace(text, "", ""));
    EXPECT_EQ(text, "Invoice");

    SetLanguageUi(nullptr);
    EXPECT_FALSE(ChooseLanguage("lang_zulauf3_de.ini", nullptr));
}

} // namespace
