// Program copies iterating while three others insert, grow, shrink and delete: every pass hands
// out whole records, each id once, and every record that existed through the pass. The readers
// never wait behind the writers (only behind a backup), so their passes meet the writers' moves
// at every moment; three of them, so that a pass that misses a record now and then shows within
// the test's time. ZULAUF_READER_SECONDS sets how long the writers run (10 s unless given).
#include "workload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int Seconds() {
    const char* text = std::getenv("ZULAUF_READER_SECONDS");
    int seconds = text ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 10;
}

// One writer: moves its permanent records about by growing and shrinking them, and inserts and
// deletes records of its own besides. Each failed step is written to the failures file.
[[noreturn]] void Write(const std::string& path, std::vector<uint32_t> permanent, int owner, int seconds,
                        const std::string& failuresPath) {
    CVarBase store(path.c_str());
    store.SetLockRetry(1, 30000);
    std::mt19937 rng(unsigned(owner * 131));
    std::vector<uint32_t> transient;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int failures = 0, step = 0;
    FILE* out = std::fopen(failuresPath.c_str(), "w");
    auto fail = [&](const char* what, uint32_t id) {
        ++failures;
        std::fprintf(out, "writer %d step %d: %s of record %u failed (error %lu)\n", owner, step, what, id,
                     (unsigned long)GetLastError());
        std::fflush(out);
    };
    for (; std::chrono::steady_clock::now() < end; ++step) {
        TestRecord r(&store);
        unsigned choice = rng() % 4;
        if (choice < 2) { // grow or shrink a permanent record
            uint32_t id = permanent[rng() % permanent.size()];
            if (!store.LoadById(r, id)) {
                fail("load", id);
                continue;
            }
            r.m_number = int32_t(rng() % 100000);
            r.m_text = Pattern(r.m_number, 20 + int(rng() % 3000));
            if (!store.Save(r)) fail("save", id);
        } else if (choice == 2 || transient.empty()) {
            r.m_number = int32_t(rng() % 100000);
            r.m_text = Pattern(r.m_number, 20 + int(rng() % 2000));
            if (store.Insert(r, TRUE)) transient.push_back(r.m_id);
        } else {
            size_t at = rng() % transient.size();
            if (store.LoadById(r, transient[at])) {
                r.m_used = 0;
                if (store.Save(r)) transient.erase(transient.begin() + long(at));
            }
        }
    }
    std::fclose(out);
    _exit(failures == 0 ? 0 : 3);
}

} // namespace

TEST(VarBaseReaders, AReaderSeesWholeRecordsOnceEachWhileOthersWrite) {
    constexpr int kWriters = 3, kReaders = 3, kPermanent = 12;
    TempDir dir;
    std::string path = dir / "zulauf3.vdt";
    std::vector<std::vector<uint32_t>> permanent(kWriters);
    std::set<uint32_t> all;
    {
        CVarBase store(path.c_str());
        for (int w = 0; w < kWriters; ++w)
            for (int i = 0; i < kPermanent; ++i) {
                TestRecord r(&store);
                r.m_number = w * 100 + i;
                r.m_text = Pattern(r.m_number, 100 + 150 * i);
                ASSERT_TRUE(store.Insert(r, TRUE));
                permanent[size_t(w)].push_back(r.m_id);
                all.insert(r.m_id);
            }
    }
    int seconds = Seconds();
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t child = fork();
        if (child == 0)
            Write(path, permanent[size_t(w)], w + 1, seconds, dir / ("failures" + std::to_string(w + 1)));
        children.push_back(child);
    }
    // Each reader writes what went wrong to its file and ends with the number of its passes.
    auto read = [&](int reader) {
        CVarBase store(path.c_str());
        store.SetLockRetry(1, 30000);
        std::ofstream out(dir / ("reader" + std::to_string(reader)));
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int passes = 0;
        for (bool failed = false; std::chrono::steady_clock::now() < end && !failed; ++passes) {
            TestRecord r(&store);
            std::set<uint32_t> seen;
            while (r.GetNext()) {
                if (r.m_text != Pattern(r.m_number, r.m_text.GetLength()))
                    failed = true, out << "torn record " << r.m_id << " (number " << r.m_number << ", "
                                       << r.m_text.GetLength() << " characters, first block "
                                       << r.m_firstBlock << ") in pass " << passes << "\n";
                if (!seen.insert(r.m_id).second)
                    failed = true, out << "record " << r.m_id << " twice in pass " << passes << "\n";
            }
            for (uint32_t id : all)
                if (!seen.count(id))
                    failed = true,
                    out << "record " << id << " missing in pass " << passes << " (" << seen.size()
                        << " records seen, "
                        << (r.WalkedToTheEnd() ? "walked to the end)\n" : "the walk ended early)\n");
        }
        out.close();
        _exit(std::min(passes, 250));
    };
    std::vector<pid_t> readers;
    for (int reader = 1; reader <= kReaders; ++reader) {
        pid_t child = fork();
        if (child == 0) read(reader);
        readers.push_back(child);
    }
    for (int reader = 1; reader <= kReaders; ++reader) {
        int status = 0;
        waitpid(readers[size_t(reader - 1)], &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) > 3)
            << "reader " << reader << " ended with " << status;
        EXPECT_EQ(dir.Read("reader" + std::to_string(reader)), "") << "reader " << reader;
    }
    for (int w = 0; w < kWriters; ++w) {
        int status = 0;
        waitpid(children[size_t(w)], &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "writer " << w + 1 << " ended with status " << status << ":\n"
            << dir.Read("failures" + std::to_string(w + 1));
    }
    std::map<uint32_t, RecordState> last = ReadAll(path);
    for (uint32_t id : all)
        EXPECT_TRUE(last.count(id)) << "record " << id << " missing after the writers ended";
}
