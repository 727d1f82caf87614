// The idle program with the caret blinking in the side bar's search field: the share of one core
// the program takes over 15 seconds once F6 has put the keys into the search field, on an X
// server of its own (Xvfb with a window manager) over a data folder of 1,000 invoices. Counters:
//   cpu_percent  the program's processor time over the wall time, in percent of one core
//                (target: at most 0.2);
//   seconds      the wall time measured.
#include "platform/sys/exitsocket.h"
#include "tests/app/datafolder.h"
#include "tests/app/spawnprogram.h"
#include "tests/common/tempdir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <signal.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const kServer = "/usr/bin/Xvfb";
const char* const kWindowManager = "/usr/bin/openbox";
const char* const kXdotool = "/usr/bin/xdotool";

std::string Program() {
    return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "app" / "zulauf3")
        .string();
}

// User and system time of a process in clock ticks (fields 14 and 15 of its stat line).
long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) stime = std::atol(field.c_str());
    }
    return utime + stime;
}

void Stop(Child& child) {
    if (child.pid <= 0) return;
    ::kill(child.pid, SIGTERM);
    child.WaitExit(10000);
}

void BM_IdleCaretInSearchField(benchmark::State& state) {
    for (const char* tool : {kServer, kWindowManager, kXdotool})
        if (!std::filesystem::exists(tool)) {
            state.SkipWithError((std::string(tool) + " is not installed").c_str());
            return;
        }
    TempDir dir;
    XServer server;
    if (!server.Start("1920x1080x24", dir.path())) {
        state.SkipWithError(server.Log().c_str());
        return;
    }
    const std::string display = server.Display();
    Child wm = Start({kWindowManager}, dir.path(), {display}, true);
    ::usleep(500000);
    const std::string home = dir / "home", run = dir / "run";
    std::filesystem::create_directories(run);
    std::filesystem::permissions(run, std::filesystem::perms::owner_all);
    Child program;
    if (MakeInvoiceDataFolder(home, 1000, 50))
        program = Start({Program()}, home,
                        {"QT_QPA_PLATFORM=xcb", "ZULAUF_FIRST_PAINT_REPORT=1", display,
                         "XDG_RUNTIME_DIR=" + run, "ZULAUF_REGISTRY_FILE=" + dir / "registry.ini"},
                        true);
    if (program.pid <= 0 || !program.WaitFor("painted\n", 60000)) {
        state.SkipWithError("the program did not report its first paint");
        Stop(program), Stop(wm), server.Stop();
        return;
    }
    ::usleep(1500000);
    // A click on a row gives the window the keys; F6 takes them to the side bar's search field.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{kXdotool, "mousemove", "700", "192", "click", "1"},
          std::vector<std::string>{kXdotool, "key", "F6"}}) {
        Child tool = Start(args, "/", {display}, true);
        tool.WaitExit(10000);
        ::usleep(500000);
    }
    ::usleep(2000000);
    double percent = 0, seconds = 0;
    for (auto _ : state) {
        const long before = CpuTicks(program.pid);
        const auto start = std::chrono::steady_clock::now();
        ::sleep(15);
        const long after = CpuTicks(program.pid);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        percent = 100.0 * double(after - before) / double(::sysconf(_SC_CLK_TCK)) / seconds;
    }
    state.counters["cpu_percent"] = percent;
    state.counters["seconds"] = seconds;
    platform::SendExitRequest(26, run + "/zulauf3");
    if (program.WaitExit(20000) != 0) Stop(program);
    Stop(wm);
    server.Stop();
}

} // namespace

BENCHMARK(BM_IdleCaretInSearchField)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
