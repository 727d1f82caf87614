#include "core/texthelpers.h"
#include "core/themeswitches.h"
#include "platform/sys/screen.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

TEST(CodePages, RoundTripsAndReplacement) {
    const CString ansi = "Gr\xF6\xDF"
                         "e \x80 \x9F";
    // \x80 and \x9F tell Windows-1252 from Latin-1: there they are the euro sign and a capital Y
    // with diaeresis, which take three and two bytes in UTF-8.
    EXPECT_EQ(AnsiToUtf8(ansi), "Gr\xC3\xB6\xC3\x9F"
                                "e \xE2\x82\xAC \xC5\xB8");
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(ansi)), ansi);
    EXPECT_EQ(WideToAnsi(AnsiToWide(ansi)), ansi);
    EXPECT_EQ(Utf8ToWide(AnsiToUtf8(ansi)), AnsiToWide(ansi));
    EXPECT_EQ(WideToUtf8(AnsiToWide(ansi)), AnsiToUtf8(ansi));
    // What 1252 lacks (a Polish letter, broken UTF-8) becomes "?".
    EXPECT_EQ(Utf8ToAnsi("\xC5\x82"
                         "a\xFF"),
              "?a?");
    EXPECT_EQ(AnsiToUtf8(""), "");
    CString s = "\xC3\xA4"
                "b";
    ConvertUtf8ToAnsi(s);
    EXPECT_EQ(s, "\xE4"
                 "b");
}

TEST(Escaping, EscapeTable) {
    // The explicit lengths 4 and 3 are needed where a text is meant to be taken by count; "x\0y"
    // would otherwise end at its zero byte.
    const struct {
        CString plain;
        const char* escaped;
    } cases[] = {
        {"\t\"\xE4", "\\t\\\"\\xe4"},
        {"a\nb\rc'\\", "a\\nb\\rc\\'\\\\"},
        {CString("\x01\x1F\x7F\xFF", 4), "\\x01\\x1f\\x7f\\xff"},
        {CString("x\0y", 3), "x\\x00y"},
        {"plain ~text", "plain ~text"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeCString(c.plain), c.escaped);
        // Hex escapes take exactly two digits, so the "y" after \x00 is read as text again.
        EXPECT_EQ(UnescapeCString(c.escaped), c.plain) << c.escaped;
    }
}

// Names from a shared data folder quoted for a log line: control bytes shown, and a shell that
// read the line would take each name as one plain word and run nothing of it.
TEST(Escaping, AQuotedNameIsOnePlainWordForAShell) {
    const struct {
        CString name;
        const char* quoted;
    } cases[] = {
        {".restore-x; touch pwned; #", "\".restore-x; touch pwned; #\""},
        {"$(touch pwned)`touch pwned`", "\"\\$(touch pwned)\\`touch pwned\\`\""},
        {"a\"b\\c \xE4", "\"a\\\"b\\\\c \xE4\""},
        {"zwei\nZeilen\x1B", "\"zwei\\x0aZeilen\\x1b\""},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const CString quoted = QuoteName(c.name);
        EXPECT_EQ(quoted, c.quoted);
        // The shell first changes to the temporary folder, so a "touch pwned" that ran would leave
        // its file where the check below looks. "%s" prints the name as it is, without reading
        // escapes in it.
        const std::string command = "cd '" + dir.path() + "' && printf %s " + quoted.str();
        FILE* shell = ::popen(command.c_str(), "r");
        ASSERT_NE(shell, nullptr);
        std::string printed;
        // The character is kept in an int so that EOF stays different from the byte \xFF.
        for (int ch; (ch = std::fgetc(shell)) != EOF;) printed += char(ch);
        ::pclose(shell);
        // What the shell prints is the quoted text without its quotes and escapes.
        if (c.name.Find('\n') < 0) EXPECT_EQ(printed, c.name.str()) << c.quoted;
        EXPECT_FALSE(std::filesystem::exists(dir / "pwned")) << c.quoted;
    }
}

