// Backup, restore and take-over of the data folder through their functions, in a base folder of
// the test's own: the round trip (also from an archive with the "Daten\..." names the Windows
// program writes), a table of hostile archives that are all refused with nothing written
// outside and the live data unchanged, a table of archives whose files are not what their names
// say (refused before anything is extracted or replaced), a restore killed after each of its
// renames and at random moments of its extraction (old or new data, whole, after the next
// start), failed moves undone, the automatic backup's names, the take-over with 0 and 3
// documents and with a failing copy, a restore refused while a second process holds the data
// folder, and the backup information shown escaped. The options page's restore command
// (answered by the test: the open dialog, "Wiederherstellen", every message box recorded) against
// the program's own backups damaged or forged afterwards (a table: record files with blocks of
// noise, a torn record, ids used up, zeros behind a header that claims a million ids, an entry
// longer than it says), each refused with a message that names the file, the base folder as
// before and no automatic backup; and backups that must come back: one with a 70 MB store log of
// control bytes (and an older version's archive with the whole log), and one of a store that a
// power cut left with a torn record. The backup command over a table of names that are ordinary on
// Linux (each packed one back after the restore command and after a start that finished a cut
// restore; the others named as left out), and an archive with 16 logs of 64 MB of nothing (left
// out) beside logs that come back. Through the program's own start (its test build, see
// tests/testprogram): a table of lists of moves put into the data folder by hand, none followed
// and nothing outside the base folder touched, and a restore or take-over killed before and
// after its list is written, told once at the next start. FIFOs and device nodes planted under the
// names of the data folder's files, met by its work in a child process under a time limit and by
// the start of its test build: nothing waits, each refusal in words.
#include "app/backupcommands.h"
#include "app/backupzip.h"
#include "app/restorestage.h"
#include "app/programpresence.h"
#include "app/restoreinfodlg.h"
#include "app/restorenotice.h"
#include "app/uebernahmedlg.h"
#include "core/filehelpers.h"
#include "core/programfolders.h"
#include "core/unistammdaten.h"
#include "boxrecorder.h"
#include "datafolder.h"
#include "spawnprogram.h"
#include "frame/productinfo.h"
#include "intake/mymail.h"
#include "platform/sys/codepage.h"
#include "platform/sys/datafolderfiles.h"
#include "platform/zip/ziparchive.h"
#include "store/storefile.h"
#include "store/storeos.h"
#include "store/varbase.h"
#include "store/zulauf.h"
#include "store/zulaufgruppen.h"
#include "store/zahlarten.h"
#include "store/firma.h"
#include "documents/pdfregel.h"
#include "entry/gruppenui.h"
#include "tests/store/fakeservices.h"
#include "tests/common/saveanswer.h"
#include "tests/common/nonfileentries.h"
#include "tests/core/recordingmessagebox.h"
#include "tests/common/tempdir.h"
#include "tests/store/countedreads.h"

#include "platform/mfc/cwinapp.h"

#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <random>
#include <set>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Whether a file is a store's journal (which is not backed up).
bool IsJournal(const std::string& name) {
    const std::string ending = "-journal";
    return name.size() > ending.size() &&
           name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
}

// Every regular file below the folder with its bytes (the staging folders must be gone).
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = Read(e.path());
    return files;
}

// The archive's local and central records of `entry` claim `size` bytes (a size the entry does
// not hold; both alike, as a reader that compares them wants).
void ClaimSize(std::string& bytes, const std::string& entry, uint32_t size) {
    struct Record {
        const char* mark;
        size_t sizeAt, nameLengthAt, nameAt;
    };
    for (const Record& r : {Record{"PK\x03\x04", 22, 26, 30}, Record{"PK\x01\x02", 24, 28, 46}}) {
        size_t at = bytes.find(r.mark, 0, 4);
        for (; at != std::string::npos; at = bytes.find(r.mark, at + 4, 4)) {
            size_t nameLength = uint8_t(bytes[at + r.nameLengthAt]) | uint8_t(bytes[at + r.nameLengthAt + 1])
                                                                          << 8;
            if (bytes.compare(at + r.nameAt, nameLength, entry) == 0) break;
        }
        ASSERT_NE(at, std::string::npos) << entry << " not in the archive";
        for (int i = 0; i < 4; ++i) bytes[at + r.sizeAt + size_t(i)] = char(size >> (8 * i));
    }
}

// Makes the live data exactly `files` (relative names below the base folder).
void PutLive(const fs::path& base, const std::map<std::string, std::string>& files) {
    for (const char* folder : {"daten", "pdf"})
        for (auto& e : fs::directory_iterator(base / folder))
            if (e.path().extension() != ".lck") fs::remove_all(e.path());
    for (const auto& [name, bytes] : files) std::ofstream(base / name, std::ios::binary) << bytes;
}

// The rename of the restore's moves in a child process: the process ends by SIGKILL right after
// the rename numbered g_killAt (counted from 1), or the rename numbered g_failAt fails (and with
// g_failOn every rename after it).
int g_renames = 0, g_killAt = 0, g_failAt = 0;
bool g_failOn = false;
bool CountedRename(const platform::FolderHandle& fromFolder, const std::string& from,
                   const platform::FolderHandle& toFolder, const std::string& to) {
    ++g_renames;
    if (g_renames == g_failAt || (g_failOn && g_failAt > 0 && g_renames > g_failAt)) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    bool ok = fromFolder.Rename(from, toFolder, to);
    if (g_renames == g_killAt) ::raise(SIGKILL);
    return ok;
}
// The other operations left null stay the real ones.
const RestoreStage::FileOperations kCountedRename{CountedRename, nullptr, nullptr, nullptr, nullptr};

class DataSafety : public ::testing::Test {
protected:
    void SetUp() override {
        buildFolder = fs::current_path();
        base = fs::path(dir.path()) / "base";
        ASSERT_TRUE(MakeInvoiceDataFolder(base.string(), 40, 5));
        ASSERT_EQ(0, ::chdir(base.c_str()));
        ResetProgramFoldersForTest();
        GetMainStore().SetPath(GetDataFilePath("zulauf3.vdt"));
        GetProductInfo().version = 306;
        GetProductInfo().programId = 26;
        std::ofstream(base / "daten/data.ini") << "[GLOBAL]\nChildID=2\n";
        std::ofstream(base / "daten/regruppen.txt") << "Waren\n";
        for (int i = 0; i < 3; ++i)
            std::ofstream(base / "pdf" / ("doc" + std::to_string(i) + ".pdf")) << "%PDF " << i;
    }
    void TearDown() override {
        RestoreStage::SetFileOperations(nullptr);
        g_renames = g_killAt = g_failAt = 0;
        g_failOn = false;
        GetMainStore().ReleaseFile();
        fs::current_path(buildFolder);
        ResetProgramFoldersForTest();
    }
    // The live data the tests compare (the backup folder, backupinfo.txt, the store's log, which
    // says what a start did, and the stores' journals, whose session every copy that reads a store
    // joins, a backup too, aside).
    std::map<std::string, std::string> Live() {
        auto all = Snapshot(base);
        for (auto it = all.begin(); it != all.end();)
            it = (it->first.rfind("backup/", 0) == 0 || it->first == kBackupInfoName ||
                  it->first == "daten/zulauf3.vdt-log.txt" || it->first.find(".lck") != std::string::npos ||
                  IsJournal(it->first))
                     ? all.erase(it)
                     : std::next(it);
        return all;
    }
    std::string Backup(const std::string& name) {
        CMyStringArray files;
        CollectBackupFiles(files);
        BackupOutcome outcome;
        std::string path = (fs::path(dir.path()) / name).string();
        EXPECT_TRUE(CreateBackupZip(files, path.c_str(), false, nullptr, &outcome))
            << outcome.error.GetString();
        EXPECT_TRUE(outcome.leftOut.empty());
        return path;
    }

    // The backup taken now ("new"), then every file changed, one document removed and one added
    // ("old"); returns the archive. `newData` is what a whole restore of it leaves.
    std::string NewAndOldData(std::map<std::string, std::string>& oldData,
                              std::map<std::string, std::string>& newData) {
        auto backedUp = Live();
        std::string archive = Backup("neu.zip");
        std::ofstream(base / "daten/data.ini") << "[GLOBAL]\nChildID=9\n";
        std::ofstream(base / "daten/regruppen.txt") << "Dienstleistungen\n";
        std::ofstream(base / "daten/zulauf3.vdt", std::ios::app) << std::string(256, '\0');
        fs::remove(base / "pdf/doc1.pdf");
        std::ofstream(base / "pdf/doc9.pdf") << "%PDF neu";
        oldData = Live();
        newData = oldData;
        for (const auto& [name, bytes] : backedUp) newData[name] = bytes;
        return archive;
    }
    // Starts a restore in a child process whose renames go through CountedRename; it writes a
    // byte to `ready` as it starts.
    pid_t StartRestoreChild(const std::string& archive, int ready = -1) {
        pid_t child = ::fork();
        if (child == 0) {
            RestoreStage::SetFileOperations(&kCountedRename);
            if (ready >= 0) (void)!::write(ready, "r", 1);
            CString error;
            ::_exit(RestoreBackupZip(archive.c_str(), nullptr, &error) ? 0 : 1);
        }
        return child;
    }
    // The test build of the program (its hooks asked for by `env`) started on the base folder,
    // with its first paint reported.
    Child StartProgram(std::vector<std::string> env) {
        const std::string run = (fs::path(dir.path()) / "run").string();
        fs::create_directories(run);
        fs::permissions(run, fs::perms::owner_all);
        for (std::string entry : {std::string("QT_QPA_PLATFORM=offscreen"), "XDG_RUNTIME_DIR=" + run,
                                  "ZULAUF_REGISTRY_FILE=" + (fs::path(dir.path()) / "registry.ini").string(),
                                  std::string("ZULAUF_FIRST_PAINT_REPORT=1")})
            env.push_back(entry);
        Child program = Start({TestProgramPath()}, base.string(), env);
        EXPECT_GT(program.pid, 0);
        return program;
    }
    static int Wait(pid_t child) {
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    TempDir dir;
    fs::path buildFolder, base;
};

void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Every entry below the folder: a file with its bytes, a folder as "<folder>".
std::map<std::string, std::string> Everything(const fs::path& folder) {
    std::map<std::string, std::string> all;
    for (auto& e : fs::recursive_directory_iterator(folder))
        all[fs::relative(e.path(), folder).string()] = e.is_directory() ? "<folder>" : Read(e.path());
    return all;
}

// The entries of an archive in their order, with their bytes.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& archive) {
    platform::ZipReader reader;
    EXPECT_TRUE(reader.Open(archive));
    std::vector<std::pair<std::string, std::string>> entries;
    for (const platform::ZipEntryInfo& e : reader.Entries()) {
        std::string bytes;
        EXPECT_TRUE(reader.ReadEntry(e.index, size_t(1) << 30, &bytes)) << e.name;
        entries.emplace_back(e.name, bytes);
    }
    return entries;
}

std::string Noise(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = char(rng());
    return bytes;
}

std::string Le32(uint32_t v) {
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// A block of the store: the first block of its last record with `index` 0, from the end.
size_t LastRecordStart(const std::string& store) {
    size_t at = store.size();
    do at -= 256;
    while (store[at + 1] != 0);
    return at;
}

// The options page's restore command over a data folder that holds a mail store and a store log.
class RestoreCommand : public DataSafety {
protected:
    void SetUp() override {
        DataSafety::SetUp();
        {
            CVarBase mails(GetDataFilePath("mails.vdt"));
            CMyMail mail;
            mail.m_subject = "Rechnung 4711";
            mail.m_from = "lieferant@example.org";
            ASSERT_TRUE(mails.Insert(mail, TRUE));
        }
        fs::remove(base / "daten/mails.vdt-journal");
        fs::remove(base / "daten/zulauf3.vdt-journal");
        Write(base / "daten/zulauf3.vdt-log.txt", "OPEN - FILE LONGER THAN ITS BLOCK COUNT\r\n");
        if (!AfxGetApp()) new CWinApp("test_app");
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Eltern", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                    0, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(HoldProgramPresence());
    }
    void TearDown() override {
        LetOtherCopiesIn();
        ReleaseProgramPresence();
        parent.DestroyWindow();
        GetMailStore().ReleaseFile();
        DataSafety::TearDown();
    }
    // The archive again with the entries changed (valid checksums: a file damaged before it was
    // packed) and `added` after them.
    std::string Repacked(const std::string& archive, const std::map<std::string, std::string>& changed,
                         const std::string& name, const std::vector<platform::ZipSourceFile>& added = {}) {
        fs::path folder = fs::path(dir.path()) / ("src-" + name);
        fs::create_directories(folder);
        std::vector<platform::ZipSourceFile> sources;
        for (auto& [entry, bytes] : Entries(archive)) {
            fs::path file = folder / std::to_string(sources.size());
            auto it = changed.find(entry);
            Write(file, it == changed.end() ? bytes : it->second);
            sources.push_back({entry, file.string()});
        }
        sources.insert(sources.end(), added.begin(), added.end());
        std::string path = (fs::path(dir.path()) / name).string();
        EXPECT_EQ(platform::WriteZipArchive(path, sources, 1, {}).status, platform::ZipStatus::Ok);
        fs::remove_all(folder);
        return path;
    }
    // The backup command writing `archive`; the texts of its message boxes.
    bool RunBackup(const std::string& archive, std::vector<std::string>& texts) {
        SaveAnswer save(archive);
        BoxRecorder boxes;
        bool written = RunBackupCommand(&parent);
        texts = boxes.texts;
        return written;
    }
    // The command for the archive, the user answering "Wiederherstellen" and OK; the texts of its
    // message boxes.
    bool RunRestore(const std::string& archive, std::vector<std::string>& texts) {
        SaveAnswer open(archive);
        QTimer confirm;
        QObject::connect(&confirm, &QTimer::timeout, [] {
            if (HWND info = ::FindWindow(nullptr, "Wiederherstellen"))
                ::PostMessage(info, WM_COMMAND, IDOK, 0);
        });
        confirm.start(20);
        BoxRecorder boxes;
        bool restored = RunRestoreCommand(&parent);
        confirm.stop();
        texts = boxes.texts;
        LetOtherCopiesIn();
        GetMainStore().ReleaseFile();
        GetMailStore().ReleaseFile();
        return restored;
    }

    CWnd parent;
};

} // namespace

TEST_F(DataSafety, BackupThenRestoreBringsBackEveryFile) {
    auto before = Live();
    std::string archive = Backup("sicherung.zip");
    CUniValueMap info;
    ASSERT_TRUE(ReadBackupInfo(archive.c_str(), info));
    EXPECT_TRUE(IsOwnBackup(info));
    EXPECT_EQ(std::string(info.GetString("localpath", "").GetString()), GetBaseFolder().GetString());
    std::set<std::string> names;
    platform::ZipReader reader;
    ASSERT_TRUE(reader.Open(archive));
    for (auto& e : reader.Entries()) names.insert(e.name);
    EXPECT_EQ(names,
              (std::set<std::string>{"backupinfo.txt", "daten/zulauf3.vdt", "daten/data.ini",
                                     "daten/regruppen.txt", "pdf/doc0.pdf", "pdf/doc1.pdf", "pdf/doc2.pdf"}));

    // Change everything, then restore.
    std::ofstream(base / "daten/data.ini") << "[GLOBAL]\nChildID=9\n";
    fs::remove(base / "pdf/doc1.pdf");
    std::ofstream(base / "daten/zulauf3.vdt", std::ios::app) << std::string(256, '\0');
    CString error;
    ASSERT_TRUE(RestoreBackupZip(archive.c_str(), nullptr, &error)) << error.GetString();
    EXPECT_EQ(Live(), before);
    for (auto& e : fs::directory_iterator(base))
        EXPECT_EQ(e.path().filename().string().find(".restore-"), std::string::npos);
}

