// The restore command of the options page (RunRestoreCommand, answered by the test: the open
// dialog through its hook, the backup's information with "Wiederherstellen", every message box
// recorded) against the program's own backups: damaged or forged afterwards (a table: record files
// with blocks of noise, a torn record, ids used up, a store of zeros that claims a million ids, an
// entry longer than it says), each refused with a message that names the file, every file and
// folder of the base folder as before and no automatic backup; and backups that must come back:
// one with a 70 MB store log that holds control bytes (and the archive an older version made of
// it, with the whole log), and one of a store that a power cut left with a torn record.
#include "app/backupcommands.h"
#include "app/backupzip.h"
#include "app/programpresence.h"
#include "boxrecorder.h"
#include "core/programfolders.h"
#include "datafolder.h"
#include "frame/productinfo.h"
#include "intake/mymail.h"
#include "platform/mfc/cwinapp.h"
#include "platform/win/filedialog.h"
#include "platform/zip/ziparchive.h"
#include "store/varbase.h"
#include "tests/common/tempdir.h"
#include "ui/desktopshellui.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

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

class RestoreArchive : public ::testing::Test {
protected:
    void SetUp() override {
        buildFolder = fs::current_path();
        base = fs::path(dir.path()) / "base";
        ASSERT_TRUE(MakeInvoiceDataFolder(base.string(), 5, 3));
        ASSERT_EQ(0, ::chdir(base.c_str()));
        ResetProgramFoldersForTest();
        GetMainStore().SetPath(GetDataFilePath("zulauf3.vdt"));
        GetProductInfo().version = 306;
        GetProductInfo().programId = 26;
        {
            CVarBase mails(GetDataFilePath("mails.vdt"));
            CMyMail mail;
            mail.m_subject = "Rechnung 4711";
            mail.m_from = "lieferant@example.org";
            ASSERT_TRUE(mails.Insert(mail, TRUE));
        }
        fs::remove(base / "daten/mails.vdt-journal");
        fs::remove(base / "daten/zulauf3.vdt-journal");
        Write(base / "daten/data.ini", "[GLOBAL]\nChildID=2\n");
        Write(base / "daten/regruppen.txt", "Waren\n");
        Write(base / "daten/zulauf3.vdt-log.txt", "OPEN - FILE LONGER THAN ITS BLOCK COUNT\r\n");
        for (int i = 0; i < 2; ++i)
            Write(base / "pdf" / ("doc" + std::to_string(i) + ".pdf"), "%PDF " + std::to_string(i));
        if (!AfxGetApp()) new CWinApp("test_app");
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Eltern", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                    0, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(HoldProgramPresence());
    }
    void TearDown() override {
        platform::win::SetFileDialogHook(nullptr);
        LetOtherCopiesIn();
        ReleaseProgramPresence();
        parent.DestroyWindow();
        GetMainStore().ReleaseFile();
        GetMailStore().ReleaseFile();
        fs::current_path(buildFolder);
        ResetProgramFoldersForTest();
    }

    // The program's own backup of the data folder as it is now.
    std::string Backup(const std::string& name) {
        CMyStringArray files;
        CollectBackupFiles(files);
        BackupOutcome outcome;
        std::string path = (fs::path(dir.path()) / name).string();
        EXPECT_TRUE(CreateBackupZip(files, path.c_str(), false, nullptr, &outcome))
            << outcome.error.GetString();
        EXPECT_EQ(outcome.leftOut.GetSize(), 0);
        fs::remove(base / kBackupInfoName); // as before the backup: a restore's test compares the folder
        return path;
    }
    // The archive again with the entries changed (valid checksums: a file damaged before it was
    // packed); an entry changed to "" stays empty.
    std::string Repacked(const std::string& archive, const std::map<std::string, std::string>& changed,
                         const std::string& name) {
        fs::path folder = fs::path(dir.path()) / ("src-" + name);
        fs::create_directories(folder);
        std::vector<platform::ZipSourceFile> sources;
        int n = 0;
        for (auto& [entry, bytes] : Entries(archive)) {
            fs::path file = folder / std::to_string(n++);
            auto it = changed.find(entry);
            Write(file, it == changed.end() ? bytes : it->second);
            sources.push_back({entry, file.string()});
        }
        std::string path = (fs::path(dir.path()) / name).string();
        EXPECT_EQ(platform::WriteZipArchive(path, sources, 1, {}).status, platform::ZipStatus::Ok);
        fs::remove_all(folder);
        return path;
    }
    // The options page's restore command for the archive, the user answering "Wiederherstellen"
    // and OK; the texts of its message boxes.
    bool RunRestore(const std::string& archive, std::vector<std::string>& texts) {
        platform::win::SetFileDialogHook([archive](const platform::win::FileDialogRequest&) {
            platform::win::FileDialogAnswer a;
            a.accepted = true;
            a.paths = {archive};
            return a;
        });
        CDesktopShellUi shell;
        shell.Register();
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

    TempDir dir;
    fs::path buildFolder, base;
    CWnd parent;
};

} // namespace

TEST_F(RestoreArchive, DamagedOrForgedFilesOfTheProgramsOwnBackupAreRefused) {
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
    const std::string damaged = "besch\xE4"
                                "digt",
                      usedUp = "aufgebraucht", tooLarge = "mehr als eine solche";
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
            for (const char* mark : {"PK\x03\x04", "PK\x01\x02"}) { // the sizes of both records
                size_t at = 0;
                while ((at = bytes.find(mark, at, 4)) != std::string::npos) {
                    size_t nameAt = mark[2] == 3 ? 30 : 46, sizeAt = mark[2] == 3 ? 22 : 24;
                    if (bytes.compare(at + nameAt, c.entry.size(), c.entry) == 0)
                        bytes.replace(at + sizeAt, 4, Le32(c.claimed));
                    at += 4;
                }
            }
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

// A log holds whatever its writer wrote and grows without a cap: the backup packs its last 4 MB
// from a line start, the restore takes it as it is; the archive an older version made with the
// whole 70 MB log restores too, without it (the live log stays).
TEST_F(RestoreArchive, ABackupWithAHugeLogOfControlBytesComesBack) {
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
    for (const auto& [name, bytes] : backedUp) EXPECT_EQ(restored[name], bytes) << name;

    Write(base / "daten/data.ini", "[GLOBAL]\nChildID=9\n");
    Write(base / "daten/zulauf3.vdt-log.txt", "neu\r\n");
    ASSERT_TRUE(RunRestore(older, texts));
    restored = Everything(base);
    EXPECT_EQ(restored["daten/zulauf3.vdt-log.txt"], "neu\r\n") << "a log over 64 MB is left out";
    EXPECT_EQ(restored["daten/data.ini"], backedUp["daten/data.ini"]);
    EXPECT_EQ(restored["daten/scanprotokoll.txt"], backedUp["daten/scanprotokoll.txt"]);
}

// A power cut tore the last record of the store (the store never shows it): the backup leaves its
// blocks out of its copy and says so in the store's log, and the backup restores every whole record.
TEST_F(RestoreArchive, ABackupOfAStoreWithARecordAPowerCutToreComesBack) {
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
    EXPECT_EQ(CVarBase::CheckFile(GetDataFilePath("zulauf3.vdt")), CVarBase::FileVerdict::Sound);
}
