// The buffered file writer in front of a real file, the transfer state's wait at exit, and the
// local folder of the cloud drive's files.
#include "cloud/bufferedfilewriter.h"
#include "cloud/cloudtransferstate.h"
#include "core/programfolders.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {
// The letters repeat every 23 bytes from the given first one, so blocks written in the wrong order
// or shifted inside the file differ from the expected bytes.
std::string Block(size_t size, char first) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char(first + i % 23);
    return bytes;
}
} // namespace

TEST(BufferedFileWriter, BlocksReachTheFileInOrderThroughOrPastTheBuffer) {
    TempDir dir;
    struct Case {
        const char* name;
        std::vector<size_t> blocks;
        // Example: 2000 waiting bytes and a block of 299000 make 301000, more than the 300000 of
        // the buffer, so the 2000 go to disk and the 299000 wait.
        size_t onDiskBeforeFlush; // after the last Write
        size_t waiting;
    } cases[] = {
        {"a block larger than the buffer goes straight to the file", {400000}, 400000, 0},
        {"a block that does not fit behind the waiting bytes flushes them first",
         {2000, 299000},
         2000,
         299000},
        {"blocks that fit wait in the buffer", {1000, 2000, 3000}, 0, 6000},
        {"exactly the buffer's size fills it", {300000}, 0, 300000},
        {"waiting bytes, then a block larger than the buffer", {10, 300001}, 300011, 0},
    };
    for (const Case& c : cases) {
        const std::string path = dir / "cache.bin";
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite)) << c.name;
        CBufferedFileWriter writer(&file);
        ASSERT_EQ(writer.Capacity(), 300000u);
        std::string expected;
        char first = 'a';
        for (size_t size : c.blocks) {
            // Each block starts one letter later than the one before, which lets the final
            // comparison tell them apart.
            const std::string block = Block(size, first++);
            EXPECT_TRUE(writer.Write(block.data(), UINT(block.size()))) << c.name;
            expected += block;
        }
        // Read while the file is still open and before Flush, so it counts just what Write itself
        // has passed on.
        EXPECT_EQ(dir.Read("cache.bin").size(), c.onDiskBeforeFlush) << c.name;
        EXPECT_EQ(writer.Used(), c.waiting) << c.name;
        EXPECT_TRUE(writer.Flush()) << c.name;
        EXPECT_EQ(writer.Used(), 0u) << c.name;
        writer.Free();
        file.Close();
        EXPECT_TRUE(dir.Read("cache.bin") == expected) << c.name;
    }
}

TEST(BufferedFileWriter, FileErrorsAreReportedAndAFailedFlushDropsTheWaitingBytes) {
    TempDir dir;
    dir.Write("fest.bin", "alt");
    CFile file; // opened for reading only: every write fails
    ASSERT_TRUE(file.Open((dir / "fest.bin").c_str(), CFile::modeRead));
    CBufferedFileWriter writer(&file);
    const std::string small = Block(100, 'a'), large = Block(300001, 'b');
    // Write reports success although the file refuses writing: 100 bytes fit the buffer and the
    // file is not touched yet. A caller learns of the error from Flush, so that result must be
    // checked too.
    EXPECT_TRUE(writer.Write(small.data(), UINT(small.size()))); // only buffered so far
    EXPECT_FALSE(writer.Flush());
    EXPECT_EQ(writer.Used(), 0u);
    // One byte more than the buffer holds goes straight to the file, so here Write itself returns
    // the error.
    EXPECT_FALSE(writer.Write(large.data(), UINT(large.size())));
    file.Close();
    EXPECT_EQ(dir.Read("fest.bin"), "alt");

    // Without a buffer nothing is written at all.
    writer.Free();
    EXPECT_EQ(writer.Capacity(), 0u);
    EXPECT_FALSE(writer.Write(small.data(), UINT(small.size())));
}

TEST(CloudTransferState, WaitIdleReturnsAtOnceWhenIdleAndStopsARunningTransfer) {
    CCloudTransferState* state = InitCloudTransferState();
    ASSERT_EQ(state, InitCloudTransferState()); // one per process
    state->WaitIdle();
    EXPECT_EQ(state->stop, 0);

    // A transfer that looks at stop between its steps ends when asked; stop falls again after.
    state->busy = 1;
    bool sawStop = false;
    // busy is already 1 when the thread starts, so WaitIdle cannot take the state for idle. The
    // loop has no time limit: if WaitIdle did not raise stop, the test would hang instead of
    // failing.
    std::thread transfer([state, &sawStop] {
        while (!state->stop) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Set before busy falls, since that lets WaitIdle return; the test reads it after join.
        sawStop = true;
        state->busy = 0;
    });
    state->WaitIdle();
    transfer.join();
    EXPECT_TRUE(sawStop);
    EXPECT_EQ(state->busy, 0);
    EXPECT_EQ(state->stop, 0);

    // Reset forgets the pending names and both flags.
    ASSERT_TRUE(state->AddPending("files/a.pdf"));
    CMyStringArray names;
    ASSERT_TRUE(state->GetPending(names));
    EXPECT_EQ(names.GetSize(), 1);
    // Raised by hand so that the reset has a flag to clear.
    state->stop = 1;
    ResetCloudTransferState();
    // names still holds the entry from the first call, so a count of 0 also shows that GetPending
    // replaces the array's content.
    ASSERT_TRUE(state->GetPending(names));
    EXPECT_EQ(names.GetSize(), 0);
    EXPECT_EQ(state->stop, 0);
}

TEST(CloudTransferState, TheFilesFolderLiesInTheBaseFolder) {
    // An empty name gives the folder itself, without a slash at the end.
    EXPECT_EQ(GetCloudFilesPath(""), GetBaseFolder() + "files");
    EXPECT_EQ(GetCloudFilesPath("a b.pdf"), GetBaseFolder() + "files/a b.pdf");
}