TEST_F(DataSafety, ArchiveOfTheWindowsProgramWithBackslashNames) {
    auto before = Live();
    std::vector<platform::ZipSourceFile> files{{"backupinfo.txt", (base / "daten/regruppen.txt").string()},
                                               {"Daten\\zulauf3.vdt", (base / "daten/zulauf3.vdt").string()},
                                               {"Daten\\data.ini", (base / "daten/data.ini").string()},
                                               {"Pdf\\doc0.pdf", (base / "pdf/doc0.pdf").string()},
                                               {"PDF\\Neu.PDF", (base / "pdf/doc2.pdf").string()}};
    std::string archive = (fs::path(dir.path()) / "win.zip").string();
    ASSERT_EQ(platform::WriteZipArchive(archive, files, 6, {}).status, platform::ZipStatus::Ok);
    std::ofstream(base / "daten/data.ini") << "geändert";
    CString error;
    ASSERT_TRUE(RestoreBackupZip(archive.c_str(), nullptr, &error)) << error.GetString();
    before["pdf/Neu.PDF"] = before["pdf/doc2.pdf"];
    EXPECT_EQ(Live(), before);
}

TEST_F(DataSafety, HostileArchivesAreRefusedAndChangeNothing) {
    const fs::path payload = fs::path(dir.path()) / "payload.txt";
    std::ofstream(payload) << "boese";
    struct Case {
        const char* what;
        std::vector<std::string> entries; // besides a valid "daten/data.ini"
    } cases[] = {
        {"parent folder", {"../boese.txt"}},
        {"parent inside", {"daten/../../boese.txt"}},
        {"absolute", {"/tmp/boese.txt"}},
        {"drive letter", {"C:/boese.txt"}},
        {"drive letter backslash", {"C:\\daten\\data.ini"}},
        {"deeper folder", {"daten/sub/data.ini"}},
        {"foreign folder", {"bin/zulauf3"}},
        {"foreign name at top", {"autostart.desktop"}},
        {"foreign extension", {"pdf/rechnung.exe"}},
        {"empty component", {"daten//data.txt"}},
        {"twice the same file", {"Daten\\data.ini"}},
    };
    auto before = Live();
    for (const Case& c : cases) {
        std::vector<platform::ZipSourceFile> files{{"daten/data.ini", payload.string()}};
        for (const std::string& e : c.entries) files.push_back({e, payload.string()});
        std::string archive = (fs::path(dir.path()) / "hostile.zip").string();
        ASSERT_EQ(platform::WriteZipArchive(archive, files, 1, {}).status, platform::ZipStatus::Ok) << c.what;
        CString error;
        EXPECT_FALSE(RestoreBackupZip(archive.c_str(), nullptr, &error)) << c.what;
        EXPECT_FALSE(error.IsEmpty()) << c.what;
        EXPECT_EQ(Live(), before) << c.what;
        EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "boese.txt")) << c.what;
        EXPECT_FALSE(fs::exists("/tmp/boese.txt")) << c.what;
    }

    // A link entry (as "zip -y" stores one) and an entry whose stated size is far beyond the disk.
    fs::create_directories(fs::path(dir.path()) / "src/daten");
    fs::create_symlink("/etc/passwd", fs::path(dir.path()) / "src/daten/data.ini");
    ASSERT_EQ(std::system(("cd '" + dir.path() + "/src' && zip -qry ../link.zip daten").c_str()), 0);
    std::string big = (fs::path(dir.path()) / "big.zip").string();
    std::vector<platform::ZipSourceFile> one{{"daten/data.ini", payload.string()}};
    ASSERT_EQ(platform::WriteZipArchive(big, one, 0, {}).status, platform::ZipStatus::Ok);
    std::string bytes = Read(big);
    // The sizes in the central directory: 0xFFFFFFFE, a zip64 marker away from a real size.
    size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    for (size_t at : {central + 24}) bytes.replace(at, 4, "\xFE\xFF\xFF\x7F", 4);
    std::ofstream(big, std::ios::binary) << bytes;
    for (const std::string& archive : {(fs::path(dir.path()) / "link.zip").string(), big}) {
        CString error;
        EXPECT_FALSE(RestoreBackupZip(archive.c_str(), nullptr, &error)) << archive;
        EXPECT_EQ(Live(), before) << archive;
    }
    EXPECT_EQ(fs::read_symlink(fs::path(dir.path()) / "src/daten/data.ini"), "/etc/passwd");
}

TEST_F(DataSafety, FilesThatAreNotWhatTheirNamesSayAreRefusedBeforeAnythingIsExtracted) {
    auto before = Live();
    std::string store = Read(base / "daten/zulauf3.vdt");
    std::string header = store.substr(0, 256);
    std::string zeros(1 << 20, '\0'), noise(256 * 1024, '\0');
    unsigned seed = 5;
    for (char& c : noise) c = char((seed = seed * 1103515245 + 12345) >> 16);
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("[GLOBAL]\r\nChildID=2\r\n")) utf16 += std::string{c, '\0'};
    const std::string notStore = "keine Datendatei", notText = "keine Textdatei",
                      tooLarge = "mehr als eine solche", damaged = "keinem vollst\xE4ndigen Datensatz";
    struct Case {
        const char* what;
        std::string entry, bytes;
        uint32_t claimed;    // 0: the entry's own size
        std::string refusal; // empty: restored
    } cases[] = {
        {"4 GB of zeros as the record file", "daten/zulauf3.vdt", zeros, 0xF0000000u, notStore},
        {"a store header before noise", "daten/zulauf3.vdt", header + noise, 0, damaged},
        {"a store header claiming 4 GB", "daten/zulauf3.vdt", header + zeros, 0xF0000000u, tooLarge},
        {"text as the mail store", "daten/mails.vdt", "[GLOBAL]\n", 0, notStore},
        {"binary settings", "daten/data.ini", "[GLOBAL]\n" + noise, 0, notText},
        {"a program as the groups", "daten/regruppen.txt",
         "\x7F"
         "ELF\x02\x01\x01" +
             noise,
         0, notText},
        {"settings claiming 4 GB", "daten/data.ini", "[GLOBAL]\n", 0xF0000000u, tooLarge},
        {"a document of 1,000 times its packed size", "pdf/leer.pdf", zeros + zeros, 0, tooLarge},
        {"backup information of a megabyte", "backupinfo.txt", std::string(1 << 20, 'x'), 0, tooLarge},
        {"settings in UTF-16 are text", "daten/data.ini", utf16, 0, ""},
        {"a whole store", "daten/zulauf3.vdt", store, 0, ""},
    };
    for (const Case& c : cases) {
        fs::path source = fs::path(dir.path()) / "eintrag";
        std::ofstream(source, std::ios::binary) << c.bytes;
        std::string archive = (fs::path(dir.path()) / "falsch.zip").string();
        ASSERT_EQ(platform::WriteZipArchive(archive, {{c.entry, source.string()}}, 9, {}).status,
                  platform::ZipStatus::Ok)
            << c.what;
        if (c.claimed) {
            std::string bytes = Read(archive);
            ClaimSize(bytes, c.entry, c.claimed);
            std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
        }
        CString error;
        bool restored = RestoreBackupZip(archive.c_str(), nullptr, &error);
        EXPECT_EQ(restored, c.refusal.empty()) << c.what << ": " << error.GetString();
        if (restored) {
            EXPECT_EQ(Read(base / c.entry), c.bytes) << c.what;
            PutLive(base, before);
            continue;
        }
        EXPECT_NE(std::string(error.GetString()).find(c.refusal), std::string::npos)
            << c.what << ": " << error.GetString();
        EXPECT_EQ(Live(), before) << c.what;
    }
}