TEST(Escaping, EveryByteSurvives) {
    std::string all;
    // Starts at 0, so the text has a zero byte in front and would come out empty if any step
    // stopped there.
    for (int i = 0; i < 256; ++i) all += char(i);
    EXPECT_EQ(UnescapeCString(EscapeCString(CString(all))).str(), all);
}

TEST(Escaping, UnescapeOddForms) {
    // In "\101\0609" the first escape is octal 101, which is 65 or "A". The second takes just the
    // three digits 060, which is 48 or "0", and the 9 is copied as text.
    const struct {
        const char* escaped;
        CString plain;
    } cases[] = {
        {"\\101\\0609", "A09"}, // octal with three digits
        {"a\\q", "a"},          // unknown escape dropped with its character
        {"a\\x4", "a4"},        // \x without two characters: dropped, rest copied
        {"a\\12", "a2"},        // a digit without two more characters: likewise
        {"end\\", "end\\"},     // a trailing backslash stays
        {"\\x4A\\x4a", "JJ"},
    };
    for (const auto& c : cases) EXPECT_EQ(UnescapeCString(c.escaped), c.plain) << c.escaped;
}

TEST(TextHelpers, OneLiners) {
    EXPECT_EQ(IntToString(-42), "-42");
    EXPECT_EQ(FormatNew("%s=%05d", CString("n"), 42), "n=00042");
    // The replacement itself contains "-". Replaced text is not searched again, so the result does
    // not keep growing.
    EXPECT_EQ(ReplaceNew("a-b-c", "-", "+-"), "a+-b+-c");
    // An empty search text leaves the input as it is.
    EXPECT_EQ(ReplaceNew("abc", "", "x"), "abc");
    EXPECT_EQ(CopyText("t"), "t");
    CString s = "\xC4"
                "RGER \x8A";
    // \x8A to \x9A is a case pair of Windows-1252 that ASCII and Latin-1 rules would miss.
    MakeLowerAnsi(s);
    EXPECT_EQ(s, "\xE4"
                 "rger \x9A");
    EXPECT_EQ(MakeLinkMarkup("Hilfe"), "<link>Hilfe</link>");
}

TEST(TextHelpers, PathTexts) {
    // The three functions cut at different dots. For "archiv.tar.gz" the extension follows the
    // last dot ("gz"), the name stops at the first ("archiv"), and the ZIP name replaces just the
    // last part ("archiv.tar.zip"). A leading dot starts no extension for the ZIP name, so
    // ".profile" becomes ".profile.zip".
    const struct {
        const char* in;
        const char* backslash;
        const char* extension;
        const char* beforeDot;
        const char* zip;
    } cases[] = {
        {"C:/data/", "C:/data/", "", "C:/data/", "C:/data/.zip"},
        {"C:\\data", "C:\\data/", "", "C:\\data", "C:\\data.zip"},
        {"", "", "", "", ".zip"},
        {"daten.dat", "daten.dat/", "dat", "daten", "daten.zip"},
        {"name", "name/", "", "name", "name.zip"},
        {".profile", ".profile/", "profile", "", ".profile.zip"},
        {"archiv.tar.gz", "archiv.tar.gz/", "gz", "archiv", "archiv.tar.zip"},
        {"datei.", "datei./", "", "datei", "datei.zip"},
    };
    for (const auto& c : cases) {
        // Despite its name the function adds a forward slash, also after "C:\data". An empty text
        // stays empty, so it does not turn into the root folder.
        EXPECT_EQ(AddTrailingBackslash(c.in), c.backslash) << c.in;
        EXPECT_EQ(GetFileExtension(c.in), c.extension) << c.in;
        EXPECT_EQ(GetNameBeforeDot(c.in), c.beforeDot) << c.in;
        EXPECT_EQ(MakeZipFileName(c.in), c.zip) << c.in;
    }
}

