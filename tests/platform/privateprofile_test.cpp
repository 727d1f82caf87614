/*
 * Pins down how INI files are read, edited and stored, from pure text up to competing processes.
 * The IniDocument tests work in memory: they parse, look up or edit, and compare the serialized
 * text byte for byte. The PrivateProfile tests mostly go through the Windows-style calls on files
 * in a TempDir, covering encodings, error codes, the parse cache, and writers that race or are
 * killed. Text passes through these calls in code page 1252, whatever the file's own encoding, so
 * umlauts appear as single bytes such as FC.
 */
#include "platform/sys/inidocument.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/privateprofile.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using platform::IniDocument;

// The default "-" tells a missing key apart from an empty value, which comes back as "". Values
// longer than 255 characters would be cut by the buffer.
std::string Get(const std::string& path, const char* section, const char* key, const char* def = "-") {
    char buffer[256];
    GetPrivateProfileString(section, key, def, buffer, sizeof buffer, path.c_str());
    return buffer;
}

// The reading rules of the file format, one file, many questions.
TEST(IniDocument, ReadingRules) {
    IniDocument doc = IniDocument::Parse("vorab=keine Sektion\r\n"
                                         "[Global]\r\n"
                                         "  Name  =  Meier  \r\n"
                                         "quoted=\"  mit Blanks \"\r\n"
                                         "single='x'\r\n"
                                         "half=\"x\r\n"
                                         "name=zweiter\r\n"
                                         "leer=\r\n"
                                         "tab\t=\twert\t\r\n"
                                         "ohne Gleich\r\n"
                                         "gleich=a=b\r\n"
                                         " [ PC1 ] Rest\n"
                                         "k=\xE4\xF6\n"
                                         "[global]\r\n"
                                         "name=dritter\r\n"
                                         "neu=nur hier\r\n"
                                         "[\xC4RGER]\r\n"
                                         "k=1");
    struct Case {
        const char* section;
        const char* key;
        const char* expected; // nullptr: missing
    } cases[] = {
        {"GLOBAL", "NAME", "Meier"},           // case ignored, blanks trimmed, first key wins
        {"global", "quoted", "  mit Blanks "}, // matching quotes dropped, inside kept
        {"global", "single", "x"},
        {"global", "half", "\"x"},
        {"global", "leer", ""},
        {"global", "tab", "wert"},
        {"global", "ohne Gleich", nullptr},
        {"global", "gleich", "a=b"},
        {"pc1", "k", "\xE4\xF6"},
        {"global", "neu", nullptr}, // only the first section of a name is read
        {"\xE4rger", "K", "1"},     // 1252 case table, last line without line end
        {"", "vorab", nullptr},     // lines before the first section belong to none
        {"fehlt", "name", nullptr},
    };
    for (const auto& c : cases) {
        const std::string* v = doc.Find(c.section, c.key);
        // The leading "=" keeps an empty value, shown as "=", apart from a missing key, and avoids
        // building a string from a null pointer.
        std::string got = v ? "=" + *v : "(missing)";
        std::string want = c.expected ? "=" + std::string(c.expected) : "(missing)";
        EXPECT_EQ(got, want) << c.section << "/" << c.key;
    }
    // Names keep the file's spelling and order. The second "name", the line without "=" and the
    // keys of the later [global] are absent, matching what Find can reach.
    EXPECT_EQ(doc.KeyNames("GLOBAL"),
              (std::vector<std::string>{"Name", "quoted", "single", "half", "leer", "tab", "gleich"}));
    // The later [global] is folded into Global, and " [ PC1 ] Rest" gives PC1: blanks inside the
    // brackets and text behind them are dropped.
    EXPECT_EQ(doc.SectionNames(), (std::vector<std::string>{"Global", "PC1", "\xC4RGER"}));
}

