/*
 * Checks how file paths are built below the base folder, which is the current directory at the
 * time it is first asked for, and below the folder of the executable. The base folder is
 * remembered between calls, so the fixture changes directory first and then resets it, before and
 * after each test. The last test covers the text for the thread's last error.
 */
#include "core/programfolders.h"
#include "platform/sys/filepath.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Starts the "program" in a scratch folder of its own and returns to the old directory.
class ProgramFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_old = std::filesystem::current_path();
        std::filesystem::current_path(m_base.path());
        ResetProgramFoldersForTest();
        m_folder = CString(platform::CurrentDirectory() + "/");
    }
    // The old directory is restored before m_base is destroyed, and the second reset keeps the
    // scratch folder from being remembered by later tests.
    void TearDown() override {
        std::filesystem::current_path(m_old);
        ResetProgramFoldersForTest();
    }

    TempDir m_base;
    std::filesystem::path m_old;
    CString m_folder;
};

TEST_F(ProgramFoldersTest, PathsBelowTheBaseFolder) {
    // An empty file name gives the folder itself: without a slash at the end for tmp and pdf, but
    // with one for backup. Callers that append a name must know the difference.
    const CString b = GetBaseFolder();
    EXPECT_EQ(b, m_folder);
    const struct {
        CString actual;
        CString expected;
    } cases[] = {
        {GetBasePath("x.ini"), b + "x.ini"},    {GetDataFilePath("data.ini"), b + "daten/data.ini"},
        {GetTempFolderPath(""), b + "tmp"},     {GetTempFolderPath("a.pdf"), b + "tmp/a.pdf"},
        {GetPdfFolderPath(""), b + "pdf"},      {GetPdfFolderPath("a.pdf"), b + "pdf/a.pdf"},
        {GetBackupFilePath(""), b + "backup/"}, {GetBackupFilePath("z.zip"), b + "backup/z.zip"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST_F(ProgramFoldersTest, BaseFolderStaysWhenTheCurrentDirectoryChanges) {
    // This first call fixes the base folder, so it has to come before the directory changes.
    const CString before = GetDataFilePath("data.ini");
    TempDir other;
    std::filesystem::current_path(other.path());
    EXPECT_EQ(GetBaseFolder(), m_folder);
    EXPECT_EQ(GetDataFilePath("data.ini"), before);
}

TEST_F(ProgramFoldersTest, FoldersCopiedFromWindowsKeepTheirSpelling) {
    m_base.MakeDir("Daten");
    m_base.MakeDir("PDF");
    m_base.MakeDir("Backup");
    // A plain file with the folder's name does not alter the path that is built.
    m_base.Write("tmp", "a file, not a folder");
    const CString b = GetBaseFolder();
    EXPECT_EQ(GetDataFilePath("data.ini"), b + "Daten/data.ini");
    EXPECT_EQ(GetPdfFolderPath(""), b + "PDF");
    EXPECT_EQ(GetBackupFilePath(""), b + "Backup/");
    EXPECT_EQ(GetTempFolderPath("t"), b + "tmp/t");
    // The lower-case folder wins when both exist.
    m_base.MakeDir("daten");
    // The same call gave "Daten" a moment ago, so the spelling is looked up anew and not
    // remembered like the base folder.
    EXPECT_EQ(GetDataFilePath("data.ini"), b + "daten/data.ini");
}

TEST_F(ProgramFoldersTest, ProgramFolderIsTheExecutablesFolder) {
    EXPECT_EQ(GetProgramFolder(), CString(platform::ExecutableFolder()));
    EXPECT_EQ(GetProgramFilePath("logfile.txt"), GetProgramFolder() + "logfile.txt");
}

TEST(LastErrorText, TextOfTheThreadsLastError) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(GetLastErrorText().IsEmpty());
    // The error is read a second time here, so fetching the text must leave the thread's code as
    // it was.
    EXPECT_EQ(GetLastErrorText(), platform::GetErrorText(ERROR_FILE_NOT_FOUND));
    SetLastError(0xDEAD);
    EXPECT_EQ(GetLastErrorText(), platform::GetErrorText(0xDEAD));
}

} // namespace
