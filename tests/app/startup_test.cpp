/*
 * Runs the program's start inside the test process, in a temporary folder, and checks which page,
 * prompts, message boxes and stored settings come out of it. A test first puts settings or files
 * in place, then RunStart builds an application, starts it, notes the state of its main window,
 * closes it and reads back the stored page. Password prompt, message boxes and take-over hint are
 * answered through hooks. These hooks, the main store and the company cache belong to the whole
 * process, so each test has to leave them reset. The main store's file is released before a test
 * replaces it on disk.
 */
#include "app/kennwortabfragedlg.h"
#include "app/mainframe.h"
#include "app/startpassword.h"
#include "app/uebernahmedlg.h"
#include "app/zulaufapp.h"
#include "core/programfolders.h"
#include "core/registryvalues.h"
#include "store/firma.h"
#include "store/firmencache.h"
#include "store/stammdaten.h"
#include "store/varbase.h"
#include "tests/common/tempdir.h"
#include "tests/store/storetest.h"
#include "ui/newdialog.h"
#include "ui/uniboxdlg.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The entries the scripted prompt types, one per try; running out of entries is Cancel.
std::vector<std::string> g_entries;
// Counts calls of the prompt, not entries: one call works through the whole list.
int g_prompts = 0;
bool g_promptHadMainWindow = false;

// Checks the entries as the password dialog does (its own tests drive the dialog itself): the
// right one ends the prompt with IDOK, the fifth wrong one with IDCANCEL.
int ScriptedPrompt() {
    // A right entry is looked for before the failure is counted, so four wrong ones and then
    // "geheim" still give IDOK. After five wrong ones the function returns without looking at a
    // sixth.
    ++g_prompts;
    g_promptHadMainWindow = AfxGetMainWnd() != nullptr;
    int failed = 0;
    for (const std::string& entry : g_entries) {
        if (CStammdaten().CheckAccessPassword(entry.c_str())) return IDOK;
        if (++failed >= kMaxPasswordTries) return IDCANCEL;
    }
    return IDCANCEL;
}

class StartFolder : public ::testing::Test {
protected:
    // The variables are set and the folder is changed before anything is opened. Closing the main
    // store and clearing the cache drops what an earlier test left in them, so that the next
    // access begins in this folder.
    void SetUp() override {
        std::filesystem::create_directories(m_dir / "daten");
        m_registry = m_dir / "registry.ini";
        setenv("ZULAUF_REGISTRY_FILE", m_registry.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", m_dir.path().c_str(), 1);
        ASSERT_EQ(0, ::chdir(m_dir.path().c_str()));
        ResetProgramFoldersForTest();
        GetMainStore().Close();
        CFirmenCache::Clear();
        StartPasswordPromptHook() = ScriptedPrompt;
        g_prompts = 0;
    }
    // The store is closed while its folder still exists, since m_dir is destroyed after this.
    void TearDown() override {
        StartPasswordPromptHook() = nullptr;
        GetMainStore().Close();
    }
    TempDir m_dir;
    std::string m_registry;
};

// The defaults are what a refused start reports, as there is no main window to ask then. Page 0 is
// also a real page, so a test has to look at `started` to tell the two apart.
struct StartResult {
    BOOL started = FALSE;
    UINT page = 0;
    std::vector<UINT> history;
    bool maximised = false;
    CString stored;
};

StartResult RunStart() {
    StartResult r;
    // A new application for each run, so a test can start the program several times over the same
    // folder.
    CzulaufApp app;
    app.m_lpCmdLine = const_cast<char*>("");
    r.started = app.InitInstance();
    // The cast gives null for a missing main window too, so a start that was refused skips this
    // block.
    if (auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd)) {
        r.page = frame->GetCurrentPage();
        // Page, history and window state are copied before DestroyWindow, after which the frame
        // must not be used any more.
        for (INT_PTR i = 0; i < frame->GetHistory().GetSize(); ++i)
            r.history.push_back(frame->GetHistory()[i]);
        r.maximised = frame->IsZoomed() != FALSE;
        frame->DestroyWindow();
    }
    app.ExitInstance();
    QCoreApplication::processEvents();
    // Read after the window and the application have ended, so it includes what closing wrote. "-"
    // means that no value is stored.
    r.stored = CStammdaten().GetGlobal("ChildID", "-");
    return r;
}

