/*
 * Starts an external program and waits for its end on a thread of its own, which then posts the
 * command to the window. RunProgramWatched hands the process id over in the watch, and ThreadProc
 * waits in short slices so that it notices stop between them. The two threads share the atomics
 * process, exitCode, stop and running; window is cleared under m_noticeLock. WaitForEnd and Reset
 * leave window null, so it must be set again before the next start.
 */
#include "core/processwatch.h"

#include "core/windowsink.h"

#include <chrono>
#include <string>
#include <system_error>

namespace {
const UINT kWmCommand = 0x0111;
const int kLookMs = 100;
} // namespace

void CProcessWatch::ThreadProc(CProcessWatch* watch) {
    bool ended = false;
    platform::ProcessId id = watch->process;
    while (id && !watch->stop) {
        int code = 0;
        int rc = platform::WaitForProcess(id, kLookMs, &code);
        // 0 means the slice passed without an end, so stop is looked at again; 1 brings the exit
        // code. Other results leave the loop with ended false, and the id is released below.
        if (rc == 0) continue;
        if (rc == 1) {
            ended = true;
            watch->exitCode = DWORD(code);
        }
        break;
    }
    if (!ended) platform::ReleaseProcess(id);
    watch->process = 0;
    {
        std::lock_guard<std::mutex> lock(watch->m_noticeLock);
        if (ended && !watch->stop && watch->command && watch->window) {
            auto sink = GetWindowSink();
            if (sink && sink->IsWindow(watch->window))
                sink->PostToWindow(watch->window, kWmCommand, watch->command, 0);
        }
    }
    // Falls last: whoever sees it FALSE can join without a noticeable wait.
    watch->running = FALSE;
}

void CProcessWatch::JoinWatcher() {
    if (m_thread.joinable()) m_thread.join();
}

CProcessWatch::~CProcessWatch() {
    {
        // The lock is given up before the join, because the watcher takes it once more before it
        // ends; joining with it held would deadlock.
        std::lock_guard<std::mutex> lock(m_noticeLock);
        window = nullptr;
        stop = TRUE;
    }
    JoinWatcher();
}

BOOL CProcessWatch::WaitForEnd(DWORD timeoutMs) {
    {
        std::lock_guard<std::mutex> lock(m_noticeLock);
        window = nullptr;
        stop = TRUE;
    }
    auto start = std::chrono::steady_clock::now();
    while (running && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(timeoutMs))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (running) return FALSE;
    JoinWatcher();
    return TRUE;
}

void CProcessWatch::Reset() {
    {
        std::lock_guard<std::mutex> lock(m_noticeLock);
        window = nullptr;
        stop = TRUE;
    }
    JoinWatcher();
    // Cleared only after the join, since a watcher still running writes process and running itself
    // and would go on waiting if stop fell early.
    process = 0;
    exitCode = 0;
    command = 0;
    stop = FALSE;
    running = FALSE;
}

BOOL RunProgramWatched(const char* program, const char* folder, CProcessWatch* watch) {
    if (!watch || !program || watch->running) return FALSE;
    std::string path = program;
    // The size test keeps a lone quote, which is front and back at once, from being cut twice.
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    if (!platform::IsExecutableFile(path)) return FALSE;
    platform::ProcessId id = platform::StartProcess({path, "/refresh"}, folder ? folder : "");
    if (!id) return FALSE;
    watch->JoinWatcher(); // a watcher of an earlier run has ended; only its thread is left
    watch->stop = FALSE;
    watch->process = id;
    watch->running = TRUE;
    try {
        // Assigning to a thread that is still joinable would terminate the program, hence the join
        // above. running is set before the start so that it cannot overwrite the FALSE of a
        // watcher that ends at once.
        watch->m_thread = std::thread(CProcessWatch::ThreadProc, watch);
    } catch (const std::system_error&) {
        watch->running = FALSE; // the program runs unwatched
        watch->process = 0;
        platform::ReleaseProcess(id);
    }
    return TRUE;
}