TEST_F(DataSafety, ARestoreKilledAfterAnyRenameIsFinishedAtTheNextStart) {
    std::map<std::string, std::string> oldData, newData;
    std::string archive = NewAndOldData(oldData, newData);
    int killed = 0;
    for (int k = 1; k < 100; ++k) {
        PutLive(base, oldData);
        g_killAt = k;
        int status = Wait(StartRestoreChild(archive));
        g_killAt = 0;
        bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        ASSERT_TRUE(finished || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << k;
        if (!finished) {
            ++killed;
            EXPECT_NE(Live(), newData) << k << ": the kill came too late to test anything";
            EXPECT_TRUE(RestoreStage::AnyLeft(GetBaseFolder())) << k;
        }
        FinishInterruptedRestore(); // the next start
        EXPECT_EQ(Live(), newData) << "after the kill at rename " << k;
        EXPECT_FALSE(RestoreStage::AnyLeft(GetBaseFolder())) << k;
        if (finished) break;
    }
    // Each entry: the old file aside, the new one in place (the removed document has no old one);
    // each record file's new journal, which no old one stands in the way of.
    platform::ZipReader reader;
    ASSERT_TRUE(reader.Open(archive));
    int stores = 0;
    for (const platform::ZipEntryInfo& e : reader.Entries())
        stores += fs::path(e.name).extension() == ".vdt";
    EXPECT_EQ(killed, 2 * int(reader.Entries().size()) - 1 + stores);
}

TEST_F(DataSafety, TheProgramFinishesAnInterruptedRestoreAsItStarts) {
    std::map<std::string, std::string> oldData, newData;
    std::string archive = NewAndOldData(oldData, newData);
    g_killAt = 5;
    Wait(StartRestoreChild(archive));
    g_killAt = 0;
    ASSERT_TRUE(RestoreStage::AnyLeft(GetBaseFolder()));
    Child program = StartProgram({"ZULAUF_TEST_BOXES=1"});
    ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
    ::kill(program.pid, SIGKILL);
    program.WaitExit(20000);
    EXPECT_FALSE(RestoreStage::AnyLeft(GetBaseFolder()));
    // The program may have written its settings and its store since: the groups and the
    // documents are the new ones.
    for (const auto& [name, bytes] : newData) {
        if (name.rfind("pdf/", 0) == 0 || name == "daten/regruppen.txt") {
            EXPECT_EQ(Read(base / name), bytes) << name;
        }
    }
    for (const auto& [name, bytes] : Live()) EXPECT_EQ(name.find(".restore-old"), std::string::npos) << name;
}

TEST_F(DataSafety, ARestoreKilledDuringItsExtractionLeavesTheOldOrTheNewData) {
    std::string document(2 << 20, '\0');
    unsigned seed = 11;
    for (char& c : document) c = char((seed = seed * 1103515245 + 12345) >> 16); // stored, not packed
    for (int i = 0; i < 12; ++i)
        std::ofstream(base / "pdf" / ("gross" + std::to_string(i) + ".pdf")) << document;
    std::map<std::string, std::string> oldData, newData;
    std::string archive = NewAndOldData(oldData, newData);
    // How long a whole restore takes here: the kills fall anywhere in it.
    auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(Wait(StartRestoreChild(archive)), 0);
    auto whole =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    std::mt19937 random(std::random_device{}());
    std::map<std::string, int> outcomes;
    for (int round = 0; round < 12; ++round) {
        PutLive(base, oldData);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = StartRestoreChild(archive, ready[1]);
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        auto delay = std::uniform_int_distribution<long>(0, whole.count())(random);
        ::usleep(useconds_t(delay));
        ::kill(child, SIGKILL);
        Wait(child);
        FinishInterruptedRestore(); // the next start
        auto live = Live();
        EXPECT_TRUE(live == oldData || live == newData) << "killed after " << delay << " us";
        EXPECT_FALSE(RestoreStage::AnyLeft(GetBaseFolder()));
        ++outcomes[live == oldData ? "old" : "new"];
    }
    std::cout << "killed restores: " << outcomes["old"] << " left the old data, " << outcomes["new"]
              << " the new\n";
}

TEST_F(DataSafety, AFailedMoveIsUndoneOrLeftForTheNextStart) {
    std::map<std::string, std::string> oldData, newData;
    std::string archive = NewAndOldData(oldData, newData);
    // A rename aside and one into place for each entry, but the removed document's.
    platform::ZipReader reader;
    ASSERT_TRUE(reader.Open(archive));
    const int renames = 2 * int(reader.Entries().size()) - 1;
    RestoreStage::SetFileOperations(&kCountedRename);
    for (bool undoFails : {false, true}) {
        for (int k = 1; k <= renames; ++k) {
            PutLive(base, oldData);
            g_renames = 0;
            g_failAt = k;
            g_failOn = undoFails;
            CString error;
            RestoreStage stage;
            ASSERT_TRUE(RestoreBackupZipStaged(archive.c_str(), nullptr, stage, error)) << error.GetString();
            EXPECT_FALSE(MoveStagedFiles(stage, error)) << k;
            EXPECT_FALSE(error.IsEmpty()) << k;
            g_failAt = 0;
            g_failOn = false;
            // An undo that fails too leaves the moves to the next start, but only once a rename
            // was done: before that there is nothing to undo.
            EXPECT_EQ(stage.leftForNextStart, undoFails && k > 1) << k;
            EXPECT_EQ(RestoreStage::AnyLeft(GetBaseFolder()), stage.leftForNextStart) << k;
            if (!stage.leftForNextStart) {
                EXPECT_EQ(Live(), oldData) << "the failed rename " << k << " was not undone";
                continue;
            }
            FinishInterruptedRestore();
            EXPECT_EQ(Live(), newData) << k;
            EXPECT_FALSE(RestoreStage::AnyLeft(GetBaseFolder())) << k;
        }
    }
}

// A data folder copied from Windows spells a document otherwise than the archive: the restore
// replaces it (no second spelling stays beside it), and a failed move puts it back as it was.
TEST_F(DataSafety, ADocumentSpelledInAnotherCaseIsReplacedOrPutBack) {
    const auto backedUp = Live();
    const std::string archive = Backup("neu.zip");
    fs::rename(base / "pdf/doc0.pdf", base / "pdf/DOC0.PDF");
    std::ofstream(base / "pdf/DOC0.PDF") << "%PDF alt";
    const auto before = Live();
    RestoreStage::SetFileOperations(&kCountedRename);
    for (int failAt : {0, 2 * 7}) { // 7 entries, each replacing a file: the last rename fails
        PutLive(base, before);
        g_renames = 0;
        g_failAt = failAt;
        CString error;
        EXPECT_EQ(RestoreBackupZip(archive.c_str(), nullptr, &error), failAt == 0) << error.GetString();
        EXPECT_EQ(Live(), failAt == 0 ? backedUp : before) << failAt;
    }
}

TEST_F(DataSafety, TheInformationDecidesWhoseBackupItIs) {
    struct Case {
        const char* text;
        bool readable, own;
    } cases[] = {
        {"Zulaufsbuch 3 - Backup\r\nprgid=26\r\nversion=399\r\n", true, true},
        {"prgid=26\nversion=300\n", true, true},
        {"prgid=26\r\nversion=400\r\n", true, false},
        {"prgid=26\r\n", true, false},
        {"version=306\r\n", true, false},
        {"prgid=27\r\nversion=306\r\n", true, false},
        {"prgid=26=1\r\nversion=306\r\n", true, false},
        {nullptr, false, false},
    };
    for (const Case& c : cases) {
        std::vector<platform::ZipSourceFile> files{{"daten/data.ini", (base / "daten/data.ini").string()}};
        if (c.text) {
            std::ofstream(fs::path(dir.path()) / "info.txt") << c.text;
            files.push_back({"backupinfo.txt", (fs::path(dir.path()) / "info.txt").string()});
        }
        std::string archive = (fs::path(dir.path()) / "info.zip").string();
        ASSERT_EQ(platform::WriteZipArchive(archive, files, 1, {}).status, platform::ZipStatus::Ok);
        CUniValueMap info;
        EXPECT_EQ(ReadBackupInfo(archive.c_str(), info), c.readable) << (c.text ? c.text : "none");
        EXPECT_EQ(c.readable && IsOwnBackup(info), c.own) << (c.text ? c.text : "none");
    }
    EXPECT_FALSE(ReadBackupInfo((base / "daten/data.ini").c_str(), *new CUniValueMap));
}

TEST_F(DataSafety, TheBackupsInformationIsShownEscaped) {
    CUniValueMap info;
    info.SetString("station", "<b>PC</b>&");
    info.SetString("created", "<script>");
    CString text = RestoreInfoDlg::MakeInfoText(info);
    EXPECT_EQ(text.Find("<b>PC</b>&"), -1);
    EXPECT_EQ(text.Find("<script>"), -1);
}

TEST_F(DataSafety, AutomaticBackupsKeepTheEarlierOnes) {
    for (const char* expected : {"AutoBackup.zip", "AutoBackup2.zip", "AutoBackup3.zip"}) {
        CString path = CreateAutoBackup();
        EXPECT_EQ(fs::path(path.GetString()).filename().string(), expected);
        EXPECT_TRUE(fs::exists(path.GetString()));
    }
}

TEST_F(DataSafety, TakeOverWithoutAndWithDocumentsAndAFailingCopy) {
    for (int documents : {0, 3}) {
        fs::path old = fs::path(dir.path()) / ("alt" + std::to_string(documents));
        ASSERT_TRUE(MakeInvoiceDataFolder(old.string(), 7, 2));
        fs::rename(old / "daten/zulauf3.vdt", old / "daten/zulauf.vdt");
        std::ofstream(old / "zulauf.exe") << "MZ";
        std::ofstream(old / "daten/data.ini") << "[GLOBAL]\nalt=" << documents << "\n";
        if (documents == 0) fs::remove_all(old / "pdf");
        for (int i = 0; i < documents; ++i)
            std::ofstream(old / "pdf" / ("alt" + std::to_string(i) + ".pdf")) << i;
        // The journal of the book it replaces goes with that book.
        Write(base / "daten/zulauf3.vdt-journal", "entries of the replaced book");
        TakeOverResult result;
        ASSERT_TRUE(CopyPreviousVersion(old.string().c_str(), result, nullptr));
        EXPECT_EQ(result.leftOut.GetSize(), 0);
        CString error;
        ASSERT_TRUE(MoveStagedFiles(result.stage, error)) << error.GetString();
        EXPECT_EQ(Read(base / "daten/zulauf3.vdt"), Read(old / "daten/zulauf.vdt"));
        EXPECT_EQ(Read(base / "daten/zulauf3.vdt-journal"), "");
        EXPECT_EQ(Read(base / "daten/data.ini"), Read(old / "daten/data.ini"));
        EXPECT_EQ(Read(base / "daten/regruppen.txt"), "Waren\n"); // the old folder had none
        for (int i = 0; i < documents; ++i)
            EXPECT_TRUE(fs::exists(base / "pdf" / ("alt" + std::to_string(i) + ".pdf")));
    }

    // The record file cannot be read: nothing is staged, the live data stay, the file is named.
    fs::path old = fs::path(dir.path()) / "alt0";
    auto before = Live();
    // (A folder in its place: unreadable for root too.)
    fs::remove(old / "daten/zulauf.vdt");
    fs::create_directories(old / "daten/zulauf.vdt");
    TakeOverResult result;
    EXPECT_FALSE(CopyPreviousVersion(old.string().c_str(), result, nullptr));
    EXPECT_TRUE(result.essentialFailed);
    ASSERT_EQ(result.leftOut.GetSize(), 1);
    EXPECT_NE(result.leftOut[0].Find("zulauf.vdt"), -1);
    EXPECT_TRUE(result.stage.moves.empty());
    EXPECT_EQ(Live(), before);
}

TEST_F(DataSafety, NoRestoreWhileAnotherProcessHoldsTheDataFolder) {
    ReleaseProgramPresence();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    if (child == 0) {
        platform::PresenceLock lock;
        char c = lock.Hold(GetDataFilePath("zulauf3.lck").GetString()) ? '1' : '0';
        (void)!::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    EXPECT_TRUE(HoldProgramPresence());
    EXPECT_FALSE(TakeDataFolderAlone());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(TakeDataFolderAlone());
    LetOtherCopiesIn();
    ReleaseProgramPresence();
}

TEST_F(DataSafety, EscapeStopsALargeBackupAndLeavesNoArchive) {
    // Random letters of a small alphabet: worth deflating, so the job takes seconds.
    std::string bytes(1 << 20, '\0');
    unsigned seed = 3;
    for (char& c : bytes) c = char('a' + ((seed = seed * 1103515245 + 12345) >> 16) % 16);
    for (int i = 0; i < 300; ++i)
        std::ofstream(base / "pdf" / ("gross" + std::to_string(i) + ".pdf")) << bytes;
    if (!AfxGetApp()) new CWinApp("test_app");
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Eltern", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                400, 300, nullptr, nullptr));
    bool pressed = false;
    std::chrono::steady_clock::time_point at;
    QTimer::singleShot(400, [&] {
        QWidget* focus =
            QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        if (!focus) return;
        at = std::chrono::steady_clock::now();
        QTest::keyClick(focus, Qt::Key_Escape);
        pressed = true;
    });
    CMyStringArray files;
    CollectBackupFiles(files);
    BackupOutcome outcome;
    std::string archive = (fs::path(dir.path()) / "abbruch.zip").string();
    EXPECT_FALSE(CreateBackupZip(files, archive.c_str(), false, &parent, &outcome));
    auto ended = std::chrono::steady_clock::now();
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_LT(ended - at, std::chrono::seconds(2));
    EXPECT_FALSE(fs::exists(archive));
    for (auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find("abbruch"), std::string::npos);
    parent.DestroyWindow();
}

TEST_F(RestoreCommand, DamagedOrForgedFilesOfTheProgramsOwnBackupAreRefused) {
    const std::string own = Backup("eigen.zip");
    std::map<std::string, std::string> packed;
    for (auto& [entry, bytes] : Entries(own)) packed[entry] = bytes;
    const std::string store = packed["daten/zulauf3.vdt"], mails = packed["daten/mails.vdt"];
    ASSERT_GE(store.size(), 9u * 256);
    auto with = [](std::string bytes, size_t at, const std::string& part) {
        return bytes.replace(at, part.size(), part);
    };
    std::string twoBlocks = with(with(store, 3 * 256, Noise(256, 1)), 6 * 256, Noise(256, 2));
    // The first of three blocks of a record appended (what a power cut leaves of an insert).
    std::string tornAppend = store.substr(LastRecordStart(store), 256);
    tornAppend[2] = 3;
    const std::string zeros(size_t(40) << 20, '\0');
    const std::string damaged = "keinem vollst\xE4ndigen Datensatz", usedUp = "aufgebraucht",
                      tooLarge = "mehr als eine solche";
    struct Case {
        const char* what;
        std::string entry, bytes;
        std::string refusal;  // in the message besides the file's name
        uint32_t claimed = 0; // 0: the entry's own size
    } cases[] = {
        {"2 of the store's blocks overwritten with noise", "daten/zulauf3.vdt", twoBlocks, damaged},
        {"a store header before 40 blocks of noise", "daten/zulauf3.vdt",
         store.substr(0, 256) + Noise(40 * 256, 3), damaged},
        {"a record torn at the end", "daten/zulauf3.vdt", store + tornAppend, damaged},
        {"a block of noise in the mail store", "daten/mails.vdt", with(mails, 256, Noise(256, 4)), damaged},
        {"a next id at the last id", "daten/zulauf3.vdt", with(store, 4, Le32(CVarBase::kLastObjectId)),
         usedUp},
        {"a next id of a million before 40 MB of zeros", "daten/zulauf3.vdt",
         with(store.substr(0, 256), 4, Le32(1000000)) + zeros, tooLarge},
        {"40 MB of zeros behind a store that says 1 MB", "daten/zulauf3.vdt", store.substr(0, 256) + zeros,
         "longer than stated", 1u << 20},
    };
    const auto before = Everything(base);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string archive = Repacked(own, {{c.entry, c.bytes}}, "kaputt" + std::to_string(n++) + ".zip");
        if (c.claimed) {
            std::string bytes = Read(archive);
            ClaimSize(bytes, c.entry, c.claimed);
            Write(archive, bytes);
        }
        std::vector<std::string> texts;
        EXPECT_FALSE(RunRestore(archive, texts));
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find("Sicherung nicht lesbar"), std::string::npos) << texts[0];
        EXPECT_NE(texts[0].find(c.entry), std::string::npos) << texts[0];
        EXPECT_NE(texts[0].find(c.refusal), std::string::npos) << texts[0];
        // Byte for byte, no automatic backup, no staging folder.
        EXPECT_EQ(Everything(base), before);
    }
}