TEST_F(StartFolder, ChildIdPicksTheFirstPageAndCloseStoresTheNextOne) {
    // An unknown number or an empty value opens page 1. Pages 3, 5, 7 and 14 are opened once and
    // page 1 is stored for the next start, while 8 and 0 stay stored as they are.
    struct Case {
        const char* childId;
        UINT page;
        const char* stored;
    } cases[] = {
        {"99", 1, "1"}, {"", 1, "1"},    {"3", 3, "1"}, {"5", 5, "1"},
        {"7", 7, "1"},  {"14", 14, "1"}, {"8", 8, "8"}, {"0", 0, "0"},
    };
    for (const Case& c : cases) {
        CStammdaten().SetGlobal("ChildID", c.childId);
        StartResult r = RunStart();
        EXPECT_TRUE(r.started) << c.childId;
        EXPECT_TRUE(r.maximised) << c.childId;
        EXPECT_EQ(r.page, c.page) << c.childId;
        // Back leads to the options page; starting on it leaves nothing to go back to.
        EXPECT_EQ(r.history.empty(), c.page == 0) << c.childId;
        // front() must not be called on an empty history, which is the right result for page 0.
        if (!r.history.empty()) {
            EXPECT_EQ(r.history.front(), 0u) << c.childId;
        }
        EXPECT_EQ(r.stored, c.stored) << c.childId;
        EXPECT_EQ(g_prompts, 0);
    }
}

TEST_F(StartFolder, StartPasswordIsAskedBeforeTheMainWindowAndRefusalWritesNothing) {
    struct Case {
        std::vector<std::string> entries;
        BOOL started;
    } cases[] = {
        {{"Geheim"}, TRUE},
        {{"GEHEIM"}, TRUE}, // letter case does not matter
        {{"a", "b", "c", "d", "geheim"}, TRUE},
        {{"a", "b", "c", "d", "e", "geheim"}, FALSE}, // the fifth wrong entry ends the prompt
        {{}, FALSE},                                  // cancelled
    };
    for (const Case& c : cases) {
        CStammdaten settings;
        ASSERT_TRUE(settings.SetAccessPassword("geheim"));
        // Page 8 is one that closing stores again, and it differs from the usual page 1. A stored
        // "1" would therefore show that the setting had been changed on the way.
        settings.SetGlobal("ChildID", "8");
        g_entries = c.entries;
        g_prompts = 0;
        StartResult r = RunStart();
        EXPECT_EQ(g_prompts, 1);
        // The prompt noted this when it ran, so it shows that the password was asked for before
        // there was a main window.
        EXPECT_FALSE(g_promptHadMainWindow);
        EXPECT_EQ(r.started, c.started) << c.entries.size();
        // The 0 of a refused start is the default of StartResult and not a page that was shown.
        EXPECT_EQ(r.page, c.started ? 8u : 0u);
        EXPECT_EQ(r.stored, "8"); // a refused start leaves "ChildID" as it was
    }
}

// The font value is ten times the setting, so "9" gives 90. The row padding is 7 at size 9 and 9
// at sizes 10 and 11, and an empty setting acts like "10". Neighbouring cases differ in the font
// value, so one left over from the run before would be noticed.
TEST_F(StartFolder, ListFontSizeSetsTheListMetrics) {
    struct Case {
        const char* size;
        int font;
        int padding;
    } cases[] = {{"9", 90, 7}, {"10", 100, 9}, {"11", 110, 9}, {"", 100, 9}};
    for (const Case& c : cases) {
        CStammdaten().SetLocal("ListFontSize", c.size);
        ASSERT_TRUE(RunStart().started);
        EXPECT_EQ(g_listFontSize, c.font) << c.size;
        EXPECT_EQ(g_listRowPadding, c.padding) << c.size;
    }
}

