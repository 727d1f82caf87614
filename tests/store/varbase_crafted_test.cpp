// Record files made by hand that no power cut leaves: a book stretched to billions of blocks (holes)
// with a journal entry far past its data, a header count of 0 over it, a count near 2^31. What the
// store trusts follows the header, never the file's length: each open, listing, load by id, insert
// and backup ends within seconds in a child with a 1 GB address space, and a count the header
// cannot vouch for is refused as damaged.
#include "store/storefile.h"
#include "workload.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kBook = 20;

class CraftedFiles : public ::testing::Test {
protected:
    void SetUp() override { SetStoreFileErrorSink(RecordFileError); }
    void TearDown() override { SetStoreFileErrorSink(nullptr); }
    std::string Path() const { return m_dir / "zulauf3.vdt"; }

    // The book of kBook records, as its store left it; the id of one of them.
    uint32_t MakeBook() {
        CVarBase store(Path().c_str());
        uint32_t id = 0;
        for (int i = 0; i < kBook; ++i) {
            TestRecord r(&store);
            r.m_number = i + 1;
            r.m_text = Pattern(r.m_number, 300);
            EXPECT_TRUE(store.Insert(r, TRUE));
            if (i == kBook / 2) id = r.m_id;
        }
        store.ReleaseFile();
        return id;
    }
    void SetHeader(int field, uint32_t value) {
        std::string bytes = m_dir.Read("zulauf3.vdt");
        bytes.replace(size_t(field), 4, Le32(value));
        m_dir.Write("zulauf3.vdt", bytes);
    }
    TempDir m_dir;
};

// What a child did with the book: the records it listed, whether a load by id, an insert and a
// backup went through.
struct Outcome {
    int listed = -1;
    bool loaded = false, inserted = false, backedUp = false;
};

// Runs the open, listing, load, insert and backup in a child with a 1 GB address space and a time
// limit of `seconds`; false (and why) when the child did not end by itself in time.
bool InChild(const std::string& path, const std::string& copy, uint32_t id, unsigned seconds, Outcome& out,
             std::string& why) {
    int pipe[2];
    if (::pipe(pipe) != 0) return why = "no pipe", false;
    pid_t child = fork();
    if (child == 0) {
        ::close(pipe[0]);
        struct rlimit space {uint64_t(1) << 30, uint64_t(1) << 30};
        ::setrlimit(RLIMIT_AS, &space);
        ::alarm(seconds);
        Outcome o;
        {
            CVarBase store(path.c_str());
            TestRecord r(&store);
            o.listed = 0;
            while (r.GetNext()) ++o.listed;
            TestRecord byId(&store);
            o.loaded = store.LoadById(byId, id) && byId.m_number == kBook / 2 + 1;
            TestRecord added(&store);
            added.m_number = 99;
            added.m_text = Pattern(99, 300);
            o.inserted = store.Insert(added, TRUE);
        }
        CVarBase store(path.c_str());
        o.backedUp = CStoreFile::CopySettled(store, copy.c_str());
        (void)!::write(pipe[1], &o, sizeof o);
        _exit(0);
    }
    ::close(pipe[1]);
    int status = 0;
    waitpid(child, &status, 0);
    const bool read = ::read(pipe[0], &out, sizeof out) == ssize_t(sizeof out);
    ::close(pipe[0]);
    if (WIFSIGNALED(status))
        return why = WTERMSIG(status) == SIGALRM ? "still running after the time limit"
                                                 : "ended by signal " + std::to_string(WTERMSIG(status)),
               false;
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return why = "did not finish", false;
    return true;
}

} // namespace

TEST_F(CraftedFiles, WhatTheStoreTrustsFollowsItsHeaderNeverTheFilesLength) {
    const struct Case {
        const char* what;
        int64_t entryAt;   // a journal entry's block (-1: none)
        int64_t count;     // the header's block count (-1: as the store wrote it)
        bool damaged;      // refused as damaged: nothing listed, inserted or backed up
    } cases[] = {
        {"an entry at block 2^20", int64_t(1) << 20, -1, false},
        {"an entry one block past the end, at 2^31", int64_t(1) << 31, -1, false},
        {"an entry at 2^32 - 256", (int64_t(1) << 32) - 256, -1, false},
        {"a count of 0", -1, 0, false},
        {"a count near 2^31", -1, int64_t(kStretchedBlocks) - 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"zulauf3.vdt", "zulauf3.vdt-journal", "zulauf3.vdt-journal-aside",
                                 "zulauf3.vdt-log.txt", "kopie.vdt"})
            std::filesystem::remove(m_dir / name);
        const uint32_t id = MakeBook();
        if (c.count >= 0) SetHeader(CVarBase::kHeaderBlocks, uint32_t(c.count));
        std::filesystem::resize_file(Path(), kStretchedBlocks * 256);
        if (c.entryAt >= 0) {
            ASSERT_TRUE(PlantJournalEntry(Path(), uint64_t(c.entryAt)));
        }
        Outcome o;
        std::string why;
        ASSERT_TRUE(InChild(Path(), m_dir / "kopie.vdt", id, 10, o, why)) << why;
        EXPECT_EQ(o.listed, c.damaged ? 0 : kBook);
        EXPECT_EQ(o.loaded, !c.damaged);
        EXPECT_EQ(o.inserted, !c.damaged);
        EXPECT_EQ(o.backedUp, !c.damaged);
        EXPECT_EQ(CStoreFile::IsRefused(Path().c_str()), c.damaged);
        const std::string log = m_dir.Read("zulauf3.vdt-log.txt");
        if (c.entryAt >= 0) {
            EXPECT_NE(log.find("REACHING TOO FAR PAST THE FILE'S END"), std::string::npos) << log;
            EXPECT_FALSE(m_dir.Read("zulauf3.vdt-journal-aside").empty());
        }
        if (c.damaged) EXPECT_NE(log.find("ITS NEXT ID AND MOVES VOUCH FOR"), std::string::npos) << log;
        // The copy holds no more than the book and what the header vouches for.
        if (o.backedUp)
            EXPECT_LE(std::filesystem::file_size(m_dir / "kopie.vdt"), uint64_t(80) << 20);
        // The header's count stays within what it vouches for.
        if (!c.damaged) {
            uint8_t head[256] = {};
            std::ifstream(Path(), std::ios::binary).read(reinterpret_cast<char*>(head), sizeof head);
            EXPECT_TRUE(CStoreFile::IsCountVouched(head));
        }
    }
}
