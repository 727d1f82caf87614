/*
 * Checks CUniStammdaten through real INI files: values go in through its setters and are judged
 * both by its getters and by the raw bytes on disk. A local value lives in the section held in
 * m_strLocalSection, a global one in [GLOBAL]. The fixture gives every test its own temporary
 * folder, and a test that moves the working folder has to put it back before that folder is
 * deleted. The later tests cover the start password, kept under the key Eingabe, from the unset
 * state through hashing to damaged entries.
 */
#include "core/unistammdaten.h"

#include "core/programfolders.h"
#include "core/textscrambler.h"
#include "platform/sys/privateprofile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <unistd.h>

namespace {

// SetUp creates the folder but not settings.ini, so a test starts without a file and the first
// write has to create it.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real name over the six X characters, so it needs this writable
        // buffer.
        std::string tmpl = (std::filesystem::temp_directory_path() / "zulauf-ini-XXXXXX").string();
        m_dir = ::mkdtemp(tmpl.data());
        m_path = m_dir + "/settings.ini";
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string FileText() {
        std::ifstream in(m_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string m_dir, m_path;
};

TEST(SettingsSections, LocalSectionFromTheComputerName) {
    // Umlauts lose their dots, blanks, hyphens and underscores stay, and other punctuation is
    // dropped. If nothing is left, the section falls back to GLOBAL. The literals are split
    // because a hex escape would swallow a following letter such as c or e.
    struct {
        const char* computer;
        const char* section;
    } cases[] = {{"BUERO-PC_2", "BUERO-PC_2"},
                 {"K\xFC"
                  "che PC",
                  "Kuche PC"},
                 {"m\xE4"
                  "x!.:",
                  "max"},
                 {"!!!", "GLOBAL"},
                 {"", "GLOBAL"}};
    for (const auto& c : cases)
        EXPECT_EQ(CUniStammdaten::LocalSectionFor(c.computer), c.section) << c.computer;
}

TEST_F(SettingsTest, DefaultFileIsDataIniInTheDataFolder) {
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(m_dir);
    // The program folders depend on the working folder, so they are reset after each change of it,
    // here and at the end.
    ResetProgramFoldersForTest();
    std::filesystem::create_directory(m_dir + "/daten");
    CUniStammdaten defaults("");
    EXPECT_TRUE(defaults.SetGlobal("A", "1"));
    EXPECT_TRUE(std::filesystem::exists(m_dir + "/daten/data.ini"));
    // An object with its own path never touches data.ini.
    CUniStammdaten other(m_path.c_str());
    EXPECT_EQ(other.GetGlobal("A", "leer"), "leer");
    EXPECT_TRUE(other.SetGlobal("B", "2"));
    EXPECT_EQ(defaults.GetGlobal("B", "leer"), "leer");
    // Must happen before TearDown, which removes the folder the process is standing in.
    std::filesystem::current_path(old);
    ResetProgramFoldersForTest();
}

TEST_F(SettingsTest, TypedValues) {
    CUniStammdaten s(m_path.c_str());
    // Set by hand so that the expected file text does not depend on the name of the machine.
    s.m_strLocalSection = "PC1";
    // Leading digits count and the rest is ignored, so "12abc" gives 12. Text without digits gives
    // 0, not the default; an empty or missing value gives the default 77. A number too large for
    // an int stops at 2147483647.
    struct {
        const char* stored; // nullptr: missing
        int expected;
    } ints[] = {{"12abc", 12}, {"abc", 0}, {"", 77}, {nullptr, 77}, {"-5", -5}, {"99999999999", 2147483647}};
    for (const auto& c : ints) {
        if (c.stored)
            s.SetLocal("Zahl", c.stored);
        else
            s.SetString("PC1", "Zahl", nullptr);
        EXPECT_EQ(s.GetLocalInt("Zahl", 77), c.expected) << (c.stored ? c.stored : "(missing)");
    }
    EXPECT_TRUE(s.SetLocalInt("Zahl", -3));
    EXPECT_EQ(s.GetLocal("Zahl"), "-3");
    EXPECT_TRUE(s.SetGlobalInt("G", 4));
    // Above 2147483647, so the number has to be written as unsigned to keep its value.
    EXPECT_TRUE(s.SetFirmenID(4000000000ul));
    EXPECT_EQ(s.GetGlobal("FirmenID"), "4000000000");

    CDate fallback(14, 12, 2026);
    EXPECT_TRUE(s.GetGlobalDate("Datum", fallback).IsEqual(fallback));
    EXPECT_TRUE(s.SetGlobalDate("Datum", CDate(5, 3, 2024)));
    EXPECT_EQ(s.GetGlobal("Datum"), "05.03.2024");
    EXPECT_TRUE(s.GetGlobalDate("Datum", fallback).IsEqual(CDate(5, 3, 2024)));
    // The date now exists in [GLOBAL], yet the local read finds nothing: local lookups do not fall
    // back to the global section.
    EXPECT_TRUE(s.GetLocalDate("Datum").IsEmpty());
    EXPECT_TRUE(s.SetLocalDate("Datum", CDate(1, 2, 2003)));
    EXPECT_EQ(s.GetLocal("Datum"), "01.02.2003");
    // Sections and keys stand in the order of their first write, and the local date joins the end
    // of [PC1] although [GLOBAL] already follows it.
    EXPECT_EQ(FileText(), "[PC1]\r\nZahl=-3\r\nDatum=01.02.2003\r\n"
                          "[GLOBAL]\r\nG=4\r\nFirmenID=4000000000\r\nDatum=05.03.2024\r\n");
}

// A default for a missing key follows the system reader's rule: trailing blanks are cut.
TEST_F(SettingsTest, DefaultsComeBackAsTheSystemReaderGivesThem) {
    CUniStammdaten s(m_path.c_str());
    EXPECT_TRUE(s.SetGlobal("Da", "x"));
    // The cut covers blanks at the end and stops at a tab: "a\t " keeps its tab, and leading
    // blanks stay.
    struct {
        const char* given;
        const char* expected;
    } cases[] = {{"abc  ", "abc"}, {"  abc ", "  abc"}, {"a\t ", "a\t"}, {"   ", ""}, {"", ""}};
    for (const auto& c : cases) {
        char system[64];
        GetPrivateProfileString("GLOBAL", "Fehlt", c.given, system, sizeof system, m_path.c_str());
        EXPECT_EQ(system, std::string(c.expected)) << "[" << c.given << "]";
        EXPECT_EQ(s.GetGlobal("Fehlt", c.given), c.expected) << "[" << c.given << "]";
    }
    EXPECT_EQ(s.GetGlobal("Da", "abc  "), "x");
}

TEST_F(SettingsTest, LocalKeysShareGlobalWhenTheNameHasNothingLeft) {
    CUniStammdaten s(m_path.c_str());
    s.m_strLocalSection = CUniStammdaten::LocalSectionFor("###");
    EXPECT_TRUE(s.SetLocal("X", "lokal"));
    EXPECT_EQ(s.GetGlobal("X"), "lokal");
}

TEST_F(SettingsTest, UnsafeKeysAndValues) {
    CUniStammdaten s(m_path.c_str());
    // CR and LF each become one blank, so the value cannot break into further lines. The last
    // blank reaches the file, but reading cuts it off.
    EXPECT_TRUE(s.SetGlobal("Text", "Zeile 1\r\nZeile 2\n"));
    EXPECT_EQ(s.GetGlobal("Text"), "Zeile 1  Zeile 2");
    // These keys would be read back as another key, line or section. They are refused and the file
    // stays as it was.
    for (const char* key : {"a=b", "a\r", "b\nc", "[GLOBAL]"}) EXPECT_FALSE(s.SetGlobal(key, "x")) << key;
    EXPECT_EQ(FileText(), "[GLOBAL]\r\nText=Zeile 1  Zeile 2 \r\n");
    std::string big(70000, 'x');
    EXPECT_TRUE(s.SetGlobal("Gross", big.c_str()));
    EXPECT_EQ(s.GetGlobal("Gross").GetLength(), kMaxSettingLength);
    EXPECT_TRUE(s.DeleteGlobal("Gross"));
    EXPECT_EQ(s.GetGlobal("Gross", "weg"), "weg");
}

TEST_F(SettingsTest, StartPasswordIsStoredAsSaltedHash) {
    CUniStammdaten s(m_path.c_str());
    EXPECT_EQ(s.GetAccessPassword(), "");
    EXPECT_FALSE(s.HasAccessPassword());
    // Without a stored password, any input passes.
    EXPECT_TRUE(s.CheckAccessPassword("egal"));

    ASSERT_TRUE(s.SetAccessPassword("Geheim\xC4"));
    // The fields are the method, the count, 16 salt bytes as 32 hex digits and a 32-byte hash as
    // 64.
    std::string stored = s.GetAccessPassword().str();
    EXPECT_TRUE(std::regex_match(stored, std::regex("pbkdf2\\$200000\\$[0-9a-f]{32}\\$[0-9a-f]{64}")))
        << stored;
    // The first letter is left out so that a lower-cased password would be found too.
    EXPECT_EQ(FileText().find("eheim"), std::string::npos);
    EXPECT_TRUE(s.CheckAccessPassword("geheim\xE4")); // case ignored (1252 letters too)
    EXPECT_TRUE(s.CheckAccessPassword("GEHEIM\xC4"));
    EXPECT_FALSE(s.CheckAccessPassword("geheim"));
    ASSERT_TRUE(s.SetAccessPassword("Geheim\xC4"));
    EXPECT_NE(s.GetAccessPassword().str(), stored); // a new salt every time

    ASSERT_TRUE(s.SetAccessPassword(""));
    EXPECT_FALSE(s.HasAccessPassword());
}

TEST_F(SettingsTest, OlderScrambledPasswordIsReplacedOnItsFirstCheck) {
    CUniStammdaten s(m_path.c_str());
    CString scrambled = ScrambleText("alt123", 1);
    // Plants the older form directly under the key that GetAccessPassword reads.
    ASSERT_TRUE(s.SetGlobal("Eingabe", scrambled));
    EXPECT_FALSE(s.CheckAccessPassword("falsch"));
    EXPECT_EQ(s.GetAccessPassword(), scrambled); // a failed check changes nothing
    EXPECT_TRUE(s.CheckAccessPassword("ALT123"));
    EXPECT_EQ(s.GetAccessPassword().Left(7), "pbkdf2$");
    EXPECT_TRUE(s.CheckAccessPassword("alt123"));
    EXPECT_FALSE(s.CheckAccessPassword("alt124"));
}

TEST_F(SettingsTest, DamagedHashesNeverMatch) {
    CUniStammdaten s(m_path.c_str());
    // Covers missing fields, a count that is no number or too large, a salt that is not hex, and
    // hashes that are empty or too short.
    const char* damaged[] = {"pbkdf2$", "pbkdf2$x$00$00", "pbkdf2$99999999999$00$" /* hostile count */,
                             "pbkdf2$1$zz$00", "pbkdf2$1$00$0011"};
    for (const char* value : damaged) {
        ASSERT_TRUE(s.SetGlobal("Eingabe", value));
        // A damaged entry must not pass for "no password set", which would let the empty input
        // through.
        EXPECT_FALSE(s.CheckAccessPassword("")) << value;
        EXPECT_FALSE(s.CheckAccessPassword("pbkdf2$")) << value;
    }
}

} // namespace