// The texts of the message boxes shown while it lives; each box is answered with OK.
class BoxRecorder {
public:
    // The hook keeps a pointer to this object, so the recorder must stay where it was made. There
    // is one hook for the process, hence one recorder at a time. The box is ended by a timer from
    // its own event loop, after the setting up is done.
    BoxRecorder() {
        CUniBoxDlg::InitHook() = [this](CUniBoxDlg* box) {
            texts.push_back(box->m_text.str());
            QTimer::singleShot(0, [box] { box->EndDialog(IDOK); });
        };
    }
    ~BoxRecorder() { CUniBoxDlg::InitHook() = nullptr; }
    std::vector<std::string> texts;
};

unsigned ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    // The mask drops the file type and keeps the permission bits: 040700 becomes 0700. A path that
    // cannot be read gives 0, so a missing folder fails the comparison with 0700 as well.
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(StartFolder, AFreshFolderGetsItsPrivateFoldersAndStartsWithoutABox) {
    // SetUp made this folder, so it has to go for the start to find an empty place.
    std::filesystem::remove_all(m_dir / "daten");
    // With this mask a folder made with the usual 0777 would end up as 0755. A result of 0700 thus
    // comes from the program and not from the environment of the test run.
    mode_t old = ::umask(022);
    BoxRecorder boxes;
    StartResult r = RunStart();
    ::umask(old);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.page, 1u);
    // front() is evaluated just when the check fails, and then there is a text to show.
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    for (const char* folder : {"daten", "pdf", "tmp", "backup"})
        EXPECT_EQ(ModeOf(m_dir / folder), 0700u) << folder;
    EXPECT_TRUE(std::filesystem::exists(m_dir / "daten/zulauf3.vdt"));
    EXPECT_EQ(r.stored, "1") << "the setting was kept";
}

TEST_F(StartFolder, AFolderThatCannotBeMadeIsShownInTheBox) {
    std::filesystem::remove_all(m_dir / "daten");
    std::filesystem::remove_all(m_dir / "pdf");
    { std::ofstream blocker(m_dir / "pdf"); } // a file where the folder belongs
    BoxRecorder boxes;
    // The folder that cannot be made is reported, but it does not stop the start.
    EXPECT_TRUE(RunStart().started);
    ASSERT_FALSE(boxes.texts.empty());
    EXPECT_NE(boxes.texts[0].find("Dateifehler"), std::string::npos) << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find(m_dir / "pdf"), std::string::npos) << boxes.texts[0];
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "daten")) << "the other folders are made";
}

TEST_F(StartFolder, AStoreThatCanOnlyBeReadOpensWithANotice) {
    {
        // The inner block ends the life of this store before the program opens the same file.
        CVarBase store((m_dir / "daten/zulauf3.vdt").c_str());
        CFirma firma;
        firma.m_name = "Nur Lesen GmbH";
        firma.m_nummer = 1;
        ASSERT_TRUE(store.Insert(firma, TRUE));
    }
    GetMainStore().ReleaseFile();
    // The refusal comes from the store's own system layer and not from file permissions, so it
    // also works for a user whom permissions do not hold back, such as root.
    SetStoreOs(&StoreOsRefusingWrites(ERROR_WRITE_PROTECT));
    BoxRecorder boxes;
    StartResult r = RunStart();
    // Looked up while the store is still open and kept in a variable. The normal system layer is
    // back before the first check, so an ASSERT that leaves the test early cannot pass the
    // refusing one on to later tests.
    bool companyShown = CFirmenCache::FindIdByName("Nur Lesen GmbH") != 0;
    GetMainStore().Close();
    GetMainStore().ReleaseFile();
    SetStoreOs(nullptr);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(companyShown) << "the stored companies are read";
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("nur lesbar"), std::string::npos) << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find("daten/zulauf3.vdt"), std::string::npos) << boxes.texts[0];
}

