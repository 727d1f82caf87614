// CProcessWatch with real child processes: the end notice, stopping before the end, command 0,
// a window that is gone, and programs started without a shell.
#include "core/processwatch.h"
#include "core/windowsink.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Posted {
    HANDLE window;
    UINT message;
    WPARAM wParam;
};

// Records what goes to windows; one window handle exists.
class RecordingSink : public IWindowSink {
public:
    HANDLE live = reinterpret_cast<HANDLE>(0x1234);
    bool HasMainWindow() override { return false; }
    bool PostToMainWindow(UINT, WPARAM, LPARAM) override { return false; }
    bool SendToMainWindow(UINT, WPARAM, LPARAM, LRESULT*) override { return false; }
    bool IsWindow(HANDLE window) override { return window == live; }
    bool PostToWindow(HANDLE window, UINT message, WPARAM wParam, LPARAM) override {
        std::lock_guard<std::mutex> lock(mutex);
        posted.push_back({window, message, wParam});
        return true;
    }
    std::vector<Posted> Taken() {
        std::lock_guard<std::mutex> lock(mutex);
        return posted;
    }
    std::mutex mutex;
    std::vector<Posted> posted;
};

class ProcessWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        sink = std::make_shared<RecordingSink>();
        SetWindowSink(sink);
        // A folder name that a shell would read as a second command.
        dir.MakeDir("bank; touch pwned");
        program = (dir / "bank; touch pwned/refresh prog.sh");
        std::ofstream(program) << "#!/bin/sh\necho \"$1\" > args.txt\nsleep 0.3\nexit 3\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }
    void TearDown() override { SetWindowSink(nullptr); }

    static void WaitUntilEnded(CProcessWatch& watch) {
        for (int i = 0; i < 500 && watch.running; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    TempDir dir;
    std::string program;
    std::shared_ptr<RecordingSink> sink;
};

TEST_F(ProcessWatchTest, EndOfTheProgramPostsTheCommandOnce) {
    CProcessWatch watch;
    watch.window = sink->live;
    watch.command = 32988;
    std::string quoted = "\"" + program + "\"";
    ASSERT_TRUE(RunProgramWatched(quoted.c_str(), (dir.path() + "/").c_str(), &watch));
    EXPECT_TRUE(watch.running);
    WaitUntilEnded(watch);
    ASSERT_FALSE(watch.running);
    auto posted = sink->Taken();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(sink->live, posted[0].window);
    EXPECT_EQ(0x0111u, posted[0].message);
    EXPECT_EQ(32988u, posted[0].wParam);
    EXPECT_EQ(3u, watch.exitCode);
    // The parameter arrived as one argument, the working folder was used, no shell ran.
    std::ifstream args(dir / "args.txt");
    std::string line;
    std::getline(args, line);
    EXPECT_EQ("/refresh", line);
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(ProcessWatchTest, WaitForEndBeforeTheEndPostsNothing) {
    CProcessWatch watch;
    watch.window = sink->live;
    watch.command = 32988;
    ASSERT_TRUE(RunProgramWatched(program.c_str(), (dir.path() + "/").c_str(), &watch));
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(watch.WaitForEnd());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(watch.running);
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the program ends meanwhile
    EXPECT_TRUE(sink->Taken().empty());
    // Reset makes the watch ready for the next run.
    watch.Reset();
    watch.window = sink->live;
    watch.command = 5;
    ASSERT_TRUE(RunProgramWatched(program.c_str(), (dir.path() + "/").c_str(), &watch));
    WaitUntilEnded(watch);
    EXPECT_EQ(1u, sink->Taken().size());
}

TEST_F(ProcessWatchTest, NoNoticeWithoutCommandOrWindow) {
    struct {
        UINT command;
        HANDLE window;
    } cases[] = {{0, sink->live}, {32988, reinterpret_cast<HANDLE>(0x999)}, {32988, nullptr}};
    for (auto& c : cases) {
        CProcessWatch watch;
        watch.window = c.window;
        watch.command = c.command;
        ASSERT_TRUE(RunProgramWatched(program.c_str(), (dir.path() + "/").c_str(), &watch));
        WaitUntilEnded(watch);
        EXPECT_FALSE(watch.running);
    }
    EXPECT_TRUE(sink->Taken().empty());
}

TEST_F(ProcessWatchTest, ProgramThatCannotStartStartsNoWatch) {
    CProcessWatch watch;
    EXPECT_FALSE(RunProgramWatched((dir / "missing.exe").c_str(), (dir.path() + "/").c_str(), &watch));
    EXPECT_FALSE(RunProgramWatched(program.c_str(), (dir / "no-such-folder").c_str(), &watch));
    EXPECT_FALSE(watch.running);
}

// Only an absolute path to a regular executable file starts: a name is never looked up on
// PATH or in the current folder, and a program file of another system is refused up front.
TEST_F(ProcessWatchTest, OnlyAnAbsolutePathToAnExecutableFileStarts) {
    const std::string windowsProgram = dir / "fundix3.exe";
    std::ofstream(windowsProgram) << "MZ\x90";
    const std::string notExecutable = dir / "plain.sh";
    std::ofstream(notExecutable) << "#!/bin/sh\nexit 0\n";
    std::filesystem::create_directories(dir / "folder.exe");
    std::filesystem::permissions(dir / "folder.exe", std::filesystem::perms::owner_all);
    const struct {
        std::string path;
        const char* why;
    } refused[] = {
        {"sh", "a name from PATH"},
        {"./refresh prog.sh", "a relative path"},
        {windowsProgram, "a file without the execute right"},
        {notExecutable, "a script without the execute right"},
        {dir / "folder.exe", "a folder"},
        {"", "nothing"},
    };
    for (const auto& c : refused) {
        CProcessWatch watch;
        EXPECT_FALSE(RunProgramWatched(c.path.c_str(), dir.path().c_str(), &watch)) << c.why;
        EXPECT_FALSE(watch.running) << c.why;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "args.txt"));
}

TEST_F(ProcessWatchTest, DestroyingTheWatchStopsTheWatcher) {
    // A child that runs far longer than the destruction may take, also on a loaded machine.
    const std::string slow = dir / "bank; touch pwned/slow prog.sh";
    std::ofstream(slow) << "#!/bin/sh\nsleep 2\nexit 3\n";
    std::filesystem::permissions(slow, std::filesystem::perms::owner_all);
    auto start = std::chrono::steady_clock::now();
    {
        CProcessWatch watch;
        watch.window = sink->live;
        watch.command = 1;
        ASSERT_TRUE(RunProgramWatched(slow.c_str(), (dir.path() + "/").c_str(), &watch));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500))
        << "waited for the child";
    std::this_thread::sleep_until(start + std::chrono::milliseconds(2500)); // the child has ended
    EXPECT_TRUE(sink->Taken().empty());
}

} // namespace