TEST(TextHelpers, GetIntAtOrZero) {
    std::vector<int> v = {7, 8};
    EXPECT_EQ(GetIntAtOrZero(v, 1), 8);
    EXPECT_EQ(GetIntAtOrZero(v, 2), 0);
    EXPECT_EQ(GetIntAtOrZero(v, -1), 0);
}

TEST(TextHelpers, ParseTrailingNumber) {
    // Of the eleven digits in "R-10000000017" the last ten are read, 0000000017, which gives 17.
    // "R-2147483646" still fits an int, and larger numbers end at INT_MAX. A minus is not a sign
    // here, so "-5" gives 5.
    const struct {
        const char* text;
        int number;
    } cases[] = {
        {"Rechnung 2024-17", 17},
        {"Beleg 00123", 123},
        {"12", 12},
        {"abc", 0},
        {"", 0},
        {"Nr 17 a", 17},
        {"12 34 x", 12},           // short enough to reach the start: the leading number
        {"R-10000000017", 17},     // at most ten characters are taken
        {"R-9999999999", INT_MAX}, // ten digits beyond the int range saturate
        {"9999999999", INT_MAX},
        {"R-2147483647", INT_MAX},
        {"R-2147483646", 2147483646},
        {"-5", 5},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseTrailingNumber(c.text), c.number) << c.text;
}

TEST(TextHelpers, DeleteFileQuiet) {
    TempDir dir;
    dir.Write("x.txt", "x");
    EXPECT_TRUE(DeleteFileQuiet((dir / "x.txt").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir / "x.txt"));
    // The file is already gone, so a second delete reports false, as a null name does.
    EXPECT_FALSE(DeleteFileQuiet((dir / "x.txt").c_str()));
    EXPECT_FALSE(DeleteFileQuiet(nullptr));
}

// A recorder named xdg-open first on PATH writes the arguments it got, one per line.
class OpenDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied because the pointer from getenv may become invalid once setenv runs.
        // PATH may also be unset, which gives a null pointer.
        m_oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The script adds a line "end" after the arguments, so a reader can tell a finished record
        // from one still being written.
        m_bin.Write("xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" +
                                    (m_out / "args") + "\"; done\nprintf 'end\\n' >> \"" + (m_out / "args") +
                                    "\"\n");
        // Without the execute permission the search along PATH would not run the script.
        std::filesystem::permissions((m_bin / "xdg-open"), std::filesystem::perms::owner_all);
        ::setenv("PATH", (m_bin / ":" + m_oldPath).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", m_oldPath.c_str(), 1); }

    // The opener may still be running when OpenDocument returns, so this polls the record up to
    // 500 times with 10 ms between, about five seconds, and then gives "timeout", which no test
    // expects.
    std::string WaitForArgs() {
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(m_out / "args");
            std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The size check comes first because size() - 4 would wrap round for a shorter text,
            // and compare would throw.
            if (all.size() >= 4 && all.compare(all.size() - 4, 4, "end\n") == 0) return all;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "timeout";
    }

    TempDir m_bin, m_out, m_cwd;
    std::string m_oldPath;
};

TEST_F(OpenDocumentTest, PassesOneAbsoluteArgumentWithoutShell) {
    // The name begins like an option and holds a blank, a semicolon and a command substitution. It
    // has to arrive as one argument.
    m_cwd.Write("-a; rm x $(id).pdf", "%PDF");
    auto old = std::filesystem::current_path();
    // The name is relative, so the current folder decides which file is meant. It is put back
    // right after the call, before waiting, since the expected argument is already absolute.
    std::filesystem::current_path(m_cwd.path());
    EXPECT_TRUE(OpenDocument("-a; rm x $(id).pdf"));
    std::filesystem::current_path(old);
    EXPECT_EQ(WaitForArgs(), (m_cwd / "-a; rm x $(id).pdf") + "\nend\n");
}

TEST_F(OpenDocumentTest, AddressesPassUnchanged) {
    EXPECT_TRUE(OpenDocument("https://example.org/a b?x=1&y=`2`"));
    // The record has one line per argument, so a single line before "end" shows that the blank did
    // not split the address.
    EXPECT_EQ(WaitForArgs(), "https://example.org/a b?x=1&y=`2`\nend\n");
}