// A book a crash left zeroed over its length, or one with noise where its header belongs, is
// refused as damaged: the start says so once, then the way back from the newest backup in the
// backup folder (or that there is none there), and leaves the file as it is.
TEST_F(StartFolder, ADamagedStoreIsToldWithTheWayBackFromABackup) {
    std::string noise(8192, '\0');
    // The pattern runs 7, 138, 13 and so on, each value cut to one byte. As 131 is odd, all 256
    // byte values come up before it repeats, and the result is the same in each run.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = char(i * 131 + 7);
    std::filesystem::create_directories(m_dir / "backup");
    for (const std::string& bytes : {std::string(size_t(1) << 20, '\0'), noise}) {
        // The archives pile up within one kind of damage: first there is none, then
        // "AutoBackup.zip", then both. In the third round "eigene.zip" is dated 60 seconds later,
        // so it must be the one named.
        for (const char* archive : {"", "AutoBackup.zip", "eigene.zip"}) {
            if (*archive) {
                // The unnamed stream is closed at the end of this statement, before the time is
                // set. A write on closing after that would replace the time again.
                std::ofstream(m_dir / (std::string("backup/") + archive)) << "PK";
                // The later archive is the newer one.
                std::filesystem::last_write_time(m_dir / (std::string("backup/") + archive),
                                                 std::filesystem::file_time_type::clock::now() +
                                                     std::chrono::seconds(*archive == 'e' ? 60 : 0));
            }
            // The main store has to let go of the file before its bytes are replaced, or the start
            // could go on with what it had open.
            GetMainStore().ReleaseFile();
            std::ofstream(m_dir / "daten/zulauf3.vdt", std::ios::binary | std::ios::trunc) << bytes;
            BoxRecorder boxes;
            EXPECT_TRUE(RunStart().started);
            GetMainStore().ReleaseFile();
            std::ifstream in(m_dir / "daten/zulauf3.vdt", std::ios::binary);
            // Compared as a plain truth value, so a failure does not print up to a megabyte of
            // bytes.
            EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == bytes)
                << "the file was written";
            ASSERT_EQ(boxes.texts.size(), 2u) << archive;
            EXPECT_NE(boxes.texts[0].find("Dateifehler"), std::string::npos) << boxes.texts[0];
            EXPECT_NE(boxes.texts[1].find("Datendatei besch"), std::string::npos) << boxes.texts[1];
            EXPECT_NE(boxes.texts[1].find("Wiederherstellen"), std::string::npos) << boxes.texts[1];
            // Without an archive the box has to say that there is no backup, otherwise it has to
            // name the newest one with its path.
            const std::string named =
                *archive ? m_dir / (std::string("backup/") + archive) : std::string("liegt keine Sicherung");
            EXPECT_NE(boxes.texts[1].find(named), std::string::npos) << boxes.texts[1];
        }
        for (const char* archive : {"AutoBackup.zip", "eigene.zip"})
            std::filesystem::remove(m_dir / (std::string("backup/") + archive));
    }
}

