// The data folder reached only through itself: below the held folder no link is followed, on
// the way or as the last name, by any operation of the file layer, with openat2 and with the
// walk name by name; a folder swapped for a link after it was held keeps every file in the
// folder that was opened; paths elsewhere go to the system as given.
#include "platform/mfc/cfile.h"
#include "platform/mfc/cfilefind.h"
#include "platform/sys/datafolder.h"
#include "platform/sys/datafolderfiles.h"
#include "platform/sys/fileops.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/privateprofile.h"
#include "platform/sys/wholefilewrite.h"
#include "tests/common/nonfileentries.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <cstdio>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Every entry below the folder, links with their targets, without following one.
std::map<std::string, std::string> Tree(const TempDir& dir, const std::string& folder) {
    std::map<std::string, std::string> tree;
    for (auto& e : fs::recursive_directory_iterator(dir / folder))
        tree[fs::relative(e.path(), dir / folder).string()] =
            e.is_symlink()     ? "-> " + fs::read_symlink(e.path()).string()
            : e.is_directory() ? "/"
                               : dir.Read(fs::relative(e.path(), dir.path()).string());
    return tree;
}

class DataFolderTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        platform::DataFolder::WalkForTest(GetParam());
        dir.Write("outside/secret.txt", "outside");
        dir.Write("outside/sub/keep.txt", "outside");
        dir.Write("base/daten/data.ini", "[a]\nb=1\n");
        dir.MakeDir("base/tmp");
        // A link as a last name, one to a file that is not there yet, folders that are links.
        fs::create_symlink(dir / "outside/secret.txt", dir / "base/daten/zulauf3.vdt-log.txt");
        fs::create_symlink(dir / "outside/made.txt", dir / "base/daten/neu.txt");
        fs::create_directory_symlink(dir / "outside", dir / "base/pdf");
        fs::create_directory_symlink(dir / "outside", dir / "base/daten/backup");
        ASSERT_TRUE(platform::DataFolder::Hold(dir / "base"));
        outside = Tree(dir, "outside");
    }
    void TearDown() override {
        platform::DataFolder::Release();
        platform::DataFolder::WalkForTest(false);
    }

    TempDir dir;
    std::map<std::string, std::string> outside;
};

