// The steps of the month-of-invoices journey replayed on a data folder of 100,000 invoices and
// 5,000 companies against the same steps on an empty data folder, in the same run: the program
// on a desktop of its own (Xvfb and a window manager), driven with clicks and keys through the X
// server. A step's time runs from its click or key to the program's next idle line
// (ZULAUF_IDLE_REPORT: the program has done the step's work and painted the window that
// follows), once the window the step leads to has the keys. Each step is taken three times per
// folder; the figures are the medians and their ratio (full over empty).
#include "tests/app/datafolder.h"
#include "tests/app/spawnprogram.h"
#include "platform/sys/exitsocket.h"
#include "tests/common/tempdir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

struct Point {
    int x, y;
};
// Where the journey clicks on the 1920 x 1080 screen (tests/journeys/journey.h).
constexpr Point kSideOpen{60, 184};
constexpr Point kNew{61, 34};
constexpr Point kNewInvoice{123, 63};
constexpr Point kCompany{828, 377};
constexpr Point kTitle{886, 406};
constexpr Point kInvoiceOk{925, 748};
constexpr Point kGrossHeader{1464, 169};
constexpr Point kSearchField{85, 110};

const char* const kSteps[] = {
    "open_dialog", "new_company_question", "new_company_to_main", "known_company_ok", "sort", "search"};

