// Start-up of the program: from process start to the first painted main window on a data
// folder of 100,000 invoices and 5,000 companies, against a minimal Qt Widgets program that
// opens one window (this benchmark itself, started with --reference-window), both measured in
// the same run. Reports the ratio and the program's resident memory after start-up, also as a
// ratio to the reference's (rss_ratio).
#include "tests/app/datafolder.h"
#include "tests/app/spawnprogram.h"
#include "platform/sys/exitsocket.h"
#include "tests/common/tempdir.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Self() {
    return std::filesystem::canonical("/proc/self/exe").string();
}

std::string Program() {
    return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "app" / "zulauf3")
        .string();
}

// Starts a program, waits for its "painted" line; the seconds it took and its resident memory.
bool TimeToFirstPaint(const std::vector<std::string>& args, const std::string& dir,
                      const std::vector<std::string>& env, double& seconds, long& rssKb) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int out = SpawnWithOutput(args, dir, env, pid);
    if (out < 0) return false;
    std::string output;
    bool painted = false;
    while (!painted) {
        pollfd p{out, POLLIN, 0};
        if (::poll(&p, 1, 120000) <= 0) break;
        char buf[128];
        ssize_t n = ::read(out, buf, sizeof buf);
        if (n <= 0) break;
        output.append(buf, size_t(n));
        painted = output.find("painted\n") != std::string::npos;
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rssKb = 0;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) rssKb = std::atol(line.c_str() + 6);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    ::close(out);
    return painted;
}

struct Folder {
    TempDir dir;
    bool ok = MakeInvoiceDataFolder(dir.path(), 100000, 5000);
};

Folder& Data() {
    static Folder folder;
    return folder;
}

void BM_ProgramStartToFirstPaint(benchmark::State& state) {
    Folder& data = Data();
    if (!data.ok) {
        state.SkipWithError("the data folder could not be made");
        return;
    }
    std::string run = data.dir / "run";
    std::filesystem::create_directories(run);
    std::filesystem::permissions(run, std::filesystem::perms::owner_all);
    double program = 0, reference = 0;
    long rss = 0, refRss = 0;
    int rounds = 0;
    for (auto _ : state) {
        double s = 0;
        long kb = 0;
        if (!TimeToFirstPaint({Program()}, data.dir.path(),
                              {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + run,
                               "ZULAUF_REGISTRY_FILE=" + data.dir / "registry.ini",
                               "ZULAUF_FIRST_PAINT_REPORT=1"},
                              s, kb)) {
            state.SkipWithError("the program did not report its first paint");
            return;
        }
        program += s;
        rss = kb;
        if (!TimeToFirstPaint({Self(), "--reference-window"}, data.dir.path(), {"QT_QPA_PLATFORM=offscreen"},
                              s, kb)) {
            state.SkipWithError("the reference window did not paint");
            return;
        }
        reference += s;
        refRss = kb;
        ++rounds;
    }
    state.counters["program_ms"] = 1000 * program / rounds;
    state.counters["reference_ms"] = 1000 * reference / rounds;
    state.counters["ratio"] = program / reference;
    state.counters["program_rss_kb"] = double(rss);
    state.counters["reference_rss_kb"] = double(refRss);
    state.counters["rss_ratio"] = refRss > 0 ? double(rss) / double(refRss) : 0;
}
BENCHMARK(BM_ProgramStartToFirstPaint)->Iterations(5)->Unit(benchmark::kMillisecond);

// The reference: one maximised window that says when it was first painted.
class ReferenceWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::white);
        if (m_reported) return;
        m_reported = true;
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
    }
    bool m_reported = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--reference-window") == 0) {
        QApplication app(argc, argv);
        ReferenceWindow window;
        window.showMaximized();
        return app.exec();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