// An archive picked that is no regular file: wherever it lies, the message names it and says what
// it is (a FIFO, a device, a folder), in plain words; only a link below the data folder is told as
// the data folder's rule. Nothing is changed, and nothing waits for a FIFO's partner.
TEST_F(RestoreCommand, AnArchiveThatIsNoFileIsNamedWithWhatItIs) {
    const std::string outside = (fs::path(dir.path()) / "fremd").string();
    fs::create_directories(outside);
    const std::string own = Backup("eigen.zip");
    const struct {
        const char* what;
        std::string archive;
        std::function<void(const std::string&)> make;
        std::string said; // after the archive's name
    } cases[] = {
        {"a FIFO outside", outside + "/rohr.zip",
         [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         " ist keine gew\xF6hnliche Datei, sondern eine benannte Pipe (FIFO)."},
        {"a device", "/dev/null", [](const std::string&) {},
         " ist keine gew\xF6hnliche Datei, sondern eine Ger\xE4tedatei."},
        {"a folder outside", outside + "/ordner.zip", [](const std::string& p) { fs::create_directory(p); },
         " ist keine Datei, sondern ein Ordner."},
        {"a link below the data folder", (base / "backup/link.zip").string(),
         [&](const std::string& p) { fs::create_symlink(own, p); },
         " wurde nicht gelesen: Die Datei oder ein Ordner auf dem Weg zu ihr ist eine Verkn\xFCpfung"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(c.archive);
        const auto before = Everything(base);
        std::vector<std::string> texts;
        EXPECT_FALSE(RunRestore(c.archive, texts));
        ASSERT_EQ(texts.size(), 2u) << "the question without the archive's information, the refusal";
        const std::string& refusal = texts[1];
        EXPECT_EQ(refusal.find("<h1>Sicherung nicht lesbar</h1>"), 0u) << refusal;
        EXPECT_NE(refusal.find("Die Sicherungsdatei " + c.archive + c.said), std::string::npos) << refusal;
        EXPECT_EQ(refusal.find("&lt;"), std::string::npos) << "markup shown as text: " << refusal;
        const bool inside = c.archive.rfind(base.string(), 0) == 0;
        EXPECT_EQ(refusal.find("Datenordner") != std::string::npos, inside) << refusal;
        EXPECT_EQ(Everything(base), before);
    }
}

// A log holds whatever its writer wrote and grows without a cap: the backup packs its last 4 MB
// from a line start, the restore takes it as it is; the archive an older version made with the
// whole 70 MB log restores too, without it (the live log stays).
TEST_F(RestoreCommand, ABackupWithAHugeLogOfControlBytesComesBack) {
    std::string line = "LOCK - TIMEOUT \x01\x1B[0m BLOCK 17\r\n";
    std::string log;
    while (log.size() < (size_t(70) << 20)) log += line;
    log += std::string("NUL \0 AND FORM FEED \f\r\n", 23);
    Write(base / "daten/zulauf3.vdt-log.txt", log);
    Write(base / "daten/scanprotokoll.txt", std::string("Seite 1\0\x02\r\n", 11));
    Write(base / "daten/lastreply.txt", "PK\x03\x04" + Noise(1000, 5));
    const std::string own = Backup("log.zip");
    std::map<std::string, std::string> packed;
    for (auto& [entry, bytes] : Entries(own)) packed[entry] = bytes;
    const std::string tail = packed["daten/zulauf3.vdt-log.txt"];
    ASSERT_LE(tail.size(), size_t(4) << 20);
    ASSERT_GT(tail.size(), (size_t(4) << 20) - 2 * line.size());
    EXPECT_EQ(log.compare(log.size() - tail.size(), tail.size(), tail), 0) << "the log's end";
    EXPECT_EQ(tail.compare(0, line.size(), line), 0) << "from a line start";
    const std::string older = Repacked(own, {{"daten/zulauf3.vdt-log.txt", log}}, "aelter.zip");

    auto backedUp = Everything(base);
    backedUp["daten/zulauf3.vdt-log.txt"] = tail;
    Write(base / "daten/data.ini", "[GLOBAL]\nChildID=9\n");
    Write(base / "daten/zulauf3.vdt-log.txt", "neu\r\n");
    std::vector<std::string> texts;
    ASSERT_TRUE(RunRestore(own, texts)) << (texts.empty() ? "" : texts[0]);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Daten wiederhergestellt"), std::string::npos) << texts[0];
    auto restored = Everything(base);
    EXPECT_TRUE(fs::exists(base / "backup/AutoBackup.zip"));
    for (const auto& [name, bytes] : backedUp)
        if (!IsJournal(name)) EXPECT_EQ(restored[name], bytes) << name;

    Write(base / "daten/data.ini", "[GLOBAL]\nChildID=9\n");
    Write(base / "daten/zulauf3.vdt-log.txt", "neu\r\n");
    ASSERT_TRUE(RunRestore(older, texts));
    restored = Everything(base);
    EXPECT_EQ(restored["daten/zulauf3.vdt-log.txt"], "neu\r\n") << "a log over 64 MB is left out";
    EXPECT_EQ(restored["daten/data.ini"], backedUp["daten/data.ini"]);
    EXPECT_EQ(restored["daten/scanprotokoll.txt"], backedUp["daten/scanprotokoll.txt"]);
}

// Logs are held like documents: 16 logs of 64 MB of zeros in a small archive are left out (the
// live logs stay), while a log of what a backup packs (4 MB) and an older version's whole log that
// packs no tighter than other files come back.
TEST_F(RestoreCommand, ARestoreTakesNoLogsOfNothing) {
    const std::string own = Backup("eigen.zip");
    const fs::path zeros = fs::path(dir.path()) / "nullen", tail = fs::path(dir.path()) / "ende",
                   whole = fs::path(dir.path()) / "ganz";
    Write(zeros, std::string(size_t(64) << 20, '\0'));
    Write(tail, std::string(size_t(4) << 20, '\0'));
    Write(whole, Noise(size_t(6) << 20, 7));
    std::vector<platform::ZipSourceFile> logs{{"daten/scanprotokoll.txt", tail.string()},
                                              {"daten/zulauf3.vdt-log.txt", whole.string()}};
    for (int i = 0; i < 16; ++i)
        logs.push_back({"daten/leer" + std::to_string(i) + ".vdt-log.txt", zeros.string()});
    const std::string forged = Repacked(own, {}, "nullen.zip", logs);
    ASSERT_LT(fs::file_size(forged), size_t(16) << 20) << "a gigabyte of logs in a small archive";
    Write(base / "daten/leer3.vdt-log.txt", "der lebende Log\r\n");

    std::vector<std::string> texts;
    ASSERT_TRUE(RunRestore(forged, texts)) << (texts.empty() ? "" : texts[0]);
    EXPECT_EQ(Read(base / "daten/scanprotokoll.txt"), Read(tail));
    EXPECT_EQ(Read(base / "daten/zulauf3.vdt-log.txt"), Read(whole));
    EXPECT_EQ(Read(base / "daten/leer3.vdt-log.txt"), "der lebende Log\r\n");
    for (int i = 0; i < 16; ++i)
        if (i != 3) EXPECT_FALSE(fs::exists(base / ("daten/leer" + std::to_string(i) + ".vdt-log.txt"))) << i;
}

// A power cut tore the last record of the store (the store never shows it): the backup leaves its
// blocks out of its copy and says so in the store's log, and the backup restores every whole record.
TEST_F(RestoreCommand, ABackupOfAStoreWithARecordAPowerCutToreComesBack) {
    std::string store = Read(base / "daten/zulauf3.vdt");
    const size_t last = LastRecordStart(store);
    std::string torn = store.substr(last, 256);
    torn[2] = 3; // a record of three blocks, of which only the first reached the disk
    Write(base / "daten/zulauf3.vdt", store + torn);
    const std::string own = Backup("riss.zip");
    EXPECT_NE(Read(base / "daten/zulauf3.vdt-log.txt").find("BACKUP - 1 DAMAGED BLOCKS LEFT OUT"),
              std::string::npos);
    std::map<std::string, std::string> packed;
    for (auto& [entry, bytes] : Entries(own)) packed[entry] = bytes;
    EXPECT_EQ(packed["daten/zulauf3.vdt"], store + std::string(256, '\0'));

    Write(base / "daten/zulauf3.vdt", store.substr(0, 256));
    std::vector<std::string> texts;
    ASSERT_TRUE(RunRestore(own, texts)) << (texts.empty() ? "" : texts[0]);
    EXPECT_EQ(Read(base / "daten/zulauf3.vdt"), store + std::string(256, '\0'));
    EXPECT_EQ(CStoreFile::CheckFile(GetDataFilePath("zulauf3.vdt")), CStoreFile::FileVerdict::Sound);
}

// A large store whose records were mostly deleted packs far beyond what a restore believes of a
// record file: the backup packs it uncompressed, so it comes back.
TEST_F(RestoreCommand, ALargeStoreOfMostlyFreeBlocksComesBack) {
    std::string store = Read(base / "daten/zulauf3.vdt") + std::string(size_t(40) << 20, '\0');
    store.replace(CVarBase::kHeaderBlocks, 4, Le32(uint32_t(store.size() / 256))); // blocks written once
    Write(base / "daten/zulauf3.vdt", store);
    const std::string own = Backup("leer.zip");
    Write(base / "daten/zulauf3.vdt", store.substr(0, 256));
    std::vector<std::string> texts;
    ASSERT_TRUE(RunRestore(own, texts)) << (texts.empty() ? "" : texts[0]);
    EXPECT_EQ(Read(base / "daten/zulauf3.vdt"), store);
}

namespace {

// A file table whose writes to one handle fail: a journal entry written through it stays unresolved.
struct FailingWrites {
    static inline void* handle = nullptr;
    static bool Write(void* f, uint64_t at, const void* bytes, uint32_t n) {
        if (f == handle) return SetLastError(ERROR_GEN_FAILURE), false;
        return DefaultStoreOs().write(f, at, bytes, n);
    }
};

// An unresolved journal entry of the record file at path (its own file id) that writes one block.
void LeaveEntryAt(const std::string& path, uint32_t block) {
    const std::string header = Read(path).substr(0, 256);
    uint64_t fileId = 0;
    std::memcpy(&fileId, header.data() + CVarBase::kHeaderFileId, 8);
    ASSERT_NE(fileId, 0u);
    void* record = DefaultStoreOs().open(path.c_str(), false);
    CStoreJournal journal;
    ASSERT_TRUE(journal.Attach(path.c_str()));
    std::vector<uint8_t> bytes(256, 0x55);
    StoreJournalOp op{block, 1, bytes.data(), 0};
    CStoreJournal::Options options;
    options.fileId = fileId;
    StoreOs failing = DefaultStoreOs();
    failing.write = FailingWrites::Write;
    FailingWrites::handle = record;
    SetStoreOs(&failing);
    EXPECT_EQ(journal.Write(record, &op, 1, options), CStoreJournal::kPending);
    SetStoreOs(nullptr);
    DefaultStoreOs().close(record);
}

} // namespace

// A record file is backed up as the data it holds, never as its length: a journal entry beside a
// header whose move count nears 2^32 (which would let the store hold a terabyte) and that names a
// block far past the file's end is kept aside by the start and by the backup alike, and a file
// made 4 GB long by other means (sparse) is copied as far as the store reads it. Nothing is
// stretched, and each archive is about the size of the data.
TEST_F(RestoreCommand, AStretchedRecordFileIsBackedUpAsTheDataItHolds) {
    const fs::path store = base / "daten/zulauf3.vdt";
    std::string data = Read(store);
    data.replace(CVarBase::kHeaderMoves, 4, Le32(0xFFFFFFF0u));
    const uint64_t kSparse = uint64_t(4) << 30;
    const struct {
        const char* what;
        uint32_t block; // the entry's block (0: no entry, the file made 4 GB long)
    } cases[] = {{"an entry 256 MB out", uint32_t(1) << 20},
                 {"an entry 4 GB out", uint32_t(1) << 24},
                 {"an entry 1 TB out", 0xFFFFFFFEu},
                 {"a sparse 4 GB file", 0}};
    int n = 0;
    for (const auto& c : cases) {
        for (bool backupFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (backupFirst ? ", the backup first" : ""));
            GetMainStore().ReleaseFile();
            for (const char* name :
                 {"zulauf3.vdt-journal", "zulauf3.vdt-journal-aside", "zulauf3.vdt-log.txt"})
                fs::remove(base / "daten" / name);
            Write(store, data);
            if (c.block)
                LeaveEntryAt(store.string(), c.block);
            else
                fs::resize_file(store, kSparse);
            const uint64_t length = fs::file_size(store);
            const std::string archive =
                (fs::path(dir.path()) / ("lang" + std::to_string(n++) + ".zip")).string();
            std::vector<std::string> texts;
            for (int step = 0; step < 2; ++step) {
                if ((step == 0) == backupFirst) {
                    ASSERT_TRUE(RunBackup(archive, texts)) << (texts.empty() ? "" : texts[0]);
                    EXPECT_LT(fs::file_size(archive), data.size() + (uint64_t(1) << 20));
                } else { // the start: the first page reads the invoices
                    EXPECT_GE(GetMainStore().GetNextId(), 40u);
                    EXPECT_TRUE(GetMainStore().BuildIndex());
                    GetMainStore().ReleaseFile();
                }
                EXPECT_EQ(fs::file_size(store), length) << "stretched";
            }
            const std::string log = Read(base / "daten/zulauf3.vdt-log.txt");
            EXPECT_NE(log.find(c.block ? "KEPT IN" : "THAT THE STORE READS LEFT OUT OF THE COPY"),
                      std::string::npos)
                << log;
            std::map<std::string, std::string> packed;
            for (auto& [entry, bytes] : Entries(archive)) packed[entry] = bytes;
            EXPECT_EQ(packed["daten/zulauf3.vdt"], data);
        }
    }
}

// Names that are ordinary on Linux: the backup command packs each under its own name and the
// restore command (and a start after a restore cut short) puts it back; a name that no archive
// entry carries back costs that file alone, named in the backup's message.
TEST_F(RestoreCommand, EveryNameTheBackupPacksComesBack) {
    const struct Case {
        std::string name; // below the base folder, as on disk (UTF-8)
        bool packed;
    } cases[] = {
        {"pdf/Scan 2025-01-01 12:30.pdf", true},
        {"daten/gruppen:alt.txt", true},
        {"pdf/Rechnung\t7.pdf", true},
        {"pdf/M\u00fcller B\u00e4ckerei \u00df.pdf", true},
        {"pdf/ Leerzeichen vorn.pdf", true},
        {"daten/ notiz.TXT", true},
        {"pdf/Beleg.PDF", true},
        {"pdf/beleg.PDF", true}, // the same but for case: another file
        {"pdf/Entwurf.Xml", true},
        {"pdf/entfernt\x7F.pdf", true},
        {"daten/steuer\x01.ini", false}, // a control byte no entry name holds
        {"pdf/a\\b.pdf", false},         // an archive's "\" parts a name
        {"pdf/zeile\nzwei.pdf", false},  // line ends
        {"pdf/zeile\rzwei.pdf", false},
        {"pdf/\u0142\u00f3d\u017a.pdf", false}, // no name of the program's text
        {"pdf/Rechnung \U0001F4C4.pdf", false}, // two such names that read alike as 1252
        {"pdf/Rechnung \U0001F4CE.pdf", false},
        {"pdf/Rechnung ?.pdf", true}, // and a real one that reads like them
    };
    std::map<std::string, std::string> packed = Live();
    for (const Case& c : cases) {
        Write(base / c.name, (c.name[0] == 'p' ? "%PDF " : "[GLOBAL]\nName=") + c.name);
        if (c.packed) packed[c.name] = Read(base / c.name);
    }
    const std::string archive = (fs::path(dir.path()) / "namen.zip").string();
    std::vector<std::string> texts;
    EXPECT_FALSE(RunBackup(archive, texts)) << "the backup is not whole";
    ASSERT_TRUE(fs::exists(archive));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Sicherung unvollst"), std::string::npos) << texts[0];
    std::set<std::string> entries;
    for (auto& [entry, bytes] : Entries(archive)) entries.insert(entry);
    for (const Case& c : cases) {
        EXPECT_EQ(entries.count(c.name), c.packed ? 1u : 0u) << c.name;
        const std::string shown = cp1252::FromUtf8Shown(fs::path(c.name).filename().string());
        EXPECT_EQ(texts[0].find(shown) != std::string::npos, !c.packed) << c.name << " in " << texts[0];
    }

    for (const auto& [name, bytes] : packed)
        if (name.find(".vdt") == std::string::npos) Write(base / name, "[GLOBAL]\nx=2\n");
    ASSERT_TRUE(RunRestore(archive, texts)) << (texts.empty() ? "" : texts[0]);
    EXPECT_NE(texts[0].find("Daten wiederhergestellt"), std::string::npos) << texts[0];
    auto restored = Live();
    for (const auto& [name, bytes] : packed) EXPECT_EQ(restored[name], bytes) << name;

    // A restore killed after its first rename is finished by the next start, names and all.
    for (const auto& [name, bytes] : packed)
        if (name.rfind("pdf/", 0) == 0) fs::remove(base / name);
    g_killAt = 1;
    ASSERT_TRUE(WIFSIGNALED(Wait(StartRestoreChild(archive))));
    g_killAt = 0;
    for (const RestoreNotice& notice : FinishInterruptedRestore())
        EXPECT_EQ(notice.GetOutcome().kind, RestoreStage::Outcome::Finished) << notice.LogLine().GetString();
    restored = Live();
    for (const auto& [name, bytes] : packed) EXPECT_EQ(restored[name], bytes) << name;
}

namespace {

// Everything below `folder` without following a link: files with their bytes, links with their
// targets, folders.
std::map<std::string, std::string> TreeOf(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    for (auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(e.path(), folder).string();
        if (e.is_symlink())
            tree[name] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory())
            tree[name + "/"] = "";
        else
            tree[name] = Read(e.path());
    }
    return tree;
}

bool Exists(const fs::path& path) {
    return fs::exists(fs::symlink_status(path));
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A list of moves as a restore writes it.
void WriteMoveList(const fs::path& stage, const std::vector<std::pair<std::string, std::string>>& moves) {
    std::ofstream list(stage / "moves", std::ios::binary);
    list << "zulauf3 moves\n";
    for (const auto& [staged, live] : moves) list << staged << "\n" << live << "\n";
    list << "end\n";
}

// The box lines the test build of the program printed (ZULAUF_TEST_BOXES).
std::vector<std::string> Boxes(const std::string& output) {
    std::vector<std::string> boxes;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("box: ", 0) == 0) boxes.push_back(line.substr(5));
    return boxes;
}

} // namespace

