// Modes of what the program makes on disk: its folders are private to the user, its files get
// what the user's umask gives a new file and no mode of their own.
#include "platform/sys/fileops.h"
#include "platform/sys/lasterror.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

unsigned ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Runs `body` under `mask` and puts the old umask back.
template <class F> void UnderUmask(mode_t mask, F body) {
    mode_t old = ::umask(mask);
    body();
    ::umask(old);
}

TEST(FileOps, FoldersAreMadePrivateAndExistingOnesKeepTheirMode) {
    TempDir dir;
    std::filesystem::create_directory(dir / "geteilt");
    ::chmod((dir / "geteilt").c_str(), 02770);
    UnderUmask(0, [&] {
        EXPECT_TRUE(platform::CreateFolders(dir / "geteilt/neu/tiefer/"));
        EXPECT_TRUE(platform::CreateFolders(dir / "geteilt")); // already there: nothing to do
    });
    EXPECT_EQ(ModeOf(dir / "geteilt"), 02770u) << "a folder the user shared stays shared";
    // (The set-group-id bit of the shared folder is passed on by the system, as it should.)
    EXPECT_EQ(ModeOf(dir / "geteilt/neu") & 0777, 0700u);
    EXPECT_EQ(ModeOf(dir / "geteilt/neu/tiefer") & 0777, 0700u);

    // Program paths are 1252 texts: a folder whose name has an umlaut is made, and found again
    // when it is there (a data folder below "Büro").
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(platform::CreateFolders(dir / "B\xFCro Daten/daten")) << pass;
        EXPECT_TRUE(std::filesystem::is_directory(dir / "B\xC3\xBCro Daten/daten")) << pass;
    }

    { std::ofstream(dir / "datei") << "x"; }
    EXPECT_FALSE(platform::CreateFolders(dir / "datei"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
    EXPECT_FALSE(platform::CreateFolders(dir / "datei/unter"));
    EXPECT_NE(GetLastError(), DWORD(0));
}

TEST(FileOps, WrittenFilesFollowTheUmask) {
    struct Case {
        mode_t umask;
        unsigned mode;
    } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}, {027, 0640}};
    for (const Case& c : cases) {
        TempDir dir;
        UnderUmask(c.umask, [&] {
            ASSERT_TRUE(platform::WriteNewFile(dir / "anhang.pdf", "%PDF", false));
            ASSERT_TRUE(platform::WriteNewFile(dir / "neu/ersetzt.txt", "a", true));
            ASSERT_TRUE(platform::WriteNewFile(dir / "neu/ersetzt.txt", "b", true));
        });
        EXPECT_EQ(ModeOf(dir / "anhang.pdf"), c.mode) << std::oct << c.umask;
        EXPECT_EQ(ModeOf(dir / "neu/ersetzt.txt"), c.mode) << std::oct << c.umask;
        EXPECT_EQ(dir.Read("neu/ersetzt.txt"), "b");
        int entries = 0;
        for (auto& e : std::filesystem::recursive_directory_iterator(dir.path())) entries += e.exists();
        EXPECT_EQ(entries, 3) << "no temporary file is left";
    }
}

} // namespace
