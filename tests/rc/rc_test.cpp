// The resource compiler: a golden output for every statement kind, the errors that stop the
// build, and the tool's exit codes.
#include "tools/rc/rcscript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps the bytes as
// they are for the comparisons.
std::string Read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The header comes first because the script uses its names; if it fails, the script is not parsed
// and err keeps the header's error. "test.rc" is the file name the error tests expect, and
// RC_TEST_DATA is where files named in a script, such as tiny.png, are looked for.
bool Compile(const std::string& script, const std::string& header, rc::Script& out, rc::Error& err) {
    rc::Defines defs;
    return rc::ParseHeader(header, "test.h", defs, err) &&
           rc::ParseScript(script, "test.rc", RC_TEST_DATA, defs, out, err);
}

TEST(ResourceCompiler, GoldenOutput) {
    rc::Script s;
    rc::Error err;
    ASSERT_TRUE(Compile(Read(RC_TEST_DATA "/golden.rc"), Read(RC_TEST_DATA "/golden.h"), s, err))
        << err.Text();
    std::string got = rc::WriteCpp(s, "golden.rc");
    std::string want = Read(RC_TEST_DATA "/golden.cpp.txt");
    if (got != want) {
        // Keeps the whole actual text, so it can be compared with the golden file by a diff tool.
        std::ofstream(std::filesystem::temp_directory_path() / "rc_golden_actual.cpp.txt") << got;
        FAIL() << "output differs from golden.cpp.txt; the actual output is in rc_golden_actual.cpp.txt";
    }
}

TEST(ResourceCompiler, DefaultStylesAndTexts) {
    rc::Script s;
    rc::Error err;
    ASSERT_TRUE(Compile(Read(RC_TEST_DATA "/golden.rc"), Read(RC_TEST_DATA "/golden.h"), s, err))
        << err.Text();
    // 256 is IDS_TITLE, 0x100 in golden.h.
    EXPECT_EQ(s.strings.at(256), "Rechnung");
    // Escapes are already resolved here, and the texts are single-byte Windows-1252: \x80 is the
    // euro sign.
    EXPECT_EQ(s.strings.at(257), "Zeile 1\nZeile 2\t\"x\" \\ \"q\" \x80");
    // Split in two because a hex escape takes every hex digit that follows: "\xDFe" would be read
    // as one number too large for a char.
    EXPECT_EQ(s.strings.at(258), "Gr\xF6\xDF"
                                 "e");
    ASSERT_EQ(s.dialogs.size(), 1u);
    const rc::Dialog& d = s.dialogs[0];
    EXPECT_EQ(d.id, 158);
    EXPECT_EQ(d.fontFace, "Segoe UI");
    // Every style here holds 0x50000000, which is WS_CHILD and WS_VISIBLE. On top come WS_TABSTOP
    // 0x10000, WS_GROUP 0x20000, WS_VSCROLL 0x200000 and WS_BORDER 0x800000, with the control's
    // own kind in the low bits. So 0x50030009 is a radio button (9) that starts a group and takes
    // a tab stop.
    struct Want {
        int id;
        const char* cls;
        uint32_t style;
    } want[] = {
        {1013, "Edit", 0x50810080},     // WS_CHILD|WS_VISIBLE|WS_BORDER|WS_TABSTOP|ES_AUTOHSCROLL
        {1020, "ComboBox", 0x50210003}, // (1000 + 20) from the header
        {1021, "ListBox", 0x50800001},  // LBS_NOTIFY|WS_BORDER
        {1030, "Button", 0x50000007},   // a group box takes no tab stop
        {1031, "Button", 0x50010002},   {1032, "Button", 0x50010003},
        {1033, "Button", 0x50030009},   {1034, "Static", 0x50000003}, // ICON
        {1, "Button", 0x50010001},      {2, "Button", 0x50000000},    // NOT WS_TABSTOP
    };
    for (const Want& w : want) {
        // Looked up by id, so the table need not follow the order in the script. The ASSERT below
        // keeps a missing control from being read through end().
        auto it = std::find_if(d.controls.begin(), d.controls.end(),
                               [&](const rc::Control& c) { return c.id == w.id; });
        ASSERT_NE(it, d.controls.end()) << w.id;
        EXPECT_EQ(it->className, w.cls) << w.id;
        EXPECT_EQ(it->style, w.style) << w.id;
    }
    // SS_RIGHT is 2; with the default WS_GROUP left in, the value would be 0x50020002. This check
    // and the next go by position, so adding controls ahead of them in golden.rc shifts the
    // indexes.
    EXPECT_EQ(d.controls[6].style, 0x50000002u); // RTEXT with NOT WS_GROUP
    // IDB_PIC from golden.h: a control that shows a picture names it by number instead of by text.
    EXPECT_EQ(d.controls[12].textId, 24694);
    ASSERT_EQ(s.menus.size(), 1u);
    // 0x8 is checked and 0x1 grayed. The path goes through a popup inside a popup, so this also
    // proves that nesting is kept.
    EXPECT_EQ(s.menus[0].items[0].children[2].children[0].flags, 0x9u); // CHECKED|GRAYED
    ASSERT_EQ(s.binaries.size(), 1u);
    // A PNG file starts with one non-text byte followed by these three letters, so finding them
    // shows that the picture's own bytes were taken in.
    EXPECT_EQ(std::string(s.binaries[0].data.begin() + 1, s.binaries[0].data.begin() + 4), "PNG");
}