// Lists of moves put into the data folder by hand, each in a staging folder of its own, all
// met by one start of the program: none is followed, each is set aside and named in the log
// and in a message, and nothing outside the base folder changes. A second start meets an
// otherwise sound list while the documents folder is a link out of the base folder.
TEST_F(DataSafety, AStartFollowsNoCraftedListOfMoves) {
    const fs::path out = fs::canonical(dir.path()) / "outside";
    const std::string home = fs::canonical(base).string();
    fs::create_directories(out / "docs");
    std::ofstream(out / "victim.txt") << "secret";
    std::ofstream(out / "victim.pdf") << "%PDF victim";
    std::ofstream(out / "victim.txt.restore-old") << "old secret";
    std::ofstream(out / "docs/doc0.pdf") << "%PDF outside";
    std::ofstream(base / "backup/AutoBackup.zip") << "the automatic backup";
    struct Case {
        const char* what;
        const char* folder;
        std::vector<std::pair<std::string, std::string>> files; // below the staging folder
        std::vector<std::pair<std::string, std::string>> links; // below the staging folder
        std::vector<std::pair<std::string, std::string>> moves; // {stage}, {base} and {out} filled in
        const char* why;                                        // in the log line
        bool stageIsLink = false;
    } cases[] = {
        {"a staged file outside the base folder",
         ".restore-c01",
         {},
         {},
         {{"{out}/victim.pdf", "{base}/pdf/victim.pdf"}},
         "liegt nicht im Ordner der Liste"},
        {"a live file outside the base folder",
         ".restore-c02",
         {{"daten/data.ini", "x=1"}},
         {},
         {{"{stage}/daten/data.ini", "{out}/victim.txt"}},
         "kein Ort"},
        {"a live file through daten/../../",
         ".restore-c03",
         {{"daten/data.ini", "x=1"}},
         {},
         {{"{stage}/daten/data.ini", "{base}/daten/../../outside/victim.txt"}},
         "kein Ort"},
        {"an absolute path inside a staged name",
         ".restore-c04",
         {},
         {},
         {{"{stage}/pdf/{out}/victim.pdf", "{base}/pdf/victim.pdf"}},
         "kein schlichter Dateiname"},
        {"the old file of a live file outside",
         ".restore-c05",
         {},
         {},
         {{"{stage}/pdf/gone.pdf", "{out}/victim.txt"}},
         "kein Ort"},
        {"a staged link to a file outside",
         ".restore-c06",
         {},
         {{"pdf/evil.pdf", "{out}/victim.pdf"}},
         {{"{stage}/pdf/evil.pdf", "{base}/pdf/evil.pdf"}},
         "Verweis"},
        {"a staged folder that is a link out",
         ".restore-c07",
         {},
         {{"pdf", "{out}/docs"}},
         {{"{stage}/pdf/doc0.pdf", "{base}/pdf/doc0.pdf"}},
         "Unterordner der Liste ist ein Verweis"},
        {"a live name that is none of the data folder's",
         ".restore-c08",
         {{"daten/data.ini", "x=1"}},
         {},
         {{"{stage}/daten/data.ini", "{base}/backup/AutoBackup.zip"}},
         "kein Ort"},
        {"a take-over list with a place only a restore writes",
         ".takeover-c09",
         {{"daten/zulauf3.vdt", "not a store"}, {"backupinfo.txt", "created=x"}},
         {},
         {{"{stage}/daten/zulauf3.vdt", "{base}/daten/zulauf3.vdt"},
          {"{stage}/backupinfo.txt", "{base}/backupinfo.txt"}},
         "Eintrag 2"},
        {"a take-over list with a staged name through ..",
         ".takeover-c10",
         {},
         {},
         {{"{stage}/pdf/../../../outside/victim.pdf", "{base}/pdf/victim.pdf"}},
         "kein schlichter Dateiname"},
        {"a staging folder that is a link out",
         ".restore-c11",
         {{"pdf/doc0.pdf", "%PDF"}},
         {},
         {{"{stage}/pdf/doc0.pdf", "{base}/pdf/doc0.pdf"}},
         "der Ordner ist ein Verweis",
         true},
    };
    auto fill = [&](std::string text, const std::string& stage) {
        Replace(text, "{stage}", stage);
        Replace(text, "{base}", home);
        Replace(text, "{out}", out.string());
        return text;
    };
    for (const Case& c : cases) {
        const fs::path stage = c.stageIsLink ? out / ("stage" + std::string(c.folder)) : base / c.folder;
        fs::create_directories(stage);
        for (const auto& [name, bytes] : c.files) {
            fs::create_directories((stage / name).parent_path());
            std::ofstream(stage / name) << bytes;
        }
        for (const auto& [name, target] : c.links) {
            fs::create_directories((stage / name).parent_path());
            fs::create_symlink(fill(target, ""), stage / name);
        }
        std::vector<std::pair<std::string, std::string>> moves;
        for (const auto& [staged, live] : c.moves)
            moves.emplace_back(fill(staged, home + "/" + c.folder), fill(live, home + "/" + c.folder));
        WriteMoveList(stage, moves);
        if (c.stageIsLink) fs::create_directory_symlink(stage, base / c.folder);
    }
    const auto outside = TreeOf(out);
    const auto live = Live();
    const std::string backup = Read(base / "backup/AutoBackup.zip");

    Child program = StartProgram({"ZULAUF_TEST_BOXES=1"});
    ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
    ::kill(program.pid, SIGKILL);
    program.WaitExit(20000);
    EXPECT_EQ(TreeOf(out), outside) << "a start changed something outside the base folder";
    EXPECT_EQ(Read(base / "backup/AutoBackup.zip"), backup);
    for (const auto& [name, bytes] : live)
        if (name.rfind("pdf/", 0) == 0 || name == "daten/regruppen.txt" || name == "daten/zulauf3.vdt") {
            EXPECT_EQ(Read(base / name), bytes) << name;
        }
    EXPECT_FALSE(RestoreStage::AnyLeft(GetBaseFolder()));
    const std::string log = Read(base / "daten/zulauf3.vdt-log.txt");
    for (const Case& c : cases) {
        EXPECT_FALSE(Exists(base / c.folder)) << c.what;
        EXPECT_TRUE(Exists(base / ("abgelehnt" + std::string(c.folder)))) << c.what;
        const size_t line =
            log.find("Liste der Verschiebungen in \"" + std::string(c.folder) + "\" nicht ausgef");
        ASSERT_NE(line, std::string::npos) << c.what << "\n" << log;
        EXPECT_NE(log.substr(line, log.find('\n', line) - line).find(c.why), std::string::npos)
            << c.what << ": " << log.substr(line, log.find('\n', line) - line);
    }
    const auto boxes = Boxes(program.output);
    EXPECT_EQ(boxes.size(), std::size(cases)) << program.output;
    for (const std::string& box : boxes)
        EXPECT_NE(box.find("<h1>Liste nicht ausgeführt</h1>"), std::string::npos) << box;

    // The documents folder a link out of the base folder: a start writes nothing through it.
    fs::remove_all(base / "pdf");
    fs::create_directory_symlink(out / "docs", base / "pdf");
    const fs::path stage = base / ".restore-p01";
    fs::create_directories(stage / "pdf");
    std::ofstream(stage / "pdf/doc0.pdf") << "%PDF new";
    WriteMoveList(stage, {{home + "/.restore-p01/pdf/doc0.pdf", home + "/pdf/doc0.pdf"}});
    program = StartProgram({"ZULAUF_TEST_BOXES=1"});
    ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
    ::kill(program.pid, SIGKILL);
    program.WaitExit(20000);
    EXPECT_EQ(TreeOf(out), outside);
    EXPECT_TRUE(Exists(base / "abgelehnt.restore-p01"));
    EXPECT_NE(Read(base / "daten/zulauf3.vdt-log.txt").find("der Zielordner liegt nicht im Datenordner"),
              std::string::npos);
}

// The program killed during a restore or a take-over, before its list of moves is written and
// after its first rename: the next start drops or finishes it and says which, once, in a
// message and in the store's log.
TEST_F(DataSafety, ACutShortRestoreOrTakeOverIsToldOnceAtTheNextStart) {
    std::map<std::string, std::string> oldData, newData;
    const std::string archive = NewAndOldData(oldData, newData);
    CUniValueMap info;
    ASSERT_TRUE(ReadBackupInfo(archive.c_str(), info));
    const std::string created = info.GetString("created", "").GetString();
    const std::string shown = RestoreInfoDlg::ShownDate(info).GetString();
    // The previous version's folder: the documents and groups of the backup.
    const fs::path previous = fs::path(dir.path()) / "alt";
    ASSERT_TRUE(MakeInvoiceDataFolder(previous.string(), 3, 1));
    fs::rename(previous / "daten/zulauf3.vdt", previous / "daten/zulauf.vdt");
    std::ofstream(previous / "zulauf.exe") << "MZ";
    std::ofstream(previous / "daten/data.ini") << "[GLOBAL]\nalt=1\n";
    for (const auto& [name, bytes] : newData)
        if (name.rfind("pdf/", 0) == 0 || name == "daten/regruppen.txt")
            std::ofstream(previous / name) << bytes;
    struct Case {
        const char* what;
        std::string job;
        const char* kill;
        std::string box, logLine;
        bool finished;
    } cases[] = {
        {"a restore killed before its list", "restore:" + archive, "list",
         "<h1>Wiederherstellung verworfen</h1>", "Unterbrochene Wiederherstellung beim Start verworfen",
         false},
        {"a restore killed after its first rename", "restore:" + archive, "rename:1",
         "Ihre Daten sind jetzt die der Datensicherung vom " + shown + ".",
         "die Daten sind die der Sicherung vom " + created + ".", true},
        {"a take-over killed before its list", "takeover:" + previous.string(), "list",
         "<h1>Datenübernahme verworfen</h1>",
         "Unterbrochene Daten\xFC"
         "bernahme beim Start verworfen",
         false},
        {"a take-over killed after its first rename", "takeover:" + previous.string(), "rename:1",
         "<h1>Datenübernahme abgeschlossen</h1>",
         "Unterbrochene Daten\xFC"
         "bernahme beim Start abgeschlossen",
         true},
    };
    for (const Case& c : cases) {
        PutLive(base, oldData);
        fs::remove(base / "daten/zulauf3.vdt-log.txt");
        Child cut = StartProgram({"ZULAUF_TEST_CUT=" + c.job, std::string("ZULAUF_TEST_KILL=") + c.kill});
        ASSERT_TRUE(cut.WaitFor("painted\n", 60000)) << c.what << ": " << cut.output;
        EXPECT_EQ(cut.WaitExit(60000), 128) << c.what << ": " << cut.output; // killed
        ASSERT_TRUE(RestoreStage::AnyLeft(GetBaseFolder())) << c.what;

        Child next = StartProgram({"ZULAUF_TEST_BOXES=1"});
        ASSERT_TRUE(next.WaitFor("painted\n", 60000)) << c.what << ": " << next.output;
        ::kill(next.pid, SIGKILL);
        next.WaitExit(20000);
        const auto boxes = Boxes(next.output);
        ASSERT_EQ(boxes.size(), 1u) << c.what << ": " << next.output;
        EXPECT_NE(boxes[0].find(c.box), std::string::npos) << c.what << ": " << boxes[0];
        const std::string log = Read(base / "daten/zulauf3.vdt-log.txt");
        EXPECT_NE(log.find(c.logLine), std::string::npos) << c.what << ": " << log;
        EXPECT_FALSE(RestoreStage::AnyLeft(GetBaseFolder())) << c.what;
        for (const auto& [name, bytes] : c.finished ? newData : oldData)
            if (name.rfind("pdf/", 0) == 0 || name == "daten/regruppen.txt") {
                EXPECT_EQ(Read(base / name), bytes) << c.what << ": " << name;
            }

        Child again = StartProgram({"ZULAUF_TEST_BOXES=1"});
        ASSERT_TRUE(again.WaitFor("painted\n", 60000)) << c.what << ": " << again.output;
        ::kill(again.pid, SIGKILL);
        again.WaitExit(20000);
        EXPECT_TRUE(Boxes(again.output).empty()) << c.what << ": said again: " << again.output;
    }
}

namespace {

// The folder to swap for a link at the first rename of the moves, where it goes and the link's
// target (SwapThenRename, through the moves' table of file operations).
fs::path g_swapFolder, g_swapAside, g_swapTarget;
bool SwapThenRename(const platform::FolderHandle& fromFolder, const std::string& from,
                    const platform::FolderHandle& toFolder, const std::string& to) {
    if (!g_swapFolder.empty()) {
        fs::rename(g_swapFolder, g_swapAside);
        fs::create_directory_symlink(g_swapTarget, g_swapFolder);
        g_swapFolder.clear();
    }
    return fromFolder.Rename(from, toFolder, to);
}
const RestoreStage::FileOperations kSwapping{SwapThenRename, nullptr, nullptr, nullptr, nullptr};

// The staging folders in the base folder.
std::vector<fs::path> Stages(const fs::path& base) {
    std::vector<fs::path> stages;
    for (auto& e : fs::directory_iterator(base))
        if (e.path().filename().string().rfind(".restore-", 0) == 0) stages.push_back(e.path());
    return stages;
}

} // namespace

// The staging folder, its daten/, the live daten/ or pdf/ swapped for a link to a folder outside
// right at the first rename, after the checks: the restore's own moves and a start that finishes
// them work on in the folders they checked, see the swap, fail and say so, and nothing outside
// the base folder changes (the files there bear the names the moves use).
TEST_F(DataSafety, AFolderSwappedForALinkDuringTheMovesIsNeverFollowed) {
    std::map<std::string, std::string> oldData, newData;
    const std::string archive = NewAndOldData(oldData, newData);
    const fs::path out = fs::path(dir.path()) / "outside";
    fs::create_directories(out);
    for (const char* name : {"zulauf3.vdt", "data.ini", "regruppen.txt", "doc0.pdf", "doc2.pdf", "doc9.pdf",
                             "moves", "backupinfo.txt", "data.ini.restore-old", "doc0.pdf.restore-old"})
        Write(out / name, std::string("outside ") + name);
    const auto outside = TreeOf(out);
    for (const char* folder : {"<stage>", "<stage>/daten", "daten", "pdf"}) {
        for (bool atStart : {false, true}) {
            const std::string what =
                std::string(folder) + (atStart ? " at the next start" : " during the restore");
            PutLive(base, oldData);
            RestoreStage stage;
            CString error;
            if (atStart) { // a restore killed after its first rename leaves its list to the start
                g_killAt = 1;
                Wait(StartRestoreChild(archive));
                g_killAt = 0;
            } else {
                ASSERT_TRUE(RestoreBackupZipStaged(archive.c_str(), nullptr, stage, error))
                    << error.GetString();
            }
            ASSERT_EQ(Stages(base).size(), 1u) << what;
            std::string swapped = folder;
            Replace(swapped, "<stage>", Stages(base)[0].filename().string());
            g_swapFolder = base / swapped;
            g_swapAside = base / "versteckt";
            g_swapTarget = out;
            RestoreStage::SetFileOperations(&kSwapping);
            if (atStart) {
                const std::vector<RestoreNotice> notices = FinishInterruptedRestore();
                ASSERT_EQ(notices.size(), 1u) << what;
                EXPECT_EQ(notices[0].GetOutcome().kind, RestoreStage::Outcome::NotFinished) << what;
                UINT style = 0;
                const std::string message = notices[0].Message(style).GetString();
                EXPECT_NE(message.find("<h1>Wiederherstellung nicht abgeschlossen</h1>"), std::string::npos)
                    << what << ": " << message;
                EXPECT_NE(message.find("ersetzt"), std::string::npos) << what << ": " << message;
            } else {
                EXPECT_FALSE(MoveStagedFiles(stage, error)) << what;
                EXPECT_NE(std::string(error.GetString()).find("w\xE4hrend der Verschiebungen ersetzt"),
                          std::string::npos)
                    << what << ": " << error.GetString();
            }
            RestoreStage::SetFileOperations(nullptr);
            EXPECT_TRUE(g_swapFolder.empty()) << what << ": no rename";
            // (The start writes what it did into the store's log, found where the data folder's
            // name leads.)
            auto now = TreeOf(out);
            now.erase("zulauf3.vdt-log.txt");
            EXPECT_EQ(now, outside) << what;
            // The folders back as they were, the staging folders gone.
            std::error_code ec;
            fs::remove(base / swapped, ec);
            fs::rename(g_swapAside, base / swapped, ec);
            fs::remove_all(g_swapAside, ec);
            for (const fs::path& left : Stages(base)) fs::remove_all(left);
            fs::remove(out / "zulauf3.vdt-log.txt");
        }
    }
}