TEST_P(DataFolderTest, NoOperationGoesThroughALinkBelowTheFolder) {
    const std::string base = dir / "base";
    const struct {
        const char* what;
        std::function<bool()> run;
    } cases[] = {
        {"append to a log that is a link",
         [&] { return platform::AppendToFile(base + "/daten/zulauf3.vdt-log.txt", "line\n"); }},
        {"create through a dangling link",
         [&] { return platform::AppendToFile(base + "/daten/neu.txt", "x"); }},
        {"create in a folder that is a link",
         [&] { return platform::AppendToFile(base + "/pdf/neu.pdf", "x"); }},
        {"read through a folder that is a link",
         [&] {
             int fd = platform::DataFolder::OpenFile(base + "/pdf/secret.txt", O_RDONLY);
             if (fd >= 0) ::close(fd);
             platform::SetLastErrorFromErrno();
             return fd >= 0;
         }},
        {"a record file opened through a folder link",
         [&] {
             CFile file;
             return bool(file.Open((base + "/daten/backup/secret.txt").c_str(), CFile::modeReadWrite));
         }},
        {"whole-file write into a folder link",
         [&] { return platform::WriteWholeFile(base + "/pdf/secret.txt", "overwritten"); }},
        {"a setting written through a link",
         [&] { return platform::ProfileWrite(base + "/daten/zulauf3.vdt-log.txt", "a", "b", "2"); }},
        {"rename into a folder link",
         [&] { return platform::RenameFile(base + "/daten/data.ini", base + "/pdf/data.ini"); }},
        {"rename out of a folder link",
         [&] { return platform::RenameFile(base + "/pdf/secret.txt", base + "/daten/geholt.txt"); }},
        {"remove through a folder link", [&] { return platform::RemoveFile(base + "/pdf/secret.txt"); }},
        {"remove a tree through a folder link", [&] { return platform::RemoveTree(base + "/pdf/sub"); }},
        {"make a folder in a folder link", [&] { return platform::CreateFolders(base + "/pdf/neu"); }},
        {"make a private folder in a folder link",
         [&] { return !platform::MakePrivateFolder(base + "/pdf", "backup-").empty(); }},
        {"an exclusive create in a folder link", [&] { return platform::CreateNewFile(base + "/pdf/neu"); }},
        {"a \"..\" above the folder",
         [&] { return platform::AppendToFile(base + "/daten/../../outside/secret.txt", "x"); }},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(c.run()) << c.what;
        const DWORD error = GetLastError();
        if (std::string(c.what).find("..") == std::string::npos)
            EXPECT_EQ(error, DWORD(ERROR_STOPPED_ON_SYMLINK)) << c.what;
        else
            EXPECT_EQ(error, DWORD(ERROR_ACCESS_DENIED)) << c.what;
        EXPECT_EQ(Tree(dir, "outside"), outside) << c.what;
    }
    // The link is the entry: a whole-file write replaces it, a removal removes it, and what it
    // points to stays as it was (or is never made).
    EXPECT_TRUE(platform::WriteWholeFile(base + "/daten/neu.txt", "neu"));
    EXPECT_EQ(dir.Read("base/daten/neu.txt"), "neu");
    EXPECT_FALSE(fs::is_symlink(dir / "base/daten/neu.txt"));
    EXPECT_TRUE(platform::RemoveFile(base + "/daten/zulauf3.vdt-log.txt"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "base/daten/zulauf3.vdt-log.txt")));
    EXPECT_EQ(Tree(dir, "outside"), outside);
    // The error says what happened, in words.
    EXPECT_NE(platform::GetErrorText(ERROR_STOPPED_ON_SYMLINK).find("Verkn\xFCpfung"), std::string::npos);
}

TEST_P(DataFolderTest, FilesWithoutALinkOnTheirWayWorkAsBefore) {
    const std::string base = dir / "base";
    EXPECT_TRUE(platform::AppendToFile(base + "/daten/log.txt", "eins\n"));
    EXPECT_TRUE(platform::AppendToFile(base + "/daten/log.txt", "zwei\n"));
    EXPECT_TRUE(platform::AppendToFile(base + "//daten//log.txt", "drei\n")); // doubled separators
    EXPECT_EQ(dir.Read("base/daten/log.txt"), "eins\nzwei\ndrei\n");
    EXPECT_TRUE(platform::WriteWholeFile(base + "/daten/group.txt", "g"));
    EXPECT_TRUE(platform::RenameFile(base + "/daten/group.txt", base + "/tmp/group.txt"));
    EXPECT_TRUE(platform::CreateFolders(base + "/tmp/a/b"));
    EXPECT_TRUE(platform::ProfileWrite(base + "/daten/data.ini", "a", "b", "2"));
    EXPECT_EQ(platform::ProfileValue(base + "/daten/data.ini", "a", "b", ""), "2");
    const std::string priv = platform::MakePrivateFolder(base + "/tmp", "backup-");
    EXPECT_EQ(priv.rfind(base + "/tmp/backup-", 0), 0u);
    EXPECT_TRUE(fs::is_directory(priv));
    EXPECT_TRUE(platform::RemoveTree(base + "/tmp"));
    EXPECT_FALSE(fs::exists(dir / "base/tmp"));
    // A case variant is found inside the folder, as in a folder copied from Windows.
    dir.Write("base/Daten2/Rechnung.PDF", "pdf");
    CFile file;
    EXPECT_TRUE(file.Open((base + "/daten2/rechnung.pdf").c_str(), CFile::modeRead));
    EXPECT_EQ(Tree(dir, "outside"), outside);
}