// A combo box's kind (simple, drop-down, drop-down list) is one field: the given kind replaces
// the default one, the other default bits stay.
TEST(ResourceCompiler, ComboBoxKindComesFromTheGivenStyle) {
    // The kinds are the numbers 1, 2 and 3, not separate bits. Simply adding CBS_DROPDOWN to the
    // default would give 1 | 2 = 3, a drop-down list without an edit field. Replacing gives 2, and
    // with CBS_AUTOHSCROLL (0x40) the expected 0x42.
    struct Case {
        const char* style;
        uint32_t want;
    } cases[] = {
        {"", 0x50010001u},                                 // CBS_SIMPLE | WS_TABSTOP
        {", CBS_DROPDOWN | CBS_AUTOHSCROLL", 0x50010042u}, // keeps its edit field
        {", CBS_DROPDOWNLIST | CBS_SORT", 0x50010103u},
        {", CBS_SORT", 0x50010101u}, // no kind given: simple
        {", CBS_DROPDOWN | NOT WS_TABSTOP", 0x50000002u},
    };
    for (const Case& c : cases) {
        rc::Script s;
        rc::Error err;
        // The style goes right behind the id and the four coordinates, which is why each non-empty
        // case brings its own comma.
        const std::string script =
            std::string("5 DIALOGEX 0,0,1,1\nBEGIN\nCOMBOBOX 7,0,0,1,1") + c.style + "\nEND\n";
        ASSERT_TRUE(Compile(script, "", s, err)) << c.style << ": " << err.Text();
        ASSERT_EQ(s.dialogs.size(), 1u);
        EXPECT_EQ(s.dialogs[0].controls.at(0).style, c.want) << c.style;
    }
}

// Accelerator rows: a letter with VIRTKEY names its key (upper case), "^C" is the control
// character, options add up to the Win32 flags.
TEST(ResourceCompiler, AcceleratorRowsBecomeKeysAndFlags) {
    rc::Script s;
    rc::Error err;
    ASSERT_TRUE(Compile(Read(RC_TEST_DATA "/golden.rc"), Read(RC_TEST_DATA "/golden.h"), s, err))
        << err.Text();
    ASSERT_EQ(s.accelerators.size(), 1u);
    EXPECT_EQ(s.accelerators[0].id, 128);
    // Flags are 1 for VIRTKEY, 2 NOINVERT, 4 SHIFT, 8 CONTROL and 16 ALT. 0x75 is the key code of
    // F6, and "^C" becomes 'C' - 64 = 3. The last row has no VIRTKEY, so its 'a' stays lower case.
    struct Want {
        unsigned flags, key, command;
    } want[] = {{1 | 2 | 8, 'N', 0xE100}, {1 | 4, 0x75, 0xE151}, {0, 3, 32783}, {16, 'a', 32784}};
    // Must hold before the loop, which indexes both lists by the same i; rows keep the order of
    // the script.
    ASSERT_EQ(s.accelerators[0].keys.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const rc::Accelerator& a = s.accelerators[0].keys[i];
        EXPECT_EQ(a.flags, want[i].flags) << i;
        EXPECT_EQ(a.key, want[i].key) << i;
        EXPECT_EQ(a.command, want[i].command) << i;
    }
}