// A restore killed after its third rename whose next start reaches the base folder by another
// path: a list written through a linked path to it, and one with the absolute paths earlier
// versions wrote, of a share mounted elsewhere. Each is finished whole. A list refused after
// moves were made says that the data are half restored and where the automatic backup lies.
TEST_F(DataSafety, AListOfMovesIsFinishedByAStartThatReachesTheFolderByAnotherPath) {
    std::map<std::string, std::string> oldData, newData;
    const std::string archive = NewAndOldData(oldData, newData);
    const fs::path linked = fs::path(dir.path()) / "verknuepft";
    fs::create_directory_symlink(base, linked);
    const std::string real = fs::canonical(base).string(), shared = "/mnt/freigabe/buchhaltung";
    enum How { Linked, Absolute, Crafted };
    for (How how : {Linked, Absolute, Crafted}) {
        PutLive(base, oldData);
        pid_t child = ::fork();
        if (child == 0) { // the restore, its staging folder named through the linked path
            CString error;
            RestoreStage stage;
            if (!RestoreBackupZipStaged(archive.c_str(), nullptr, stage, error)) ::_exit(1);
            auto through = [&](const CString& path) {
                std::string text = path.GetString();
                Replace(text, real, linked.string());
                return CString(text.c_str());
            };
            stage.folder = through(stage.folder);
            for (auto& [staged, live] : stage.moves) staged = through(staged), live = through(live);
            g_killAt = 3;
            RestoreStage::SetFileOperations(&kCountedRename);
            ::_exit(MoveStagedFiles(stage, error) ? 0 : 2);
        }
        ASSERT_TRUE(WIFSIGNALED(Wait(child))) << how;
        ASSERT_EQ(Stages(base).size(), 1u) << how;
        const fs::path stage = Stages(base)[0];
        std::string list = Read(stage / "moves");
        ASSERT_EQ(list.find(real), std::string::npos) << list;
        ASSERT_EQ(list.find(linked.string()), std::string::npos) << list;
        if (how == Absolute) { // each name as an earlier version wrote it, with another path
            std::istringstream lines(list);
            std::string line, rewritten;
            for (int n = 0; std::getline(lines, line); ++n) {
                const bool entry = line != "zulauf3 moves" && line != "end";
                rewritten += (entry ? shared + "/" + (n % 2 ? stage.filename().string() + "/" : "") : "") +
                             line + "\n";
            }
            Write(stage / "moves", list = rewritten);
        } else if (how == Crafted) {
            Replace(list, "\nend\n", "\npdf/doc0.pdf\n../doc0.pdf\nend\n");
            Write(stage / "moves", list);
        }
        const std::vector<RestoreNotice> notices = FinishInterruptedRestore(); // the next start
        ASSERT_EQ(notices.size(), 1u) << how;
        const RestoreStage::Outcome& outcome = notices[0].GetOutcome();
        UINT style = 0;
        const std::string message = notices[0].Message(style).GetString();
        if (how == Crafted) {
            EXPECT_EQ(outcome.kind, RestoreStage::Outcome::Refused);
            EXPECT_TRUE(outcome.partlyMoved);
            EXPECT_NE(message.find("nur zum Teil wiederhergestellt"), std::string::npos) << message;
            EXPECT_NE(message.find(GetBackupFilePath("").GetString()), std::string::npos) << message;
            EXPECT_EQ(message.find("nichts verschoben"), std::string::npos) << message;
            EXPECT_EQ(std::string(notices[0].LogLine().GetString()).find("nichts verschoben"),
                      std::string::npos);
            for (auto& left : fs::directory_iterator(base))
                if (left.path().filename().string().rfind("abgelehnt", 0) == 0) fs::remove_all(left.path());
            continue;
        }
        EXPECT_EQ(outcome.kind, RestoreStage::Outcome::Finished) << how << ": " << outcome.reason.GetString();
        EXPECT_NE(message.find("<h1>Wiederherstellung abgeschlossen</h1>"), std::string::npos) << message;
        EXPECT_EQ(Live(), newData) << how;
        EXPECT_TRUE(Stages(base).empty()) << how;
    }
}

// A book the store refuses as damaged (zeros over its length, noise where its header belongs) is
// what a restore is for: the automatic backup before it packs the damaged file as it is, and the
// restore goes ahead.
TEST_F(RestoreCommand, ARestoreReplacesADamagedBookAndKeepsItInTheAutomaticBackup) {
    const std::string own = Backup("gut.zip");
    const std::string store = Read(base / "daten/zulauf3.vdt");
    for (const std::string& live : {std::string(size_t(1) << 20, '\0'), Noise(8192, 7)}) {
        fs::remove_all(base / "backup");
        Write(base / "daten/zulauf3.vdt", live);
        std::vector<std::string> texts;
        ASSERT_TRUE(RunRestore(own, texts)) << (texts.empty() ? "" : texts[0]);
        EXPECT_EQ(Read(base / "daten/zulauf3.vdt"), store);
        std::map<std::string, std::string> kept;
        for (auto& [entry, bytes] : Entries((base / "backup/AutoBackup.zip").string())) kept[entry] = bytes;
        EXPECT_TRUE(kept["daten/zulauf3.vdt"] == live);
    }
}

namespace {

// The records of a record file's bytes: each whole record's id with its type and payload bytes.
std::map<uint32_t, std::string> RecordsOf(const std::string& store) {
    std::map<uint32_t, std::string> records;
    for (size_t at = 256; at + 256 <= store.size(); at += 256) {
        const uint8_t* b = reinterpret_cast<const uint8_t*>(store.data() + at);
        const size_t n = std::max<size_t>(b[2], 1);
        if (b[0] != 1 || b[1] != 0 || at + n * 256 > store.size() || !CVarBase::IsWholeRecord(b, int(n)))
            continue;
        std::string& record = records[uint32_t(b[4] | b[5] << 8 | b[6] << 16 | uint32_t(b[7]) << 24)];
        record = std::string(1, char(b[3]));
        for (size_t k = 0; k < n; ++k) record += store.substr(at + k * 256 + 8, 248);
    }
    return records;
}

// The store table of a process that dies right after a committed journal entry: the first write
// to a record file's blocks (past its header) ends it by SIGKILL.
struct DieAtFirstBlockWrite {
    static inline void* record = nullptr;
    static void* Open(const char* path, bool create) {
        void* file = DefaultStoreOs().open(path, create);
        const std::string name = path;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".vdt") == 0) record = file;
        return file;
    }
    static bool Write(void* file, uint64_t at, const void* bytes, uint32_t n) {
        if (file == record && at >= 256) ::raise(SIGKILL);
        return DefaultStoreOs().write(file, at, bytes, n);
    }
};

} // namespace

// A book the start refuses while a committed journal entry lies beside it, restored from a backup
// of the same book as the refusal tells: the restore puts the journal aside with the refused file
// (kept in the automatic backup), and the next start shows exactly the backup's records. The
// entry is a grown invoice's move into blocks freed by deletes after the backup, cut off by a
// crash before its first write; the book then zeroed over its length, or its header noise.
TEST_F(RestoreCommand, ARestoredBookHoldsTheBackupsRecordsWhateverJournalLayBesideTheOldOne) {
    CVarBase& store = GetMainStore();
    std::map<int, uint32_t> ids; // invoice number -> id
    for (int i = 41; i <= 200; ++i) {
        CZulauf z;
        z.m_nummer.Format("RE-%06d", i);
        z.m_text = "Wareneingang";
        ASSERT_TRUE(store.Insert(z, TRUE));
        ids[i] = z.m_id;
    }
    store.ReleaseFile();
    const std::string archive = (fs::path(dir.path()) / "a.zip").string();
    std::vector<std::string> texts;
    ASSERT_TRUE(RunBackup(archive, texts)) << (texts.empty() ? "" : texts[0]);
    std::string backedUp;
    for (auto& [entry, bytes] : Entries(archive))
        if (entry == "daten/zulauf3.vdt") backedUp = bytes;
    const auto backupRecords = RecordsOf(backedUp);
    ASSERT_GE(backupRecords.size(), 205u);
    const fs::path book = base / "daten/zulauf3.vdt", journal = base / "daten/zulauf3.vdt-journal";
    for (const char* damage : {"zeros over its length", "noise where its header belongs"}) {
        SCOPED_TRACE(damage);
        for (int i = 0; i < 30; ++i) {
            CZulauf z;
            z.m_nummer.Format("NEU-%03d", i);
            ASSERT_TRUE(store.Insert(z, TRUE));
        }
        for (int i = 50; i <= 70; ++i) {
            CZulauf z;
            ASSERT_TRUE(store.LoadById(z, ids[i]));
            z.m_used = 0;
            ASSERT_TRUE(store.Save(z));
        }
        store.ReleaseFile();
        if (pid_t child = ::fork(); child == 0) {
            StoreOs dying = DefaultStoreOs();
            dying.open = DieAtFirstBlockWrite::Open;
            dying.write = DieAtFirstBlockWrite::Write;
            SetStoreOs(&dying);
            CVarBase writer(book.c_str());
            CZulauf z;
            if (!writer.LoadById(z, ids[120])) ::_exit(2);
            z.m_text = CString(std::string(3000, 'x').c_str()); // 13 blocks
            writer.Save(z);
            ::_exit(3);
        } else {
            const int status = Wait(child);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the grow ended without its crash: " << status;
        }
        const std::string entries = Read(journal);
        ASSERT_NE(entries.substr(0, CStoreJournal::kSlots).find('\x01'), std::string::npos)
            << "no committed entry";
        std::string live = Read(book);
        if (damage[0] == 'z')
            live.assign(live.size(), '\0');
        else
            live.replace(0, 256, Noise(256, 11));
        Write(book, live);

        Child refused = StartProgram({"ZULAUF_TEST_BOXES=1"});
        ASSERT_TRUE(refused.WaitFor("painted\n", 60000)) << refused.output;
        ::kill(refused.pid, SIGKILL);
        refused.WaitExit(20000);
        const auto boxes = Boxes(refused.output);
        EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const std::string& box) {
            return box.find("<h1>Datendatei beschädigt</h1>") != std::string::npos;
        })) << refused.output;

        fs::remove_all(base / "backup");
        ASSERT_TRUE(RunRestore(archive, texts)) << (texts.empty() ? "" : texts[0]);
        std::map<std::string, std::string> kept;
        for (auto& [entry, bytes] : Entries((base / "backup/AutoBackup.zip").string())) kept[entry] = bytes;
        EXPECT_TRUE(kept["daten/zulauf3.vdt"] == live);
        EXPECT_TRUE(kept["daten/zulauf3.vdt-journal"] == entries) << "the old journal is not kept";

        Child next = StartProgram({"ZULAUF_TEST_BOXES=1"});
        ASSERT_TRUE(next.WaitFor("painted\n", 60000)) << next.output;
        ::kill(next.pid, SIGKILL);
        next.WaitExit(20000);
        EXPECT_TRUE(Boxes(next.output).empty()) << next.output;
        const auto restored = RecordsOf(Read(book));
        EXPECT_EQ(restored.size(), backupRecords.size());
        EXPECT_TRUE(restored == backupRecords) << "the restored book is not the backup's";
        EXPECT_FALSE(fs::exists(base / "daten/zulauf3.vdt-journal-aside"));
    }
}

// The book with a byte 01 planted right after its header's block count and made long by other
// means: 1 TB with an honest header, and 4 GB with a move count of 0xFFFFFF00. The program's start
// shows it with less than 100 MB resident and no message, a store opening it reads about the data,
// and the backup command writes an archive about the size of the data; the file keeps its length.
TEST_F(RestoreCommand, ACraftedLengthIsWalkedNeitherByTheStartNorByTheBackup) {
    const fs::path store = base / "daten/zulauf3.vdt";
    const std::string data = Read(store);
    std::string planted = data + std::string(256, '\0');
    planted[data.size()] = 1;
    std::string moved = planted;
    moved.replace(CVarBase::kHeaderMoves, 4, Le32(0xFFFFFF00u));
    // Bytes that are no record every 255 blocks past the count, as far as a power cut may leave
    // records past it (the growth between two syncs and one transaction), the next id far up so
    // that the header allows that much.
    std::string spread = data;
    spread.replace(CVarBase::kHeaderNextId, 4, Le32(4000000));
    const uint64_t counted = data.size() / 256;
    const uint64_t allowance =
        CStoreJournal::kGrowthBlocks + CVarBase::kMaxRecordBlocks + CStoreJournal::kMaxTransactionBytes / 256;
    const struct {
        const char* what;
        const std::string& bytes;
        uint64_t length;
        uint64_t every; // a byte 01 every so many blocks past the count (0: none)
    } cases[] = {{"1 TB, an honest header", planted, uint64_t(1) << 40, 0},
                 {"4 GB, a move count of 0xFFFFFF00", moved, uint64_t(4) << 30, 0},
                 {"a byte 01 every 255 blocks up to the crash allowance, next id 4,000,000", spread,
                  (counted + allowance) * 256, 255}};
    StoreOs counting = DefaultStoreOs();
    counting.read = CountedReads::Read;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GetMainStore().ReleaseFile();
        fs::remove(base / "daten/zulauf3.vdt-journal");
        Write(store, c.bytes);
        fs::resize_file(store, c.length);
        if (c.every) {
            std::fstream file(store, std::ios::in | std::ios::out | std::ios::binary);
            for (uint64_t block = counted + c.every; block < c.length / 256; block += c.every) {
                file.seekp(std::streamoff(block * 256));
                file.put('\x01');
            }
        }

        CountedReads::bytes = 0;
        SetStoreOs(&counting);
        EXPECT_TRUE(GetMainStore().BuildIndex());
        EXPECT_GE(GetMainStore().GetNextId(), 46u);
        GetMainStore().ReleaseFile();
        SetStoreOs(nullptr);
        EXPECT_LT(CountedReads::bytes, uint64_t(4) << 20) << "the open read far past the data";

        const std::string archive = (fs::path(dir.path()) / ("lang" + std::to_string(n++) + ".zip")).string();
        std::vector<std::string> texts;
        ASSERT_TRUE(RunBackup(archive, texts)) << (texts.empty() ? "" : texts[0]);
        EXPECT_LT(fs::file_size(archive), data.size() + (uint64_t(1) << 20));
        std::map<std::string, std::string> packed;
        for (auto& [entry, bytes] : Entries(archive)) packed[entry] = bytes;
        // A block that is no record's ends the walk: the copy holds the counted blocks alone.
        EXPECT_TRUE(packed["daten/zulauf3.vdt"] == c.bytes.substr(0, data.size()));

        Child program = StartProgram({"ZULAUF_TEST_BOXES=1"});
        ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
        const uint64_t peak = MemoryOf(program.pid, "VmHWM:");
        ::kill(program.pid, SIGKILL);
        program.WaitExit(20000);
        EXPECT_GT(peak, 0u);
        EXPECT_LT(peak, uint64_t(100) << 20);
        std::cout << "[ resident ] " << c.what << ": " << (peak >> 20) << " MB at most\n";
        EXPECT_TRUE(Boxes(program.output).empty()) << program.output;

        EXPECT_EQ(fs::file_size(store), c.length) << "stretched or cut";
    }
}

namespace {

// The file errors the stores report (path, last error), instead of their box.
std::vector<std::pair<std::string, DWORD>> g_fileErrors;
void RecordFileError(const CString& path, DWORD code) {
    g_fileErrors.emplace_back(path.GetString(), code);
}

const std::string kLinkWords = "Verkn\xFCpfung"; // what the program says of a link it does not follow

} // namespace

namespace {

// Puts an entry of `kind` in the place of `name` below the base folder (the file there aside);
// false when the test may not make one here.
bool Plant(const fs::path& base, const std::string& name, const SpecialFile& kind) {
    const fs::path at = base / name;
    if (fs::exists(fs::symlink_status(at))) fs::rename(at, base / (name + ".echt"));
    return kind.Make(at.string());
}

// Takes the entry away and puts the file back.
void Unplant(const fs::path& base, const std::string& name) {
    fs::remove_all(base / name);
    if (fs::exists(fs::symlink_status(base / (name + ".echt"))))
        fs::rename(base / (name + ".echt"), base / name);
}

// What the stores reported, in words.
std::string StoreSaid() {
    std::string said;
    for (const auto& [path, code] : g_fileErrors) said += path + ": " + platform::GetErrorText(code) + "\n";
    return said;
}

} // namespace