// The take-over hint at the start: on a fresh folder (the store made by this start holds its
// header alone) with the previous version's program in the folder the settings name, and only
// then. The answer and the check box act as the user chose.
TEST_F(StartFolder, TheTakeOverHintComesOnAFreshFolderWithThePreviousVersionOnly) {
    struct Case {
        const char* name;
        bool previousProgram; // "zulauf.exe" in the folder the settings name
        bool storedRecord;    // the store holds a company
        const char* uebernahme2;
        bool yes, dontShowAgain; // the answer
        bool hint;
        UINT page;
        const char* stored; // "Uebernahme2" afterwards
    } cases[] = {
        {"fresh folder, answered Nein", true, false, "", false, false, true, 1, ""},
        {"fresh folder, JA", true, false, "", true, false, true, 0, ""},
        {"fresh folder, not again", true, false, "", false, true, true, 1, "1"},
        {"a stored record", true, true, "", false, false, false, 1, ""},
        {"switched off", true, false, "1", false, false, false, 1, "1"},
        {"no previous program", false, false, "", false, false, false, 1, ""},
    };
    // The function put in below captures nothing, so the answer and the counter are static. They
    // are set again for each case.
    static int hints;
    static bool yes, dontShowAgain;
    CzulaufApp::s_takeOverHint = [](CWnd* parent, bool& notAgain) {
        ++hints;
        EXPECT_NE(parent, nullptr);
        notAgain = dontShowAgain;
        return yes;
    };
    const std::filesystem::path previous = m_dir / "alt/Zulaufsbuch";
    std::filesystem::create_directories(previous);
    ASSERT_TRUE(
        WriteRegistryValue("HKEY_CURRENT_USER/Software/Quandor/Rechnungszulaufsbuch/Rechnungszulaufsbuch",
                           "Path", previous.c_str()));
    for (const Case& c : cases) {
        // The store is released before its folder is removed. Each case then builds the folder
        // anew, so a record or setting from the case before cannot decide whether the hint comes.
        GetMainStore().ReleaseFile();
        std::filesystem::remove_all(m_dir / "daten");
        std::filesystem::remove(previous / "zulauf.exe");
        if (c.previousProgram) std::ofstream(previous / "zulauf.exe") << "MZ";
        std::filesystem::create_directories(m_dir / "daten");
        if (c.storedRecord) {
            CVarBase store((m_dir / "daten/zulauf3.vdt").c_str());
            CFirma firma;
            firma.m_name = "Muster GmbH";
            firma.m_nummer = 1;
            ASSERT_TRUE(store.Insert(firma, TRUE)) << c.name;
        }
        CStammdaten().SetGlobal("Uebernahme2", c.uebernahme2);
        hints = 0, yes = c.yes, dontShowAgain = c.dontShowAgain;
        StartResult r = RunStart();
        EXPECT_TRUE(r.started) << c.name;
        // The hint is expected at most once in a start. Declining opens page 1 and accepting opens
        // page 0, and ticking the box stores "1", which is the value that keeps the hint away in
        // the case "switched off".
        EXPECT_EQ(hints, c.hint ? 1 : 0) << c.name;
        EXPECT_EQ(r.page, c.page) << c.name;
        EXPECT_EQ(CStammdaten().GetGlobal("Uebernahme2", ""), c.stored) << c.name;
    }
    // The program's own function is put back, because the pointer is static and would otherwise
    // stay in force for later tests.
    CzulaufApp::s_takeOverHint = RunTakeOverHint;
}

TEST(StartSwitches, VersionSwitchIsFoundInAnyCaseAnywhere) {
    EXPECT_TRUE(CzulaufApp::HasVersionSwitch("/version"));
    // The switch may stand between others and in capitals, but the slash is required. A null
    // command line counts as one without the switch.
    EXPECT_TRUE(CzulaufApp::HasVersionSwitch("-x /VERSION -y"));
    EXPECT_FALSE(CzulaufApp::HasVersionSwitch("version"));
    EXPECT_FALSE(CzulaufApp::HasVersionSwitch(nullptr));
}

TEST_F(StartFolder, RestartRunsTheProgramsOwnPathInTheBaseFolder) {
    std::string workDir;
    std::vector<std::string> argv = CUniApp::RestartCommand(workDir);
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(argv.size(), 1u); // no parameters, no shell
    // Both sides have symbolic links resolved, so the restart names the real file of the running
    // program, here the test itself.
    EXPECT_EQ(argv[0], std::filesystem::canonical("/proc/self/exe").string());
    EXPECT_EQ(workDir, std::string(LPCTSTR(GetBaseFolder())));
}

} // namespace
