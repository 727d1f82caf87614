#include "platform/mfc/afx.h"
#include "platform/sys/fileops.h"
#include "platform/sys/filepath.h"
#include "platform/sys/foldercaseindex.h"
#include "platform/sys/wholefilewrite.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

unsigned long long Listings() {
    return platform::FolderCaseIndex::ListingCount();
}

// The folder's modification time moves in clock ticks: wait one out, so that the next
// change shows as a change.
void NextTick() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void InChild(const std::function<void()>& f) {
    pid_t child = ::fork();
    if (child == 0) {
        f();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

// Filling a folder through the program's ways of making files lists it once, not per file.
TEST(FolderCaseIndex, FillingAFolderListsItOnce) {
    TempDir dir;
    dir.Write("PDF/Re.PDF", "%PDF");
    EXPECT_EQ(platform::ResolvePathCase(dir / "pdf/re.pdf"), dir / "PDF/Re.PDF");
    unsigned long long before = Listings();
    for (int i = 0; i < 100; ++i) {
        std::string n = std::to_string(i);
        ASSERT_TRUE(platform::WriteWholeFile(dir / ("PDF/w" + n + ".pdf"), "x"));
        CFile f;
        ASSERT_TRUE(f.Open((dir / ("PDF/c" + n + ".pdf")).c_str(), CFile::modeCreate | CFile::modeWrite));
        f.Close();
        ASSERT_TRUE(platform::CreateNewFile(dir / ("PDF/n" + n + ".pdf")));
    }
    EXPECT_LE(Listings() - before, 1u);
    // Names made meanwhile are found in another case.
    EXPECT_EQ(platform::ResolvePathCase(dir / "PDF/W7.PDF"), dir / "PDF/w7.pdf");
    EXPECT_EQ(platform::ResolvePathCase(dir / "PDF/C99.Pdf"), dir / "PDF/c99.pdf");
    EXPECT_EQ(platform::ResolvePathCase(dir / "PDF/re.pdf"), dir / "PDF/Re.PDF");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "PDF"), {}), 301);
}

// What another program does to the folder shows at the next lookup.
TEST(FolderCaseIndex, ChangesByAnotherProcessAreSeen) {
    TempDir dir;
    dir.Write("Daten/Alt.TXT", "a");
    EXPECT_EQ(platform::ResolvePathCase(dir / "daten/neu.txt"), dir / "Daten/neu.txt");
    NextTick();
    InChild([&] {
        std::filesystem::rename(dir / "Daten/Alt.TXT", dir / "Daten/Weg.TXT");
        dir.Write("Daten/NEU.TXT", "n");
    });
    EXPECT_EQ(platform::ResolvePathCase(dir / "daten/neu.txt"), dir / "Daten/NEU.TXT");
    EXPECT_EQ(platform::ResolvePathCase(dir / "daten/alt.txt"), dir / "Daten/alt.txt");
    EXPECT_EQ(platform::ResolvePathCase(dir / "daten/weg.txt"), dir / "Daten/Weg.TXT");
    // Of several names that differ only in case the first in name order answers.
    NextTick();
    InChild([&] { dir.Write("Daten/neu.TXT", "m"); });
    EXPECT_EQ(platform::ResolvePathCase(dir / "daten/Neu.txt"), dir / "Daten/NEU.TXT");
}

} // namespace
