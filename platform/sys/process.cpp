/*
 * Starts child programs, polls for their end and hands unfinished ones to a background thread. The
 * id from StartProcess is the child's pid; it goes to WaitForProcess until that returns 1, or once
 * to ReleaseProcess. After that the id must not be used again, since the system may reuse the
 * number once the child is reaped.
 */
#include "platform/sys/process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && path[0] == '/' && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

ProcessId StartProcess(const std::vector<std::string>& argv, const std::string& workDir) {
    if (argv.empty() || argv[0].empty()) return 0;
    // posix_spawnp takes non-const char pointers, so they point into this copy, which must stay
    // unchanged until the call.
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    for (std::string& a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return 0;
    if (!workDir.empty() && posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return 0;
    }
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? ProcessId(pid) : 0;
}

int WaitForProcess(ProcessId id, int timeoutMs, int* exitCode) {
    // waitpid would read 0 or a negative id as a process group or as any child.
    if (id <= 0) return -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        pid_t rc = ::waitpid(pid_t(id), &status, WNOHANG);
        if (rc == pid_t(id)) {
            // A child killed by signal 9 gives 137.
            if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return 1;
        }
        if (rc < 0 && errno != EINTR) return -1;
        // Checked after waitpid, so a timeout of 0 still polls once.
        if (std::chrono::steady_clock::now() >= deadline) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ReleaseProcess(ProcessId id) {
    if (id <= 0) return;
    std::thread([id] {
        int status = 0;
        while (::waitpid(pid_t(id), &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace platform

std::string platform::ExecutablePath() {
    std::vector<char> buf(4096);
    // readlink adds no terminating NUL, so the string is built from the returned count.
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    return n > 0 ? std::string(buf.data(), size_t(n)) : std::string();
}

namespace platform {

ProcessId CurrentProcessId() {
    return ProcessId(getpid());
}

} // namespace platform