// A listing reads each entry's status once in the folder it holds open; what it gives is what a
// status of the entry's path gives (a link described by what it points to, a dangling one left
// out), and a name no program path spells is left out.
TEST_P(DataFolderTest, AListingGivesEachEntryTheStatusOfItsPath) {
    dir.Write("base/daten/zulauf3.vdt", "12345");
    dir.MakeDir("base/daten/sub");
    dir.Write("base/daten/\xFF.txt", "not 1252");
    dir.Write("base/daten/a\\b.txt", "a backslash");
    const std::string daten = dir / "base/daten";
    std::map<std::string, std::pair<bool, ULONGLONG>> listed;
    CFileFind finder;
    for (BOOL more = finder.FindFile((daten + "/*.*").c_str()); more;) {
        more = finder.FindNextFile();
        listed[finder.GetFileName().str()] = {finder.IsDirectory() != FALSE, finder.GetLength()};
        if (finder.IsDots()) continue; // ".." is no path below the folder
        CFileStatus status;
        ASSERT_TRUE(CFile::GetStatus(finder.GetFilePath(), status)) << finder.GetFileName();
        EXPECT_EQ(finder.IsDirectory() != FALSE, (status.m_attribute & CFile::directory) != 0);
        EXPECT_EQ(finder.GetLength(), status.m_size) << finder.GetFileName();
        CTime written;
        ASSERT_TRUE(finder.GetLastWriteTime(written));
        EXPECT_EQ(written.GetTime(), status.m_mtime.GetTime()) << finder.GetFileName();
    }
    listed.erase("."), listed.erase(".."); // the folder and the one above, as on Windows
    const std::map<std::string, std::pair<bool, ULONGLONG>> expected = {
        {"backup", {true, listed["backup"].second}}, {"data.ini", {false, 8}},
        {"sub", {true, listed["sub"].second}},       {"zulauf3.vdt", {false, 5}},
        {"zulauf3.vdt-log.txt", {false, 7}},
    };
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(Tree(dir, "outside"), outside);
}

TEST_P(DataFolderTest, AFolderSwappedForALinkAfterTheStartKeepsTheFilesInTheFolderOpened) {
    fs::rename(dir / "base", dir / "base.alt");
    fs::create_directory_symlink(dir / "outside", dir / "base");
    const std::string base = dir / "base";
    EXPECT_TRUE(platform::AppendToFile(base + "/daten/log.txt", "eins\n"));
    EXPECT_TRUE(platform::WriteWholeFile(base + "/daten/data.ini", "[a]\n"));
    EXPECT_EQ(dir.Read("base.alt/daten/log.txt"), "eins\n");
    EXPECT_EQ(dir.Read("base.alt/daten/data.ini"), "[a]\n");
    // daten/ itself swapped for a link: refused, nothing outside.
    fs::rename(dir / "base.alt/daten", dir / "base.alt/daten.alt");
    fs::create_directory_symlink(dir / "outside", dir / "base.alt/daten");
    EXPECT_FALSE(platform::AppendToFile(base + "/daten/log.txt", "zwei\n"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_STOPPED_ON_SYMLINK));
    fs::remove(dir / "base");
    EXPECT_EQ(Tree(dir, "outside"), outside);
}

TEST_P(DataFolderTest, PathsElsewhereGoAsGivenAndRelativeOnesOnlyFromTheFolder) {
    // A file the user picked outside the data folder, reached through a link of his own.
    fs::create_directory_symlink(dir / "outside", dir / "picked");
    EXPECT_TRUE(platform::AppendToFile(dir / "picked/export.csv", "x"));
    EXPECT_EQ(dir.Read("outside/export.csv"), "x");
    fs::remove(dir / "outside/export.csv");
    // Relative paths: through the held folder while it is the current directory.
    const fs::path before = fs::current_path();
    fs::current_path(dir / "base");
    EXPECT_FALSE(platform::AppendToFile("pdf/neu.txt", "x"));
    EXPECT_TRUE(platform::AppendToFile("daten/rel.txt", "x"));
    fs::current_path(before);
    EXPECT_EQ(dir.Read("base/daten/rel.txt"), "x");
    EXPECT_EQ(Tree(dir, "outside"), outside);
    // Nothing held: everything goes as given.
    platform::DataFolder::Release();
    EXPECT_TRUE(platform::AppendToFile(dir / "base/pdf/neu.txt", "x"));
    EXPECT_EQ(dir.Read("outside/neu.txt"), "x");
}