// Each entry in each kind, met by the program's work in a child process that must end within 10 s
// and say in words what it met. The backup leaves a node among the documents out and names it; a
// restore over a book that is no file replaces it (its automatic backup has nothing of it to keep).
TEST_F(DataSafety, AFifoOrADeviceInTheDataFolderNeverHoldsTheProgram) {
    SetStoreFileErrorSink(RecordFileError);
    CMyStringArray files;
    CollectBackupFiles(files);
    BackupOutcome made;
    const std::string archive = (fs::path(dir.path()) / "sicherung.zip").string();
    ASSERT_TRUE(CreateBackupZip(files, archive.c_str(), false, nullptr, &made)) << made.error.GetString();
    std::ofstream(dir / "scan.pdf") << "%PDF scan";
    auto saveInvoice = [] {
        CZulauf invoice;
        invoice.m_nummer = "RE-FIFO";
        const bool saved = GetMainStore().Insert(invoice, TRUE);
        return (saved ? std::string("FEHLER: gespeichert\n") : std::string()) + StoreSaid();
    };
    struct Case {
        const char* entry;
        bool folder;                      // the entry stands where a folder belongs
        std::function<std::string()> act; // what the program said
    } cases[] = {
        {"daten/data.ini", false,
         [] {
             CUniStammdaten settings;
             std::string said = settings.GetGlobal("ChildID", "-") == "-" ? "" : "FEHLER: gelesen\n";
             if (settings.CanSave()) said += "FEHLER: speicherbar\n";
             if (settings.SetGlobal("ChildID", "5")) said += "FEHLER: geschrieben\n";
             return said + GetLastErrorText().GetString();
         }},
        {"daten/zulauf3.vdt", false, saveInvoice},
        {"daten/zulauf3.vdt-journal", false, saveInvoice},
        {"daten/zulauf3.vdt-log.txt", false,
         [] {
             GetMainStore().LogLines({"Zeile"});
             return std::string("(a log line is not worth a box)");
         }},
        {"daten/mails.vdt", false,
         [] {
             CMyMail mail;
             mail.m_subject = "Rechnung";
             const bool saved = GetMailStore().Insert(mail, TRUE);
             return (saved ? std::string("FEHLER: gespeichert\n") : std::string()) + StoreSaid();
         }},
        {"daten/regruppen.txt", false,
         [] {
             RecordingMessageBox boxes;
             CZulaufgruppen groups;
             std::string said = groups.Load() ? "FEHLER: gelesen\n" : "";
             if (groups.Save()) said += "FEHLER: gespeichert\n"; // the entry stays
             for (const auto& box : boxes.calls) said += box.markup.GetString();
             return said;
         }},
        {"pdf/doc0.pdf", false,
         [] {
             CMyStringArray files;
             CollectBackupFiles(files);
             BackupOutcome outcome;
             const bool written =
                 CreateBackupZip(files, GetBackupFilePath("mit-knoten.zip"), false, nullptr, &outcome);
             std::string said = written ? "" : "FEHLER: keine Sicherung\n";
             for (const LeftOutFile& left : outcome.leftOut)
                 said +=
                     std::string(left.path.GetString()) + ": " + LeftOutReasonText(left.reason).GetString();
             // named with its reason, as a file that is no regular file
             return said.find("pdf/doc0.pdf: Keine gew\xF6hnliche Datei") == std::string::npos
                        ? "FEHLER: nicht genannt\n" + said
                        : std::string("(") + said;
         }},
        {"backup/sicherung.zip", false,
         [] {
             CString error;
             const bool restored = RestoreBackupZip(GetBackupFilePath("sicherung.zip"), nullptr, &error);
             return (restored ? "FEHLER: wiederhergestellt\n" : "") + std::string(error.GetString());
         }},
        {"daten/zulauf3.vdt", false,
         [&archive] {
             CString error;
             const bool restored = RestoreBackupZip(archive.c_str(), nullptr, &error);
             return restored ? std::string("wiederhergestellt")
                             : "FEHLER: nicht wiederhergestellt: " + std::string(error.GetString());
         }},
        {"pdf", true,
         [this] { // keeping a document: the copy an invoice's document takes into pdf/
             const bool kept = CopyFileBytes((dir / "scan.pdf").c_str(), GetPdfFolderPath("scan.pdf"));
             return (kept ? "FEHLER: abgelegt\n" : "") + std::string(GetLastErrorText().GetString());
         }},
    };
    int planted = 0;
    for (const SpecialFile& kind : SpecialFiles()) {
        for (const Case& c : cases) {
            const std::string row = std::string(c.entry) + " as " + kind.kind;
            if (!Plant(base, c.entry, kind)) {
                std::printf("%s: the test may not make such an entry here\n", row.c_str());
                Unplant(base, c.entry);
                continue;
            }
            ++planted;
            GetMainStore().ReleaseFile(); // the child opens everything itself
            GetMailStore().ReleaseFile();
            g_fileErrors.clear();
            std::string said;
            EXPECT_TRUE(RunsWithin(10000, c.act, said)) << row << ": the program waits";
            EXPECT_EQ(said.find("FEHLER"), std::string::npos) << row << ": " << said;
            const bool restore = said == "wiederhergestellt";
            if (restore) {
                EXPECT_TRUE(fs::is_regular_file(base / c.entry)) << row << ": the backup's book is back";
            } else if (!said.empty() && said.front() != '(') {
                const std::string words =
                    std::string(c.folder ? "kein Ordner, sondern eine "
                                         : "keine gew\xF6hnliche Datei, sondern eine ") +
                    kind.words;
                EXPECT_NE(said.find(words), std::string::npos) << row << ": " << said;
            }
            Unplant(base, c.entry);
            fs::remove(base / "backup/mit-knoten.zip");
        }
    }
    SetStoreFileErrorSink(nullptr);
    EXPECT_GE(planted, int(std::size(cases))) << "not even the FIFOs were made";
}

// A command of the user's that meets an entry in the way is told in one file-error box, which
// names that entry and says what it is: the book's journal as a FIFO, a device node, a socket, a
// folder or a link, met by the saves of an invoice (new and changed), of a company (the invoice
// dialog's typed new one, and one stored alone) and a PDF rule's removal (never a second box that
// names the healthy book with the journal's reason); the group and payment-method files met by a
// new entry from a list (the invoice dialog's, the payment dialog's and the rule editor's lists all
// add through AddEntryAndSave), in the way before the command or put there while the entry dialog
// is open. A folder then is told as the folder it is, not as a refused rename; any other entry put
// there meanwhile is replaced by the saved list (nothing behind it is opened). Each command runs
// in a child under a time limit.
TEST_F(DataSafety, AnEntryInTheWayIsToldInOneBoxThatNamesItAndWhatItIs) {
    const fs::path data = fs::canonical(base) / "daten";
    const fs::path outside = fs::canonical(dir.path()) / "fremd.txt";
    std::ofstream(outside) << "fremd";
    CZulauf stored;
    stored.m_nummer = "RE-VORHANDEN";
    stored.m_betrag[2] = 11900;
    ASSERT_TRUE(GetMainStore().Insert(stored, TRUE));
    CPdfRegel rule;
    rule.m_name = "Regel";
    ASSERT_TRUE(GetMainStore().Insert(rule, TRUE));
    GetMainStore().ReleaseFile();

    const struct {
        const char* kind;
        std::function<bool(const fs::path&)> make;
        std::string words;
    } kinds[] = {
        {"a FIFO", [](const fs::path& p) { return SpecialFiles()[0].Make(p); },
         "keine gew\xF6hnliche Datei, sondern eine benannte Pipe (FIFO)"},
        {"a device node", [](const fs::path& p) { return SpecialFiles()[1].Make(p); },
         "keine gew\xF6hnliche Datei, sondern eine Ger\xE4tedatei"},
        {"a socket", [](const fs::path& p) { return MakeSocketEntry(p); },
         "keine gew\xF6hnliche Datei, sondern ein Socket"},
        {"a folder", [](const fs::path& p) { return fs::create_directory(p); },
         "keine gew\xF6hnliche Datei, sondern ein Ordner"},
        {"a link", [&](const fs::path& p) { return ::symlink(outside.c_str(), p.c_str()) == 0; }, kLinkWords},
    };
    // The boxes of a command, each ended by \x1F.
    auto boxesOf = [](const std::function<void()>& command) {
        SetStoreFileErrorSink(nullptr); // the program's own file-error box
        RecordingMessageBox boxes;
        command();
        std::string said;
        for (const auto& box : boxes.calls) said += box.markup.GetString() + std::string("\x1F");
        return said;
    };
    auto saveInvoice = [](CZulauf& invoice) {
        FakeDialogs dialogs;
        invoice.EditAndSave(nullptr);
    };
    // A new entry "Neu" from a list's entry dialog; `plant` runs while the dialog is open.
    auto addEntry = [](CGruppen& list, const std::function<void()>& plant) {
        FakeDialogs dialogs;
        dialogs.onGruppe = [&](GruppeEditDlgData& d) {
            d.name = "Neu";
            plant();
        };
        AddEntryAndSave(list, nullptr);
    };
    const struct Case {
        const char* entry; // below daten/
        const char* command;
        bool whileOpen; // put in the way while the entry dialog is open
        std::function<void(const std::function<void()>& plant)> run;
    } cases[] = {
        {"zulauf3.vdt-journal", "a new invoice", false,
         [&](auto&) {
             CZulauf invoice;
             saveInvoice(invoice);
         }},
        {"zulauf3.vdt-journal", "an invoice changed", false, [&](auto&) { saveInvoice(stored); }},
        {"zulauf3.vdt-journal", "the invoice dialog's new company", false,
         [](auto&) {
             FakeDialogs dialogs;
             CFirma company;
             company.m_name = "Neue Firma GmbH";
             company.EditAndStore(nullptr);
         }},
        {"zulauf3.vdt-journal", "a company stored", false,
         [](auto&) {
             CFirma company;
             company.m_name = "Noch eine Firma";
             company.Store();
         }},
        {"zulauf3.vdt-journal", "a PDF rule removed", false, [&](auto&) { rule.Delete(); }},

        {"regruppen.txt", "a new group", false,
         [&](auto&) {
             CZulaufgruppen groups;
             addEntry(groups, [] {});
         }},
        {"zahlarten.txt", "a new payment method", false,
         [&](auto&) {
             CZahlarten methods;
             addEntry(methods, [] {});
         }},
        {"regruppen.txt", "a new group", true,
         [&](auto& plant) {
             CZulaufgruppen groups;
             addEntry(groups, plant);
         }},
        {"zahlarten.txt", "a new payment method", true,
         [&](auto& plant) {
             CZahlarten methods;
             addEntry(methods, plant);
         }},
    };
    int rows = 0;
    for (const auto& kind : kinds) {
        for (const Case& c : cases) {
            const std::string row = std::string(c.entry) + " " + kind.kind + ", " + c.command +
                                    (c.whileOpen ? " (put there while its dialog is open)" : "");
            SCOPED_TRACE(row);
            const fs::path at = data / c.entry;
            auto plant = [&] {
                if (fs::exists(fs::symlink_status(at)))
                    fs::rename(at, data / (std::string(c.entry) + ".echt"));
                return kind.make(at);
            };
            if (!plant()) {
                std::printf("%s: the test may not make such an entry here\n", row.c_str());
                Unplant(data, c.entry);
                continue;
            }
            if (c.whileOpen) Unplant(data, c.entry); // made again while the dialog is open
            ++rows;
            GetMainStore().ReleaseFile();
            std::string said;
            EXPECT_TRUE(RunsWithin(
                10000, [&] { return boxesOf([&] { c.run([&] { plant(); }); }); }, said))
                << "the program waits";
            std::vector<std::string> boxes;
            for (size_t from = 0, end; (end = said.find('\x1F', from)) != std::string::npos; from = end + 1)
                boxes.push_back(said.substr(from, end - from));
            const std::string named = (data / c.entry).string();
            if (c.whileOpen && std::string(kind.kind) != "a folder") {
                // The saved list took the name: a regular file with the new entry.
                EXPECT_TRUE(boxes.empty()) << said;
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at)));
                EXPECT_NE(Read(at).find(";Neu;"), std::string::npos) << Read(at);
            } else {
                EXPECT_EQ(boxes.size(), 1u) << said;
                for (const std::string& box : boxes) {
                    EXPECT_NE(box.find("Dateifehler"), std::string::npos) << box;
                    EXPECT_NE(box.find(kind.words), std::string::npos) << box;
                    EXPECT_EQ(box.substr(box.size() - std::min(box.size(), named.size())), named) << box;
                }
            }
            Unplant(data, c.entry);
        }
    }
    EXPECT_GE(rows, 3 * int(std::size(cases))) << "not even the FIFOs, folders and links were made";
    EXPECT_EQ(Read(outside), "fremd");
}

// The start of the program's test build on a data folder with such an entry in the place of the
// settings, the book, its log or a document: the window paints within the limit, and the
// settings and the book are told in words, once each.
TEST_F(DataSafety, TheStartComesUpAndSaysWhatItMet) {
    struct Case {
        const char* entry;
        const char* told; // the box that names it ("" for none)
    } cases[] = {
        {"daten/data.ini", "Einstellungsdatei nicht verwendet"},
        {"daten/zulauf3.vdt", "Dateifehler"},
        {"daten/zulauf3.vdt-log.txt", ""},
        {"pdf/doc0.pdf", ""},
    };
    for (const SpecialFile& kind : SpecialFiles()) {
        for (const Case& c : cases) {
            const std::string row = std::string(c.entry) + " as " + kind.kind;
            if (!Plant(base, c.entry, kind)) {
                Unplant(base, c.entry);
                continue;
            }
            Child program = StartProgram({"ZULAUF_TEST_BOXES=1"});
            const bool painted = program.WaitFor("painted\n", 30000);
            ::kill(program.pid, SIGKILL);
            program.WaitExit(20000);
            EXPECT_TRUE(painted) << row << ": no window: " << program.output;
            const auto boxes = Boxes(program.output);
            int told = 0;
            for (const std::string& box : boxes) {
                if (!*c.told || box.find(c.told) == std::string::npos) continue;
                ++told;
                EXPECT_NE(box.find(cp1252::ToUtf8(kind.words)), std::string::npos) << row << ": " << box;
                EXPECT_NE(box.find(c.entry), std::string::npos) << row << ": " << box;
            }
            EXPECT_EQ(told, *c.told ? 1 : 0) << row << ": " << program.output;
            Unplant(base, c.entry);
        }
    }
}