// The editing rules: each case starts from the same file and lists the bytes afterwards.
TEST(IniDocument, EditingRules) {
    // Line ends are mixed and the last line has none, so an edit that normalised lines it did not
    // touch would show up.
    const std::string original = "; Kommentar bleibt\r\n"
                                 "[GLOBAL]\r\n"
                                 "A=1\r\n"
                                 "b = 2\r\n"
                                 "\r\n"
                                 "[PC1]\n"
                                 "x=y";
    struct Case {
        const char* what;
        const char* section;
        const char* key;
        const char* value; // nullptr deletes
        bool changed;
        // A replaced line is rebuilt with the caller's spelling, "b = 2" becoming "B=3"; an added
        // line ends in CR LF even in a section that uses LF.
        std::string expected;
    } cases[] = {
        {"replace in place", "global", "B", "3", true,
         "; Kommentar bleibt\r\n[GLOBAL]\r\nA=1\r\nB=3\r\n\r\n[PC1]\nx=y"},
        {"same value", "GLOBAL", "A", "1", false, original},
        {"new key after last non-blank line", "GLOBAL", "C", "4", true,
         "; Kommentar bleibt\r\n[GLOBAL]\r\nA=1\r\nb = 2\r\nC=4\r\n\r\n[PC1]\nx=y"},
        {"new key in last section without line end", "pc1", "z", "1", true,
         "; Kommentar bleibt\r\n[GLOBAL]\r\nA=1\r\nb = 2\r\n\r\n[PC1]\nx=y\r\nz=1\r\n"},
        {"missing section appended", "Neu", "k", "v", true, original + "\r\n[Neu]\r\nk=v\r\n"},
        {"delete key", "GLOBAL", "a", nullptr, true,
         "; Kommentar bleibt\r\n[GLOBAL]\r\nb = 2\r\n\r\n[PC1]\nx=y"},
        {"delete missing key", "GLOBAL", "q", nullptr, false, original},
        {"delete section", "global", nullptr, nullptr, true, "; Kommentar bleibt\r\n[PC1]\nx=y"},
        {"last line replaced keeps no line end", "PC1", "X", "z", true,
         "; Kommentar bleibt\r\n[GLOBAL]\r\nA=1\r\nb = 2\r\n\r\n[PC1]\nX=z"},
    };
    for (const auto& c : cases) {
        IniDocument doc = IniDocument::Parse(original);
        // Null arguments select the operation, as in WritePrivateProfileString: no key deletes the
        // section, a key without a value deletes the key, and both together set the value.
        bool changed = !c.key     ? doc.DeleteSection(c.section)
                       : !c.value ? doc.DeleteKey(c.section, c.key)
                                  : doc.Set(c.section, c.key, c.value);
        EXPECT_EQ(changed, c.changed) << c.what;
        EXPECT_EQ(doc.Serialize(), c.expected) << c.what;
    }
    // Unknown bytes survive a parse unchanged.
    std::string odd("\xEF\xBB\xBFx\r\r\n[a\n\n=\x01\x00z\n", 16);
    // The explicit length 16 keeps the embedded NUL and what follows it in the string.
    EXPECT_EQ(IniDocument::Parse(odd).Serialize(), odd);
}

