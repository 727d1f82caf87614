// Starting the program as a child for the tests and the start-up benchmark: an argument vector
// (no shell), a working folder, extra environment entries before the inherited ones, and the
// child's standard output on a pipe.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// The read end of the child's standard output, or -1 when it could not be started (pid 0). Its
// error output goes there too with `withErrors`, else into the file `errorFile` when one is named.
inline int SpawnWithOutput(const std::vector<std::string>& args, const std::string& dir,
                           const std::vector<std::string>& env, pid_t& pid, bool withErrors = false,
                           const std::string& errorFile = std::string()) {
    pid = 0;
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    if (withErrors)
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    else if (!errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<std::string> envStrings = env;
    for (char** e = environ; *e; ++e) envStrings.push_back(*e);
    std::vector<char*> envp, argv;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings = args;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc == 0) return fds[0];
    pid = 0;
    ::close(fds[0]);
    return -1;
}

// The program next to the test binaries, and the build folder.
inline std::string ProgramPath() {
    auto self = std::filesystem::canonical("/proc/self/exe");
    return (self.parent_path().parent_path().parent_path() / "app" / "zulauf3").string();
}

// The desktop tests' build of the program beside it, with the hooks of tests/testprogram.
inline std::string TestProgramPath() {
    return ProgramPath() + "-testprogram";
}

inline std::string BuildFolder() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path().parent_path().string();
}

struct Child {
    pid_t pid = 0;
    int out = -1;
    std::string output;

    // Reads the child's output until `text` shows or the time is up.
    bool WaitFor(const std::string& text, int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (output.find(text) == std::string::npos) {
            int left = int(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count());
            if (left <= 0) return false;
            pollfd p{out, POLLIN, 0};
            if (::poll(&p, 1, left) <= 0) return false;
            char buf[256];
            ssize_t n = ::read(out, buf, sizeof buf);
            if (n <= 0) return false;
            output.append(buf, size_t(n));
        }
        return true;
    }
    bool StillRunningAfter(int ms) {
        for (int waited = 0; waited < ms; waited += 20) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = 0;
                return false;
            }
            ::usleep(20000);
        }
        return true;
    }
    // The exit code, or -1 when the child did not end in time (it is killed then).
    int WaitExit(int ms) {
        for (int waited = 0; waited < ms; waited += 20) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            ::usleep(20000);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
};

// A process's memory in bytes from a line of its /proc status: "VmHWM:" (the most it held
// resident so far) or "VmPeak:" (the largest address space it had); 0 when it cannot be read.
inline uint64_t MemoryOf(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stoull(line.substr(field.size())) * 1024;
    return 0;
}

// Starts a child with its output (and with `withErrors` its error output) on `out`.
inline Child Start(const std::vector<std::string>& args, const std::string& dir,
                   const std::vector<std::string>& env, bool withErrors = false) {
    Child child;
    child.out = SpawnWithOutput(args, dir, env, child.pid, withErrors);
    return child;
}

// An X server of its own (Xvfb) for a desktop test or benchmark. It picks its display itself
// (-displayfd): it binds each display's socket in turn and takes the next number while one is
// in use, so servers started at the same moment by parallel tests never share a display. It
// names the display on its output; what it writes on the way (the displays it found taken)
// goes to "xvfb.log" in its folder, and is the error when no display was named.
class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() { Stop(); }

    // Starts the server with one screen of `size` ("1920x1080x24") in `folder`; false when it
    // named no display within 30 s.
    bool Start(const std::string& size, const std::string& folder) {
        m_log = folder + "/xvfb.log";
        m_server.out =
            SpawnWithOutput({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", size, "-nolisten", "tcp"},
                            folder, {}, m_server.pid, false, m_log);
        if (m_server.pid <= 0 || !m_server.WaitFor("\n", 30000)) return false;
        const std::string number = m_server.output.substr(0, m_server.output.find('\n'));
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
        m_display = "DISPLAY=:" + number;
        return true;
    }
    void Stop() {
        if (m_server.pid > 0) {
            ::kill(m_server.pid, SIGTERM);
            m_server.WaitExit(10000);
            m_server.pid = 0;
        }
        if (m_server.out >= 0) ::close(m_server.out);
        m_server.out = -1;
    }
    // "DISPLAY=:n" for the environment of the programs shown on it ("" before Start succeeded).
    const std::string& Display() const { return m_display; }
    // What the server wrote on its error output.
    std::string Log() const {
        std::ifstream in(m_log);
        std::stringstream text;
        text << in.rdbuf();
        return "Xvfb named no display:\n" + text.str();
    }

private:
    Child m_server;
    std::string m_display, m_log;
};

// Runs this test program again with the gtest filter `filter` on an X server of its own (Xvfb,
// in `folder`), with `env` added to the child's environment; the child's output goes to
// `output`. Returns the child's exit code, or -1 when Xvfb or the child could not be started.
inline int RunUnderXvfb(const std::string& filter, const std::vector<std::string>& env,
                        const std::string& folder, std::string& output) {
    XServer server;
    if (!server.Start("1280x900x24", folder)) {
        output = server.Log();
        return -1;
    }
    std::vector<std::string> childEnv = {"QT_QPA_PLATFORM=xcb", server.Display()};
    childEnv.insert(childEnv.end(), env.begin(), env.end());
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    pid_t child = 0;
    char cwd[4096];
    int out = length > 0 && ::getcwd(cwd, sizeof cwd)
                  ? SpawnWithOutput({std::string(self, size_t(length)), "--gtest_filter=" + filter}, cwd,
                                    childEnv, child)
                  : -1;
    if (out < 0) return -1;
    char buffer[512];
    for (ssize_t n; (n = ::read(out, buffer, sizeof buffer)) > 0;) output.append(buffer, size_t(n));
    ::close(out);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}