// FIFOs and device nodes under the names of files and of folders, met by every kind of open below
// the held folder (by path and in an open folder): each open answers at once, also a FIFO's
// open for writing while a reader waits, and fails with words that say what the entry is; a file
// or a folder where the other is asked for is named as well. A file that opens is handed out
// without O_NONBLOCK.
TEST_P(DataFolderTest, AnOpenBelowTheFolderNeverWaitsAndTakesOnlyWhatWasAskedFor) {
    const std::string base = dir / "base";
    const struct {
        const char* what;
        int flags;
    } opens[] = {{"read", O_RDONLY},
                 {"write", O_WRONLY},
                 {"read and write, made when missing", O_RDWR | O_CREAT},
                 {"append", O_WRONLY | O_CREAT | O_APPEND},
                 {"folder", O_RDONLY | O_DIRECTORY}};
    const int folder = platform::DataFolder::OpenFolder(base + "/daten");
    ASSERT_GE(folder, 0);
    auto said = [](int fd) {
        if (fd >= 0) return std::string("opened");
        return platform::GetErrorText(platform::ErrnoToWinError(errno));
    };
    for (const SpecialFile& kind : SpecialFiles()) {
        const std::string name = std::string("eintrag-") + kind.kind;
        if (!kind.Make(base + "/daten/" + name)) {
            std::printf("no %s node: the test may not make one here\n", kind.kind);
            continue;
        }
        for (const auto& open : opens) {
            const std::string row = name + ", " + open.what;
            const std::string wanted =
                std::string(open.flags & O_DIRECTORY ? "kein Ordner, sondern eine "
                                                     : "keine gew\xF6hnliche Datei, sondern eine ") +
                kind.words;
            std::string byPath, inFolder;
            ASSERT_TRUE(RunsWithin(
                5000,
                [&] { return said(platform::DataFolder::OpenFile(base + "/daten/" + name, open.flags)); },
                byPath))
                << row << ": the open waits";
            ASSERT_TRUE(RunsWithin(
                5000, [&] { return said(platform::DataFolder::OpenFileAt(folder, name, open.flags)); },
                inFolder))
                << row << ": the open in the folder waits";
            EXPECT_NE(byPath.find(wanted), std::string::npos) << row << ": " << byPath;
            EXPECT_EQ(inFolder, byPath) << row;
        }
    }
    // A FIFO that a reader holds open: its open for writing would not wait, and is refused all the
    // same.
    const int reader = ::open((base + "/daten/eintrag-fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_LT(platform::DataFolder::OpenFile(base + "/daten/eintrag-fifo", O_WRONLY), 0);
    EXPECT_EQ(platform::ErrnoToWinError(errno), DWORD(ERROR_ENTRY_IS_FIFO));
    ::close(reader);
    // A folder where a file is asked for, a file where a folder is.
    EXPECT_LT(platform::DataFolder::OpenFile(base + "/tmp", O_RDONLY), 0);
    EXPECT_EQ(platform::ErrnoToWinError(errno), DWORD(ERROR_ENTRY_IS_FOLDER));
    EXPECT_LT(platform::DataFolder::OpenFolder(base + "/daten/data.ini"), 0);
    EXPECT_EQ(platform::ErrnoToWinError(errno), DWORD(ERROR_FOLDER_IS_FILE));
    EXPECT_NE(platform::GetErrorText(ERROR_FOLDER_IS_FILE).find("kein Ordner, sondern eine Datei"),
              std::string::npos);
    // A regular file opens as before, and blocks as a file does.
    const int fd = platform::DataFolder::OpenFile(base + "/daten/data.ini", O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    ::close(fd);
    ::close(folder);
    EXPECT_EQ(Tree(dir, "outside"), outside);
}

INSTANTIATE_TEST_SUITE_P(OpenAndWalk, DataFolderTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WalkedNameByName" : "Openat2"; });

} // namespace