TEST(PrivateProfile, FileCallsFollowTheWindowsRules) {
    TempDir dir;
    std::string path = dir / "data.ini";
    EXPECT_EQ(Get(path, "GLOBAL", "x", "def  "), "def"); // missing file: default, trailing blanks cut
    // CR and LF each turn into a blank, hence two blanks in the file. Otherwise the value would
    // break into a second line.
    EXPECT_TRUE(WritePrivateProfileString("GLOBAL", "Name", "Zeile1\r\nZeile2", path.c_str()));
    EXPECT_EQ(Get(path, "global", "name"), "Zeile1  Zeile2");
    EXPECT_EQ(dir.Read("data.ini"), "[GLOBAL]\r\nName=Zeile1  Zeile2\r\n");
    // Keys that could not be read back under their own name: "=" would split early, a line break
    // would end the line, and a leading "[" would look like a section.
    for (const char* key : {"a=b", "a\rb", "a\nb", "[a", " [a"}) {
        SetLastError(0);
        EXPECT_FALSE(WritePrivateProfileString("GLOBAL", key, "v", path.c_str())) << key;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    EXPECT_FALSE(WritePrivateProfileString("a]b", "k", "v", path.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("GLOBAL", "Zahl", " -42x", path.c_str()));
    // The number stops at the x, and the negative value is returned as unsigned: -42 arrives as
    // 4294967254.
    EXPECT_EQ(GetPrivateProfileInt("GLOBAL", "zahl", 7, path.c_str()), UINT(-42));
    EXPECT_EQ(GetPrivateProfileInt("GLOBAL", "fehlt", 7, path.c_str()), 7u);

    char list[64];
    // A null key lists the key names, each ended by a NUL: 4 + 1 + 4 + 1 = 10 characters. The
    // extra NUL that closes the list is not counted.
    DWORD n = GetPrivateProfileString("GLOBAL", nullptr, "", list, sizeof list, path.c_str());
    EXPECT_EQ(std::string(list, n), std::string("Name\0Zahl\0", 10));
    char small[4];
    EXPECT_EQ(GetPrivateProfileString("GLOBAL", "Name", "", small, sizeof small, path.c_str()), 3u);
    EXPECT_STREQ(small, "Zei");

    EXPECT_TRUE(WritePrivateProfileString("GLOBAL", "Name", nullptr, path.c_str()));
    EXPECT_EQ(Get(path, "GLOBAL", "Name"), "-");
    EXPECT_TRUE(WritePrivateProfileString("GLOBAL", nullptr, nullptr, path.c_str()));
    EXPECT_EQ(dir.Read("data.ini"), "");
    // Deleting in a missing file creates nothing.
    EXPECT_TRUE(WritePrivateProfileString("GLOBAL", "x", nullptr, (dir / "none.ini").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir / "none.ini"));
    EXPECT_FALSE(WritePrivateProfileString("GLOBAL", "x", "1", (dir / "no/such/data.ini").c_str()));
}

std::string Utf16(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    // Low byte first, as the FF FE mark announces: U+0141 becomes 41 01.
    for (char16_t c : text) bytes += {char(c & 0xFF), char(c >> 8)};
    return bytes;
}

// A file saved with a byte-order mark is read as its text and written back in its own form;
// one whose text the program's code page cannot hold is read but never rewritten.
TEST(PrivateProfile, FilesWithAByteOrderMarkKeepTheirForm) {
    struct Case {
        const char* what;
        std::string before;
        const char* name; // expected value of GLOBAL/Name (1252)
        bool written;     // whether setting Ort succeeds
        std::string after;
    } cases[] = {
        {"UTF-16LE", Utf16(u"[GLOBAL]\r\nName=M\u00FCller\r\n"), "M\xFCller", true,
         Utf16(u"[GLOBAL]\r\nName=M\u00FCller\r\nOrt=K\u00F6ln\r\n")},
        {"UTF-8 with mark", "\xEF\xBB\xBF[GLOBAL]\r\nName=M\xC3\xBCller\r\n", "M\xFCller", true,
         "\xEF\xBB\xBF[GLOBAL]\r\nName=M\xC3\xBCller\r\nOrt=K\xC3\xB6ln\r\n"},
        {"ANSI", "[GLOBAL]\r\nName=M\xFCller\r\n", "M\xFCller", true,
         "[GLOBAL]\r\nName=M\xFCller\r\nOrt=K\xF6ln\r\n"},
        {"UTF-16LE, a letter outside the code page", Utf16(u"[GLOBAL]\r\nName=\u0141\u00F3d\u017A\r\n"),
         "?\xF3"
         "d?",
         false, ""},
        {"UTF-16LE, odd last byte", Utf16(u"[GLOBAL]\r\nName=x\r\n") + "x", "x", false, ""},
        {"UTF-8 with mark, invalid bytes", "\xEF\xBB\xBF[GLOBAL]\r\nName=\xFC\r\n", "?", false, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string path = dir / "data.ini";
        dir.Write("data.ini", c.before);
        // Characters that code page 1252 lacks read as "?": U+0141, U+00F3, d, U+017A become ?,
        // F3, d, ?.
        EXPECT_EQ(Get(path, "global", "name"), c.name) << c.what;
        SetLastError(0);
        // The value is passed in 1252 and must be stored in the file's encoding: F6 becomes F6 00
        // in UTF-16LE and C3 B6 in UTF-8.
        EXPECT_EQ(WritePrivateProfileString("GLOBAL", "Ort", "K\xF6ln", path.c_str()) != 0, c.written)
            << c.what;
        if (c.written) {
            EXPECT_EQ(dir.Read("data.ini"), c.after) << c.what;
            EXPECT_EQ(Get(path, "GLOBAL", "Ort"), "K\xF6ln") << c.what;
        } else {
            // Refusing outright protects the rest: rewriting the file from its "?" reading would
            // destroy the original letters.
            EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION)) << c.what;
            EXPECT_EQ(dir.Read("data.ini"), c.before) << c.what; // never a mixed or damaged file
        }
    }
}

// What a restore takes for a settings or text file: text in each form the readers know.
TEST(PrivateProfile, TextAsTheReadersTakeIt) {
    struct Case {
        const char* what;
        std::string bytes;
        bool text;
    } cases[] = {
        {"empty", "", true},
        {"ANSI with umlauts, tabs and CR LF", "[GLOBAL]\r\nName=M\xFCller\tGmbH\r\n\x1A", true},
        {"UTF-8 with mark", "\xEF\xBB\xBF[GLOBAL]\nName=M\xC3\xBCller\n", true},
        {"UTF-16LE", Utf16(u"[GLOBAL]\r\nName=M\u00FCller\r\n"), true},
        {"a NUL", std::string("[GLOBAL]\nName=a\0b\n", 16), false},
        {"a control character", "[GLOBAL]\nName=\x01\n", false},
        {"UTF-16LE with a NUL character", Utf16(u"[GLOBAL]") + std::string(2, '\0'), false},
        {"UTF-16LE, odd last byte", Utf16(u"[GLOBAL]") + "x", false},
        {"UTF-16 without a mark", Utf16(u"[GLOBAL]").substr(2), false},
        {"a program",
         "\x7F"
         "ELF\x02\x01\x01\x00",
         false},
    };
    // A NUL or a control character rules a file out, while tab, CR, LF and a closing 1A pass.
    // UTF-16 counts as text only with its mark and an even byte count; without the mark its zero
    // high bytes are plain NULs.
    for (const Case& c : cases) EXPECT_EQ(platform::IsProfileText(c.bytes), c.text) << c.what;
}

TEST(PrivateProfile, CachedReadsSeeEveryChangeOnDisk) {
    TempDir dir;
    std::string path = dir / "data.ini";
    dir.Write("data.ini", "[GLOBAL]\r\na=1\r\n");
    // Other tests in this process parse files too, so only the difference counts.
    uint64_t before = platform::ProfileParseCount();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Get(path, "GLOBAL", "a"), "1");
    EXPECT_EQ(platform::ProfileParseCount() - before, 1u);
    // Another program rewrites the file in place with the same size, at once.
    dir.Write("data.ini", "[GLOBAL]\r\na=2\r\n");
    EXPECT_EQ(Get(path, "GLOBAL", "a"), "2");
    // Our own write is seen without parsing again.
    before = platform::ProfileParseCount();
    EXPECT_TRUE(WritePrivateProfileString("GLOBAL", "b", "3", path.c_str()));
    EXPECT_EQ(Get(path, "GLOBAL", "b"), "3");
    EXPECT_EQ(platform::ProfileParseCount() - before, 0u);
    // A folder copied from Windows differs in case.
    dir.Write("Daten/DATA.INI", "[GLOBAL]\r\nc=4\r\n");
    EXPECT_EQ(Get(dir / "daten/data.ini", "GLOBAL", "c"), "4");
}

