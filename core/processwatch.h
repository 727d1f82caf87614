// CProcessWatch and RunProgramWatched: start an external program with "/refresh" and post
// WM_COMMAND to a window when it has ended. Invariants:
// 1. States: idle -> running (RunProgramWatched) -> ended, with or without a notice.
// 2. The notice goes out once, only when the program ended by itself, stop is not raised,
//    the command is not 0 and the window still exists; WaitForEnd clears the window and
//    raises stop under the same lock the watcher posts under, so after it no notice comes.
// 3. The watcher never outlives the watch: WaitForEnd waits a bounded time, Reset and the
//    destructor wait for the watcher to end (it looks at stop every 100 ms).
// 4. A program the watch gives up on keeps running; it is reaped in the background.
// 5. The program starts from an argument vector (program, "/refresh"), never through a shell,
//    and only from an absolute path to a regular executable file: nothing is looked up on
//    PATH or relative to the current folder.
#pragma once

#include "platform/sys/process.h"
#include "platform/win/types.h"

#include <atomic>
#include <mutex>
#include <thread>

struct CProcessWatch {
    CProcessWatch() = default;
    ~CProcessWatch();
    CProcessWatch(const CProcessWatch&) = delete;
    CProcessWatch& operator=(const CProcessWatch&) = delete;

    // Stops the watch without a notice; TRUE when the watcher has ended within timeoutMs.
    BOOL WaitForEnd(DWORD timeoutMs = 3000);
    // Makes the watch ready for the next use (waits for a watcher that is still running).
    void Reset();

    HANDLE window = nullptr;
    std::atomic<platform::ProcessId> process{0};
    std::atomic<DWORD> exitCode{0};
    UINT command = 0;
    std::atomic<BOOL> stop{FALSE};
    std::atomic<BOOL> running{FALSE};

private:
    friend BOOL RunProgramWatched(const char* program, const char* folder, CProcessWatch* watch);
    static void ThreadProc(CProcessWatch* watch);
    void JoinWatcher();
    std::mutex m_noticeLock;
    std::thread m_thread;
};

// Starts program with the parameter "/refresh" in folder and watches it; FALSE when the
// program cannot be started (invariant 5). Window and command are set on the watch beforehand.
// Surrounding double quotes of the program path are removed.
BOOL RunProgramWatched(const char* program, const char* folder, CProcessWatch* watch);