std::string Program() {
    return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "app" / "zulauf3")
        .string();
}

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class Desktop {
public:
    Desktop() {
        for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/openbox", "/usr/bin/xdotool"})
            if (!std::filesystem::exists(tool)) return;
        if (!m_server.Start("1920x1080x24", m_dir.path())) return;
        m_display = m_server.Display();
        m_wm = Start({"/usr/bin/openbox"}, m_dir.path(), {m_display}, true);
        ::usleep(500000);
        m_ok = m_wm.pid > 0;
    }
    ~Desktop() {
        if (m_wm.pid > 0) {
            ::kill(m_wm.pid, SIGTERM);
            m_wm.WaitExit(10000);
        }
    }
    bool Ok() const { return m_ok; }

    std::string Tool(const std::vector<std::string>& args) {
        Child tool = Start(args, "/", {m_display}, true);
        if (tool.pid <= 0) return std::string();
        tool.WaitFor("\x01", 10000);
        tool.WaitExit(10000);
        return tool.output;
    }
    void Move(Point p) { Tool({"/usr/bin/xdotool", "mousemove", std::to_string(p.x), std::to_string(p.y)}); }
    void Click() { Tool({"/usr/bin/xdotool", "click", "1"}); }
    void ClickAt(Point p) {
        Move(p);
        Click();
    }
    void Key(const std::string& key) { Tool({"/usr/bin/xdotool", "key", key}); }
    void Type(const std::string& text) { Tool({"/usr/bin/xdotool", "type", "--delay", "10", text}); }
    std::string Active() {
        std::string id = Tool({"/usr/bin/xdotool", "getactivewindow"});
        return id.substr(0, id.find('\n'));
    }

    // The program on `folder`; false when it did not paint its main window.
    bool Open(const std::string& folder) {
        const std::string run = m_dir / ("run" + std::to_string(++m_runs));
        std::filesystem::create_directories(run);
        std::filesystem::permissions(run, std::filesystem::perms::owner_all);
        m_socket = run + "/zulauf3";
        m_program = Start({Program()}, folder,
                          {"QT_QPA_PLATFORM=xcb", "ZULAUF_FIRST_PAINT_REPORT=1", "ZULAUF_IDLE_REPORT=1",
                           m_display, "XDG_RUNTIME_DIR=" + run, "HOME=" + folder,
                           "ZULAUF_REGISTRY_FILE=" + m_dir / "registry.ini"},
                          true);
        m_read = 0;
        if (m_program.pid <= 0 || !m_program.WaitFor("painted\n", 120000)) return false;
        ::usleep(1500000);
        m_main = Active();
        return !m_main.empty();
    }
    void Close() {
        platform::SendExitRequest(26, m_socket);
        m_program.WaitExit(20000);
    }

    // Sends `input` and waits until the window that has the keys is `main` (or, with `toDialog`,
    // another one), then for the program's first idle line after the input; its milliseconds.
    double Step(const std::function<void()>& input, bool toDialog) {
        const long long start = NowMs();
        input();
        for (int i = 0; i < 200; ++i) {
            const std::string active = Active();
            if (!active.empty() && (active == m_main) != toDialog) break;
            ::usleep(20000);
        }
        const long long deadline = NowMs() + 30000;
        for (;;) {
            for (size_t end; (end = m_program.output.find('\n', m_read)) != std::string::npos;) {
                const std::string line = m_program.output.substr(m_read, end - m_read);
                m_read = end + 1;
                if (line.rfind("idle ", 0) == 0 && std::atoll(line.c_str() + 5) >= start)
                    return double(std::atoll(line.c_str() + 5) - start);
            }
            if (NowMs() > deadline) return -1;
            ReadMore(200);
        }
    }

    // Appends what the program printed within `ms`.
    void ReadMore(int ms) {
        pollfd p{m_program.out, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return;
        char buffer[512];
        const ssize_t n = ::read(m_program.out, buffer, sizeof buffer);
        if (n > 0) m_program.output.append(buffer, size_t(n));
    }

    // One round of the journey's steps; the invoices' companies and numbers carry `tag`.
    bool Round(const std::string& tag, std::map<std::string, std::vector<double>>& times) {
        ClickAt(kSideOpen);
        ::usleep(1500000);
        const auto openDialog = [this] {
            ClickAt(kNew);
            ::usleep(600000);
            Move(kNewInvoice);
            ::usleep(300000);
            return Step([this] { Click(); }, true);
        };
        const auto fill = [this](const std::string& company, const std::string& number) {
            ClickAt(kCompany);
            ::usleep(300000);
            Type(company);
            ClickAt(kTitle);
            ::usleep(300000);
            Type("Wareneingang");
            Key("Tab");
            Key("Tab");
            Type(number);
            for (int i = 0; i < 5; ++i) Key("Tab"); // the date, the due date, two links, the gross
            Type("119,00");
            Key("Tab");
            Move(kInvoiceOk);
            ::usleep(300000);
        };
        const std::string company = "Neue Firma " + tag;
        times["open_dialog"].push_back(openDialog());
        fill(company, "BM-" + tag);
        times["new_company_question"].push_back(Step([this] { Click(); }, true));
        ::usleep(300000);
        times["new_company_to_main"].push_back(Step([this] { Key("Return"); }, false));
        ::usleep(500000);
        if (openDialog() < 0) return false;
        fill(company, "BM-" + tag + "-2");
        times["known_company_ok"].push_back(Step([this] { Click(); }, false));
        ::usleep(500000);
        Move(kGrossHeader);
        ::usleep(300000);
        times["sort"].push_back(Step([this] { Click(); }, false));
        ::usleep(500000);
        ClickAt(kSearchField);
        Type("Firma " + tag);
        ::usleep(300000);
        times["search"].push_back(Step([this] { Key("Return"); }, false));
        ::usleep(500000);
        for (const auto& [step, list] : times)
            if (!list.empty() && list.back() < 0) return false;
        return true;
    }

private:
    TempDir m_dir;
    XServer m_server; // after the folder: it ends first
    Child m_wm, m_program;
    std::string m_display, m_main, m_socket;
    size_t m_read = 0;
    int m_runs = 0;
    bool m_ok = false;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_JourneySteps(benchmark::State& state) {
    Desktop desktop;
    if (!desktop.Ok()) {
        state.SkipWithError("Xvfb, openbox or xdotool is missing");
        return;
    }
    TempDir empty, full;
    if (!MakeInvoiceDataFolder(empty.path(), 0, 0) || !MakeInvoiceDataFolder(full.path(), 100000, 5000)) {
        state.SkipWithError("the data folders could not be made");
        return;
    }
    std::map<std::string, std::vector<double>> emptyTimes, fullTimes;
    for (auto _ : state) {
        for (auto& [folder, times, name] :
             {std::tie(empty, emptyTimes, "e"), std::tie(full, fullTimes, "f")}) {
            if (!desktop.Open(folder.path())) {
                state.SkipWithError("the program did not start");
                return;
            }
            for (int round = 0; round < 3; ++round)
                if (!desktop.Round(std::string(name) + std::to_string(round), times)) {
                    desktop.Close();
                    state.SkipWithError("a step did not end");
                    return;
                }
            desktop.Close();
        }
    }
    for (const char* step : kSteps) {
        const double e = Median(emptyTimes[step]), f = Median(fullTimes[step]);
        state.counters[std::string(step) + "_empty_ms"] = e;
        state.counters[std::string(step) + "_full_ms"] = f;
        state.counters[std::string(step) + "_ratio"] = f / std::max(e, 1.0);
    }
}
BENCHMARK(BM_JourneySteps)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