// Two processes write different keys 1,000 times each; no key is lost, the file is whole.
TEST(PrivateProfile, TwoProcessesWritingKeepEveryKey) {
    TempDir dir;
    std::string path = dir / "data.ini";
    constexpr int kWrites = 1000;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        // The child leaves through _exit, so it runs neither the remaining tests nor TempDir's
        // destructor, which belongs to the parent.
        if (children[c] == 0) {
            bool ok = true;
            for (int i = 0; i < kWrites; ++i) {
                // Keys repeat every 100 writes, so each one is written ten times and most writes
                // replace a line instead of adding one.
                std::string key = "P" + std::to_string(c) + "K" + std::to_string(i % 100);
                std::string value = std::to_string(i);
                ok &= WritePrivateProfileString(c ? "PC2" : "GLOBAL", key.c_str(), value.c_str(),
                                                path.c_str()) != 0;
            }
            ::_exit(ok ? 0 : 1);
        }
    }
    // Meanwhile this process reads: every read sees a whole file.
    int status = 0, done = 0;
    while (done < 2) {
        std::string text = dir.Read("data.ini");
        // Each written file ends in CR LF, so another ending would reveal a half-written one.
        // Empty is allowed for the time before the first write.
        EXPECT_TRUE(text.empty() || (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n"));
        for (pid_t& child : children)
            if (child > 0 && ::waitpid(child, &status, WNOHANG) == child) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                // Clearing the array entry through the reference keeps a reaped child from being
                // waited for again.
                child = 0, ++done;
            }
    }
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 100; ++k) {
            std::string key = "P" + std::to_string(c) + "K" + std::to_string(k);
            // The last i with i % 100 == k is 900 + k, so key 7 must hold 907.
            EXPECT_EQ(Get(path, c ? "PC2" : "GLOBAL", key.c_str()), std::to_string(900 + k)) << key;
        }
}