// Links planted in the data folder, each to a file or folder outside it, met by the program's
// own work: a log line, a setting, a group list, saving an invoice (the record file, its
// journal), the mail store, keeping a document, a backup, the automatic backup, a restore and
// the take-over. Nothing outside changes or appears, and every refusal says in words that a link
// was met. Then daten/ swapped for a link after the store was opened: nothing lands outside.
TEST_F(DataSafety, ALinkPlantedInTheDataFolderLeadsNothingOutside) {
    const fs::path out = fs::canonical(dir.path()) / "outside";
    fs::create_directories(out / "docs");
    std::ofstream(out / "victim.txt") << "secret";
    std::ofstream(out / "docs/doc0.pdf") << "%PDF outside";
    fs::copy(base / "daten", out / "daten", fs::copy_options::recursive);
    const std::string archive = Backup("sicherung.zip");
    const fs::path previous = fs::path(dir.path()) / "alt";
    ASSERT_TRUE(MakeInvoiceDataFolder(previous.string(), 3, 1));
    fs::rename(previous / "daten/zulauf3.vdt", previous / "daten/zulauf.vdt");
    std::ofstream(previous / "zulauf.exe") << "MZ";
    std::ofstream(previous / "daten/data.ini") << "[GLOBAL]\nalt=1\n";
    std::ofstream(dir / "scan.pdf") << "%PDF scan";
    SetStoreFileErrorSink(RecordFileError);
    auto saveInvoice = [] {
        CZulauf invoice;
        invoice.m_nummer = "RE-LINK";
        GetMainStore().Insert(invoice, TRUE);
        std::string said;
        for (const auto& [path, code] : g_fileErrors)
            said += path + ": " + platform::GetErrorText(code) + "\n";
        return said;
    };
    struct Case {
        const char* link;                 // below the base folder
        const char* target;               // below `out`
        std::function<std::string()> act; // what the program said
    } cases[] = {
        {"daten/zulauf3.vdt-log.txt", "victim.txt",
         [] {
             GetMainStore().LogLines({"Zeile"});
             return kLinkWords; // a log line is not worth a box
         }},
        {"daten/data.ini", "victim.txt",
         [] {
             CUniStammdaten settings;
             EXPECT_FALSE(settings.SetGlobal("x", "1"));
             return std::string(GetLastErrorText().GetString());
         }},
        {"daten/regruppen.txt", "victim.txt",
         [] {
             RecordingMessageBox boxes;
             CZulaufgruppen groups;
             EXPECT_FALSE(groups.Load());
             EXPECT_FALSE(groups.Save()); // the link stays
             std::string said;
             for (const auto& box : boxes.calls) said += box.markup.GetString();
             return said;
         }},
        {"daten/zulauf3.vdt", "daten/zulauf3.vdt", saveInvoice},
        {"daten/zulauf3.vdt-journal", "victim.txt", saveInvoice},
        {"daten/mails.vdt", "victim.txt",
         [] {
             CMyMail mail;
             mail.m_subject = "Rechnung";
             EXPECT_FALSE(GetMailStore().Insert(mail, TRUE));
             GetMailStore().ReleaseFile();
             std::string said;
             for (const auto& [path, code] : g_fileErrors) said += path + ": " + platform::GetErrorText(code);
             return said;
         }},
        {"pdf", "docs",
         [this] { // keeping a document: the copy an invoice's document takes into pdf/
             EXPECT_FALSE(CopyFileBytes((dir / "scan.pdf").c_str(), GetPdfFolderPath("scan.pdf")));
             return std::string(GetLastErrorText().GetString());
         }},
        {"pdf/doc0.pdf", "docs/doc0.pdf",
         [] {
             CMyStringArray files;
             CollectBackupFiles(files);
             BackupOutcome outcome;
             CreateBackupZip(files, GetBackupFilePath("mit-verweis.zip"), false, nullptr, &outcome);
             std::string said;
             for (const LeftOutFile& left : outcome.leftOut) said += left.path.GetString();
             EXPECT_NE(said.find("doc0.pdf"), std::string::npos) << said;
             fs::remove(GetBackupFilePath("mit-verweis.zip").GetString());
             return kLinkWords; // named as a file the backup could not read
         }},
        {"tmp", "docs",
         [] {
             EXPECT_TRUE(GetPrivateTempFolder("verweis-").IsEmpty());
             return std::string(GetLastErrorText().GetString());
         }},
        {"backup", "docs",
         [] {
             BackupOutcome outcome;
             EXPECT_TRUE(CreateAutoBackup(&outcome).IsEmpty());
             return std::string(outcome.error.GetString());
         }},
        {"daten", "daten",
         [&archive] {
             CString error;
             EXPECT_FALSE(RestoreBackupZip(archive.c_str(), nullptr, &error));
             EXPECT_EQ(std::string(error.GetString()).find("Pfad wurde nicht gefunden"), std::string::npos);
             return std::string(error.GetString());
         }},
        {"daten", "daten",
         [&previous] {
             TakeOverResult result;
             CString error;
             EXPECT_TRUE(CopyPreviousVersion(previous.string().c_str(), result, nullptr));
             EXPECT_FALSE(MoveStagedFiles(result.stage, error));
             for (INT_PTR i = 0; i < result.leftOut.GetSize(); ++i) error += result.leftOut[i];
             for (const fs::path& left : Stages(fs::path(GetBaseFolder().GetString()))) fs::remove_all(left);
             EXPECT_EQ(std::string(error.GetString()).find("Pfad wurde nicht gefunden"), std::string::npos);
             return std::string(error.GetString());
         }},
    };
    const auto outside = TreeOf(out);
    for (const Case& c : cases) {
        const fs::path link = base / c.link, aside = base / (std::string(c.link) + ".echt");
        if (Exists(link)) fs::rename(link, aside);
        fs::create_directories(link.parent_path());
        if (fs::is_directory(out / c.target))
            fs::create_directory_symlink(out / c.target, link);
        else
            fs::create_symlink(out / c.target, link);
        g_fileErrors.clear();
        const std::string said = c.act();
        GetMainStore().ReleaseFile();
        GetMailStore().ReleaseFile();
        EXPECT_EQ(TreeOf(out), outside) << c.link;
        EXPECT_NE(said.find(kLinkWords), std::string::npos) << c.link << ": " << said;
        fs::remove_all(link);
        if (Exists(aside)) fs::rename(aside, link);
    }

    // daten/ swapped for a link to a copy outside after the store was opened: the store keeps
    // the file it opened or refuses, and neither the record nor its log line lands outside.
    CZulauf first;
    first.m_nummer = "RE-VORHER";
    ASSERT_TRUE(GetMainStore().Insert(first, TRUE));
    fs::rename(base / "daten", base / "daten.echt");
    fs::create_directory_symlink(out / "daten", base / "daten");
    CZulauf second;
    second.m_nummer = "RE-NACHHER";
    GetMainStore().Insert(second, TRUE);
    GetMainStore().LogLines({"Zeile nach dem Tausch"});
    GetMainStore().ReleaseFile();
    EXPECT_EQ(TreeOf(out), outside);
    fs::remove(base / "daten");
    fs::rename(base / "daten.echt", base / "daten");
    SetStoreFileErrorSink(nullptr);
}

// Data folders in which something stands in the way of a backup, each through the options page's
// backup command and the automatic backup of the restore command: the backup is whole, or it fails
// with a message that names the file or folder and says why, writes no archive, and the restore
// does not start without its automatic backup (the data as they were). tmp/ missing is made again;
// a documents folder that cannot be listed fails the backup like the data folder.
// Nothing outside the base folder changes.
TEST_F(RestoreCommand, ABackupIsWholeOrFailsAndSaysWhy) {
    const fs::path out = fs::canonical(dir.path()) / "outside";
    fs::create_directories(out / "leer");
    fs::copy(base / "daten", out / "daten", fs::copy_options::recursive);
    std::ofstream(out / "fremd.vdt") << "fremd";
    const std::string earlier = Backup("vorher.zip");
    // (The mail store is the first record file the backup copies.)
    const std::string book = GetDataFilePath("zulauf3.vdt").GetString(),
                      mails = GetDataFilePath("mails.vdt").GetString(),
                      temp = GetTempFolderPath("").GetString(), data = base / "daten";
    const std::string notAFolder = "kein Ordner";
    struct Case {
        const char* what;
        std::function<void()> make; // what stands in the way (undone after the case)
        bool whole;
        std::vector<std::string> said; // what the backup's and the automatic backup's messages say
        bool intoBackupFolder;         // the user saves the backup into backup/
    };
    std::vector<Case> cases = {
        {"tmp/ a link",
         [&] { fs::create_directory_symlink(out / "leer", base / "tmp"); },
         false,
         {mails, temp, kLinkWords}},
        {"tmp/ a plain file", [&] { Write(base / "tmp", "keine Ablage"); }, false, {mails, temp, notAFolder}},
        {"tmp/ missing", [] {}, true, {}},
        {"the book a link",
         [&] {
             fs::rename(base / "daten/zulauf3.vdt", base / "zulauf3.vdt.echt");
             fs::create_symlink(out / "fremd.vdt", base / "daten/zulauf3.vdt");
         },
         false,
         {book, kLinkWords}},
        {"daten/ a link",
         [&] {
             fs::rename(base / "daten", base / "daten.echt");
             fs::create_directory_symlink(out / "daten", base / "daten");
         },
         false,
         {data, kLinkWords}},
        {"pdf/ a link",
         [&] {
             fs::rename(base / "pdf", base / "pdf.echt");
             fs::create_directory_symlink(out / "leer", base / "pdf");
         },
         false,
         {(base / "pdf").string(), kLinkWords}},
        {"backup/ a link",
         [&] { fs::create_directory_symlink(out / "leer", base / "backup"); },
         false,
         {(base / "backup").string(), kLinkWords},
         true},
    };
    // The book's journal in the way: no store opens the book beside it, so no backup can take it.
    const std::string journal = book + "-journal";
    const struct {
        const char* what;
        std::function<bool(const std::string&)> make;
        std::string words;
    } inTheWay[] = {
        {"the book's journal a socket", MakeSocketEntry, "sondern ein Socket"},
        {"the book's journal a FIFO", [](const std::string& p) { return SpecialFiles()[0].Make(p); },
         "sondern eine benannte Pipe (FIFO)"},
        {"the book's journal a device node", [](const std::string& p) { return SpecialFiles()[1].Make(p); },
         "sondern eine Ger\xE4tedatei"},
        {"the book's journal a link",
         [&](const std::string& p) {
             fs::create_symlink(out / "fremd.vdt", p);
             return true;
         },
         kLinkWords},
    };
    for (const auto& way : inTheWay) {
        const std::string probe = dir / "probe";
        if (!way.make(probe)) {
            std::printf("%s: the test may not make such an entry here\n", way.what);
            continue;
        }
        fs::remove(probe);
        auto make = [&way, &journal] {
            fs::remove(journal);
            ASSERT_TRUE(way.make(journal));
        };
        cases.push_back({way.what, make, false, {book, journal, way.words}, false});
    }
    const auto outside = TreeOf(out);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(base / "tmp");
        fs::remove_all(base / "backup");
        c.make();
        const auto before = Live();
        const std::string archive =
            c.intoBackupFolder ? (base / "backup/zulauf3.zip").string() : (dir / "sicherung.zip");
        fs::remove(archive);
        std::vector<std::string> texts;
        EXPECT_EQ(RunBackup(archive, texts), c.whole);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(Exists(archive), c.whole);
        EXPECT_NE(texts[0].find(c.whole ? "Daten gesichert" : "Sicherung fehlgeschlagen"), std::string::npos)
            << texts[0];
        for (const std::string& part : c.said) EXPECT_NE(texts[0].find(part), std::string::npos) << texts[0];
        if (c.whole) {
            std::set<std::string> entries;
            for (auto& [entry, bytes] : Entries(archive)) entries.insert(entry);
            EXPECT_EQ(entries.count("daten/zulauf3.vdt"), 1u);
        }

        EXPECT_EQ(RunRestore(earlier, texts), c.whole);
        ASSERT_FALSE(texts.empty());
        if (c.whole) {
            EXPECT_NE(texts.back().find("Daten wiederhergestellt"), std::string::npos) << texts.back();
            std::set<std::string> kept;
            for (auto& [entry, bytes] : Entries((base / "backup/AutoBackup.zip").string()))
                kept.insert(entry);
            EXPECT_EQ(kept.count("daten/zulauf3.vdt"), 1u);
        } else {
            EXPECT_NE(texts.back().find("Automatische Sicherung fehlgeschlagen"), std::string::npos)
                << texts.back();
            for (const std::string& part : c.said)
                EXPECT_NE(texts.back().find(part), std::string::npos) << texts.back();
            EXPECT_EQ(Live(), before);
            EXPECT_TRUE(Stages(base).empty());
        }
        EXPECT_EQ(TreeOf(out), outside);

        for (const char* name : {"tmp", "backup", "daten/zulauf3.vdt", "daten", "pdf"})
            if (fs::is_symlink(base / name)) fs::remove(base / name);
        if (const auto entry = fs::symlink_status(journal); fs::exists(entry) && !fs::is_regular_file(entry))
            fs::remove(journal);
        for (const std::string folder : {"daten", "pdf"})
            if (Exists(base / (folder + ".echt"))) fs::rename(base / (folder + ".echt"), base / folder);
        if (Exists(base / "zulauf3.vdt.echt"))
            fs::rename(base / "zulauf3.vdt.echt", base / "daten/zulauf3.vdt");
        fs::remove_all(base / "tmp");
    }
}

// What a backup leaves out is named whole with its reason in words: a link, no regular file (a
// named pipe), a name the archive cannot carry; the rest is packed.
TEST_F(RestoreCommand, TheFilesABackupLeavesOutAreNamedWithTheirReasons) {
    const fs::path out = fs::canonical(dir.path()) / "outside";
    fs::create_directories(out);
    std::ofstream(out / "fremd.pdf") << "%PDF fremd";
    const std::string longName(180, 'x');
    const struct Case {
        std::string name; // below the base folder, as on disk (UTF-8)
        std::function<void(const fs::path&)> make;
        std::string reason;
    } cases[] = {
        {"pdf/Verweis_" + longName + ".pdf",
         [&](const fs::path& p) { fs::create_symlink(out / "fremd.pdf", p); }, "Eine Verkn\xFCpfung"},
        {"daten/notizen.txt", [&](const fs::path& p) { fs::create_symlink(out / "fremd.pdf", p); },
         "Eine Verkn\xFCpfung"},
        {"pdf/Warteschlange.pdf", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "Keine gew\xF6hnliche Datei"},
        {"daten/rohr.ini", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "Keine gew\xF6hnliche Datei"},
        {"pdf/Steuer\x01"
         "bescheid.pdf",
         [](const fs::path& p) { Write(p, "%PDF"); }, "Ein Name, den das Archiv"},
        {"pdf/\u0141\u00f3d\u017a.pdf", [](const fs::path& p) { Write(p, "%PDF"); },
         "Ein Name, den das Archiv"},
    };
    for (const Case& c : cases) c.make(base / c.name);
    const std::string archive = (dir / "teilweise.zip");
    std::vector<std::string> texts;
    EXPECT_FALSE(RunBackup(archive, texts));
    ASSERT_EQ(texts.size(), 1u);
    const std::string& said = texts[0];
    EXPECT_NE(said.find("Sicherung unvollst"), std::string::npos) << said;
    for (const Case& c : cases) {
        const std::string shown = cp1252::FromUtf8Shown(fs::path(c.name).filename().string());
        const size_t at = said.find(shown);
        ASSERT_NE(at, std::string::npos) << c.name << " in " << said;
        // Its reason follows on the next line, before the next file.
        const size_t reason = said.find("<br>", at);
        EXPECT_EQ(said.compare(reason + 4, c.reason.size(), c.reason), 0)
            << c.name << ": " << said.substr(at);
    }
    std::set<std::string> entries;
    for (auto& [entry, bytes] : Entries(archive)) entries.insert(entry);
    EXPECT_EQ(entries.count("daten/zulauf3.vdt"), 1u);
    EXPECT_EQ(entries.count("pdf/doc0.pdf"), 1u);
    for (const Case& c : cases) EXPECT_EQ(entries.count(c.name), 0u) << c.name;
}