TEST(TextHelpers, OpenDocumentWithoutOpenerStillReportsTrue) {
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    TempDir empty;
    ::setenv("PATH", (empty.path() + "/").c_str(), 1);
    // PATH names an empty folder, so no opener can be found. A true result therefore does not
    // prove that a document was opened.
    EXPECT_TRUE(OpenDocument("/nonexistent/file.pdf"));
    ::setenv("PATH", oldPath.c_str(), 1);
}

TEST(TextHelpers, ComputerNameIsShortHostName) {
    CString name = GetComputerNameCached();
    ASSERT_FALSE(name.IsEmpty());
    // 15 characters is the length limit of a Windows computer name.
    EXPECT_LE(name.GetLength(), 15);
    EXPECT_LT(name.Find('.'), 0);
    EXPECT_EQ(GetComputerNameCached(), name);
}

TEST(TextHelpers, WindowsVersionCodes) {
    // Several versions share a code: 5.1 and 5.2 give 5, 6.2 and 6.3 give 8. Below and above the
    // known range the code stays at 4 and 10, as 4.0 and 11.0 show.
    const struct {
        int major, minor, code;
    } cases[] = {{4, 0, 4}, {5, 0, 4}, {5, 1, 5}, {5, 2, 5},   {6, 0, 6},
                 {6, 1, 7}, {6, 2, 8}, {6, 3, 8}, {10, 0, 10}, {11, 0, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(WindowsVersionCodeFor(c.major, c.minor), c.code) << c.major << "." << c.minor;
    EXPECT_EQ(GetWindowsVersionCode(), 10);
}

class DpiTest : public ::testing::Test {
protected:
    // The dpi override, the kept factors and theme switch 10 are shared by the process, so all
    // three are reset.
    void TearDown() override {
        platform::SetScreenDpiForTest(0);
        ResetDpiFactorsForTest();
        g_themeSwitches[10] = 0;
    }
    // Both calls are needed: the factor is kept after its first use, so a new dpi alone would have
    // no effect.
    void Dpi(int dpi) {
        platform::SetScreenDpiForTest(dpi);
        ResetDpiFactorsForTest();
    }
};

TEST_F(DpiTest, ScalePixels) {
    // Pixels are divided by dpi / 96 and rounded: at 120 dpi 26 / 1.25 is 20.8, which gives 21. At
    // 144 dpi 20 / 1.5 is 13, raised to the minimum 16. 240 dpi gives 20 for 30, the same as 144
    // and not 12, so the factor stops at 1.5. Below 96 dpi nothing is enlarged.
    const struct {
        int dpi, value, minimum, expected;
    } cases[] = {{96, 20, 16, 20}, {144, 20, 16, 16}, {144, 30, 1, 20}, {240, 30, 1, 20},
                 {72, 30, 1, 30},  {120, 25, 1, 20},  {120, 26, 1, 21}, {144, 1, 0, 1}};
    for (const auto& c : cases) {
        Dpi(c.dpi);
        EXPECT_EQ(ScalePixels(c.value, c.minimum), c.expected) << c.dpi << " " << c.value;
    }
}

TEST_F(DpiTest, ScaleFontSizeFollowsThemeSwitch) {
    Dpi(144);
    g_themeSwitches[10] = 0;
    // With the switch off the size passes unchanged, whatever the dpi.
    EXPECT_EQ(ScaleFontSize(9), 9);
    g_themeSwitches[10] = 1;
    // 144 dpi is a factor of 1.5, and 15 / 1.5 is 10.
    EXPECT_EQ(ScaleFontSize(15), 10);
    EXPECT_EQ(ScaleFontSize(9), 8); // 6, raised to 8
    // The factor is kept for the process until reset.
    platform::SetScreenDpiForTest(96);
    EXPECT_EQ(ScaleFontSize(15), 10);
}

} // namespace