// A writer killed at any moment leaves a file that parses and holds every completed write.
TEST(PrivateProfile, KilledWriterNeverTearsTheFile) {
    TempDir dir;
    std::string path = dir / "data.ini";
    std::mt19937 rng(42);
    int total = 0;
    std::vector<int> confirmed;
    for (int round = 0; round < 20; ++round) {
        // The child sends a key's number only after its write has returned, so a number in the
        // pipe proves a completed write.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            for (int i = total;; ++i) {
                std::string key = "K" + std::to_string(i);
                if (!WritePrivateProfileString("GLOBAL", key.c_str(), std::string(40, 'x').c_str(),
                                               path.c_str()))
                    ::_exit(1);
                if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(1);
            }
        }
        ::close(fds[1]);
        // Wait for the first completed write, then kill at a random moment of the next ones.
        int first;
        // Blocks until the child reports. If the child fails first, the closed write ends make
        // read return 0 and the assertion stops the test.
        ASSERT_EQ(::read(fds[0], &first, sizeof first), ssize_t(sizeof first));
        confirmed.push_back(first);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000));
        ::kill(child, SIGKILL);
        int status;
        ::waitpid(child, &status, 0);
        // The child has been reaped and the parent's write end is closed, so the loop drains the
        // numbers still in the pipe and then meets end of file.
        int last = first, i;
        while (::read(fds[0], &i, sizeof i) == sizeof i) confirmed.push_back(last = i);
        ::close(fds[0]);
        IniDocument doc = IniDocument::Parse(dir.Read("data.ini"));
        // Covers the keys of earlier rounds as well, so a later kill must not lose older data.
        for (int k : confirmed)
            ASSERT_NE(doc.Find("GLOBAL", "K" + std::to_string(k)), nullptr)
                << "round " << round << " key " << k;
        // With last = 41, key 42 may have reached the file without being reported, so the next
        // round starts at 43.
        total = last + 2; // the key in flight may or may not be there
    }
    EXPECT_GE(confirmed.size(), 20u);
    // The next write clears what killed writers left behind.
    dir.Write("data.ini.tmp-ABC123", "[GLOBAL]\r\nhalb");
    // Looks like a leftover too, but of another INI file, so this write has to leave it alone.
    dir.Write("other.ini.tmp-ABC123", "keep");
    EXPECT_TRUE(WritePrivateProfileString("GLOBAL", "Danach", "1", path.c_str()));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_TRUE(entry.path().filename() == "data.ini" ||
                    entry.path().filename() == "other.ini.tmp-ABC123")
            << entry.path();
}

} // namespace
