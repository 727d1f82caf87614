/*
 * Checks that a file is either replaced completely or left as it was, both through the single call
 * WriteWholeFile and through the steps Begin, Write and Commit of WholeFileWrite. Each test works
 * in a TempDir of its own and lists that folder at the end, so a temporary file left behind shows
 * up as an extra name. Failures are also compared by their last error code.
 */
#include "platform/sys/lasterror.h"
#include "platform/sys/wholefilewrite.h"
#include "tests/common/tempdir.h"
#include "tests/common/filesizelimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Sorted because the directory iterator promises no order. It does not go into subfolders.
std::vector<std::string> Entries(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WholeFileWrite, WritesNewAndReplacesOldLeavingNothingBeside) {
    TempDir dir;
    ASSERT_TRUE(platform::WriteWholeFile(dir / "a.txt", "first"));
    EXPECT_EQ(dir.Read("a.txt"), "first");
    ASSERT_TRUE(platform::WriteWholeFile(dir / "a.txt", ""));
    EXPECT_EQ(dir.Read("a.txt"), "");
    // A name at the longest the file system allows still gets a temporary file beside it.
    std::string longName(255, 'n');
    // With 255 characters taken, a temporary name made by adding to the target's name would be too
    // long.
    ASSERT_TRUE(platform::WriteWholeFile(dir / longName, "long"));
    EXPECT_EQ(dir.Read(longName), "long");
    // Read also gives "" for a missing file, so this list is what proves that the empty a.txt
    // exists.
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"a.txt", longName}));
}

// Two program copies may save one file at the same moment: each write must stay whole.
TEST(WholeFileWrite, ConcurrentWritersOfOneFileNeverMix) {
    TempDir dir;
    std::vector<std::thread> writers;
    // Each thread counts in its own element, so no lock is needed, and the counts are read after
    // the joins.
    std::vector<int> failures(8, 0);
    for (int w = 0; w < 8; ++w)
        writers.emplace_back([&, w] {
            // Letter and length belong together: writer 2 writes 12288 times 'c'.
            std::string bytes(4096 * (w + 1), char('a' + w));
            for (int i = 0; i < 50; ++i)
                if (!platform::WriteWholeFile(dir / "shared.ini", bytes)) ++failures[w];
        });
    for (auto& t : writers) t.join();
    EXPECT_EQ(failures, std::vector<int>(8, 0));
    std::string last = dir.Read("shared.ini");
    ASSERT_FALSE(last.empty());
    // A mix of writers shows as a second letter, a cut or overlong file as a length that does not
    // fit the letter: 'c' needs 3 * 4096 bytes.
    EXPECT_EQ(last, std::string(last.size(), last[0]));
    EXPECT_EQ(last.size(), size_t(4096 * (last[0] - 'a' + 1)));
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"shared.ini"});
}

// Every failure leaves the old file (or folder) as it was and no temporary file behind.
TEST(WholeFileWrite, FailuresKeepTheOldFile) {
    struct Case {
        const char* name;
        std::function<bool(const TempDir&)> write;
        DWORD error;
    };
    const std::string big(64 * 1024, 'x');
    Case cases[] = {
        {"the target is a folder", // told as what it is, not as a refused access
         [](const TempDir& d) { return platform::WriteWholeFile(d / "folder", "new"); },
         ERROR_ENTRY_IS_FOLDER},
        {"the folder is missing",
         [](const TempDir& d) { return platform::WriteWholeFile(d / "missing/old.txt", "new"); },
         ERROR_FILE_NOT_FOUND},
        {"a write fails part-way",
         [&](const TempDir& d) {
             // The 64 KiB text cannot fit under this limit, so the write breaks off after it has
             // begun.
             FileSizeLimit limit(4096);
             return platform::WriteWholeFile(d / "old.txt", big);
         },
         ERROR_GEN_FAILURE}, // EFBIG
        {"the name must be free",
         [](const TempDir& d) {
             platform::WholeFileWrite w;
             return w.Begin(d / "old.txt") && w.Write("new", 3) && w.Commit(false);
         },
         ERROR_FILE_EXISTS},
        {"dropped without commit",
         [](const TempDir& d) {
             platform::WholeFileWrite w;
             EXPECT_TRUE(w.Begin(d / "old.txt") && w.Write("new", 3));
             // Nothing fails in this case, so it sets the code the loop expects. `w` is destroyed
             // after this line, so dropping it must also leave the last error alone.
             SetLastError(ERROR_GEN_FAILURE);
             return false;
         },
         ERROR_GEN_FAILURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write("old.txt", "old");
        std::filesystem::create_directory(dir / "folder");
        dir.Write("folder/inside", "kept");
        // Cleared so that a code left by the setup or an earlier case cannot pass for this one's.
        SetLastError(0);
        EXPECT_FALSE(c.write(dir));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(dir.Read("old.txt"), "old");
        EXPECT_EQ(dir.Read("folder/inside"), "kept");
        EXPECT_EQ(Entries(dir), (std::vector<std::string>{"folder", "old.txt"}));
    }
}

TEST(WholeFileWrite, CommitWithoutReplaceTakesAFreeName) {
    TempDir dir;
    platform::WholeFileWrite w;
    ASSERT_TRUE(w.Begin(dir / "new.txt"));
    ASSERT_TRUE(w.Write("fresh", 5));
    ASSERT_TRUE(w.Commit(false));
    EXPECT_EQ(dir.Read("new.txt"), "fresh");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"new.txt"});
    EXPECT_FALSE(w.Write("more", 4)); // the write is over
}

} // namespace