TEST(ResourceCompiler, ErrorsStopWithFileAndLine) {
    struct Case {
        const char* name;
        const char* script;
        int line;
        const char* message;
    } cases[] = {
        {"missing comma", "1 DIALOGEX 0, 0, 10\nBEGIN\nEND\n", 2, "expected ','"},
        {"missing END", "STRINGTABLE\nBEGIN\n 1 \"a\"\n", 4, "end of file"},
        {"duplicate string", "STRINGTABLE\nBEGIN\n1 \"a\"\n1 \"b\"\nEND\n", 4, "duplicate string id 1"},
        {"duplicate dialog", "5 DIALOGEX 0,0,1,1\nBEGIN\nEND\n5 DIALOG 0,0,1,1\nBEGIN\nEND\n", 4,
         "duplicate dialog id 5"},
        {"duplicate control", "5 DIALOGEX 0,0,1,1\nBEGIN\nEDITTEXT 7,0,0,1,1\nLTEXT \"x\",7,0,0,1,1\nEND\n",
         4, "duplicate control id 7"},
        {"duplicate menu", "3 MENU\nBEGIN\nEND\n3 MENU\nBEGIN\nEND\n", 4, "duplicate menu id 3"},
        {"duplicate bitmap", "9 BITMAP \"tiny.png\"\n9 BITMAP \"tiny.png\"\n", 2, "duplicate Bitmap id 9"},
        {"unknown id name", "STRINGTABLE\nBEGIN\nIDS_NOPE \"a\"\nEND\n", 3, "unknown name \"IDS_NOPE\""},
        {"unknown style", "5 DIALOGEX 0,0,1,1\nSTYLE WS_POPUP | WS_NOPE\nBEGIN\nEND\n", 2,
         "unknown name \"WS_NOPE\""},
        {"unknown type", "5 WIDGET \"x\"\n", 1, "unknown resource type \"WIDGET\""},
        {"unknown control", "5 DIALOGEX 0,0,1,1\nBEGIN\nSLIDER 1,2,3,4,5\nEND\n", 3,
         "expected a control statement"},
        {"not in 1252", "STRINGTABLE\nBEGIN\n1 \"\xE4\xB8\xAD\"\nEND\n", 3, "Windows-1252"},
        {"unterminated string", "STRINGTABLE\nBEGIN\n1 \"abc\nEND\n", 3, "unterminated string"},
        {"missing file", "9 BITMAP \"nope.png\"\n", 1, "cannot read \"nope.png\""},
        {"bad escape", "STRINGTABLE\nBEGIN\n1 \"a\\q\"\nEND\n", 3, "unknown escape"},
        {"stray character", "STRINGTABLE\nBEGIN\n1 \"a\" ;\nEND\n", 3, "unexpected character"},
        {"id out of range", "70000 MENU\nBEGIN\nEND\n", 1, "id out of range"},
        {"open #if", "#ifdef X\n", 1, "#if without #endif"},
        {"duplicate accelerators", "2 ACCELERATORS\nBEGIN\nEND\n2 ACCELERATORS\nBEGIN\nEND\n", 4,
         "duplicate accelerator table id 2"},
        {"duplicate key",
         "2 ACCELERATORS\nBEGIN\n\"N\", 5, VIRTKEY, CONTROL\n\"n\", 6, VIRTKEY, CONTROL, NOINVERT\nEND\n", 4,
         "duplicate accelerator key"},
        {"unknown key option", "2 ACCELERATORS\nBEGIN\nVK_F6, 5, VIRTKEY, WINDOWS\nEND\n", 3,
         "unknown accelerator option \"WINDOWS\""},
        {"shift on a character", "2 ACCELERATORS\nBEGIN\n\"a\", 5, SHIFT\nEND\n", 3, "need VIRTKEY"},
        {"long key string", "2 ACCELERATORS\nBEGIN\n\"ab\", 5\nEND\n", 3, "one character"},
        {"key without command", "2 ACCELERATORS\nBEGIN\nVK_F6\nEND\n", 4, "expected ','"},
    };
    for (const Case& c : cases) {
        rc::Script s;
        rc::Error err;
        // EXPECT and not ASSERT, so one wrong case does not hide the ones after it.
        EXPECT_FALSE(Compile(c.script, "", s, err)) << c.name;
        EXPECT_EQ(err.line, c.line) << c.name << ": " << err.Text();
        EXPECT_NE(err.message.find(c.message), std::string::npos) << c.name << ": " << err.Text();
        EXPECT_EQ(err.file, "test.rc") << c.name;
    }
}

TEST(ResourceCompiler, HostileScriptsFailCleanly) {
    // Each minus sign wraps another expression, so a parser that calls itself for each one without
    // a limit would run out of stack.
    std::string deepExpr = "STRINGTABLE\nBEGIN\n" + std::string(100000, '-') + "1 \"a\"\nEND\n";
    std::string deepMenu = "1 MENU\n";
    // None of the popups is closed: the script has to fail whether a depth limit or the end of the
    // text stops it first.
    for (int i = 0; i < 1000; ++i) deepMenu += "BEGIN POPUP \"x\"\n";
    // The zero byte is added as a char, since a string literal passed as a C string would end
    // there.
    std::string nul = std::string("STRINGTABLE\nBEGIN\n1 \"a\" ") + '\0' + "\nEND\n";
    // The largest signed 64-bit number plus one; in C++ such a signed overflow is undefined, so
    // the compiler has to catch it before adding.
    std::string overflow = "STRINGTABLE\nBEGIN\n(9223372036854775807 + 1) \"a\"\nEND\n";
    for (const std::string& script : {deepExpr, deepMenu, nul, overflow}) {
        rc::Script s;
        rc::Error err;
        EXPECT_FALSE(Compile(script, "", s, err));
        // Which fault is reported is left open here; there just has to be a message.
        EXPECT_FALSE(err.message.empty());
    }
}

TEST(ResourceCompiler, ToolExitCodes) {
    // The process id keeps test runs at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("rc_tool_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The unnamed stream closes at the end of the statement, so the tool finds the file complete.
    std::ofstream(dir / "bad.rc") << "STRINGTABLE\nBEGIN\n1 \"a\"\n1 \"b\"\nEND\n";
    std::ofstream(dir / "res.h") << "#define X 1\n";
    std::string tool = ZULAUF_RC_TOOL;
    std::string out = (dir / "out.cpp").string();
    // Arguments go script, header, output and, in the later calls, a dependency file. The error
    // text is sent to a file so that it can be read back.
    std::string bad = tool + " " + (dir / "bad.rc").string() + " " + (dir / "res.h").string() + " " + out +
                      " 2>" + (dir / "err.txt").string();
    EXPECT_NE(std::system(bad.c_str()), 0);
    EXPECT_NE(Read((dir / "err.txt").string()).find("bad.rc:4: error: duplicate string id 1"),
              std::string::npos);
    // Has to come before the successful run, which creates this very file.
    EXPECT_FALSE(std::filesystem::exists(out));
    std::string good =
        tool + " " RC_TEST_DATA "/golden.rc " RC_TEST_DATA "/golden.h " + out + " " + out + ".d";
    EXPECT_EQ(std::system(good.c_str()), 0);
    // The same text that GoldenOutput gets for the bare name "golden.rc", so the output must not
    // depend on the folder the script is given with.
    EXPECT_EQ(Read(out), Read(RC_TEST_DATA "/golden.cpp.txt"));
    // The picture is named only inside the script, so the dependency file has to come from parsing
    // it, not from the command line.
    EXPECT_NE(Read(out + ".d").find("tiny.png"), std::string::npos);

    // A second script with ids from a header of its own beside the first one, as a table of
    // another name.
    std::ofstream(dir / "extra.h") << "#define IDS_EXTRA 7\n";
    // X comes from res.h and IDS_EXTRA from extra.h, so the script compiles only if the names of
    // both headers are known.
    std::ofstream(dir / "extra.rc") << "STRINGTABLE\nBEGIN\nX \"x\"\nIDS_EXTRA \"Zusatz\"\nEND\n";
    std::string extra = tool + " " + (dir / "extra.rc").string() + " " + (dir / "res.h").string() + " " +
                        out + " " + out + ".d --header " + (dir / "extra.h").string() +
                        " --table ExtraResources";
    EXPECT_EQ(std::system(extra.c_str()), 0);
    EXPECT_NE(Read(out).find("const ResourceTable& ExtraResources()"), std::string::npos);
    // The id is written as its number, 7, not under its name.
    EXPECT_NE(Read(out).find("{7, \"Zusatz\"}"), std::string::npos);
    EXPECT_NE(Read(out + ".d").find("extra.h"), std::string::npos);
    // --table is the last word and lacks its value, which must be an error and not a fallback to a
    // default name.
    std::string missing = tool + " " + (dir / "extra.rc").string() + " " + (dir / "res.h").string() + " " +
                          out + " --table 2>/dev/null";
    EXPECT_NE(std::system(missing.c_str()), 0);
    // Reached after failed checks too, since this test uses only EXPECT, which carries on.
    std::filesystem::remove_all(dir);
}

} // namespace
