// Entries that are no files, as anyone who may write into a shared data folder can leave them (a
// FIFO or a socket needs no privilege; a device node needs root, or a medium mounted without
// nodev), and a run of the program's own code in a child process under a time limit, so that a
// call that would wait for ever fails the test instead of holding it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// One kind of entry: how to make it, and the words the program names it with (1252).
struct SpecialFile {
    const char* kind;
    const char* words;
    // Makes the entry at path; false when the system does not let the test make it.
    bool Make(const std::string& path) const {
        if (std::string(kind) == "fifo") return ::mkfifo(path.c_str(), 0666) == 0;
        const dev_t device = std::string(kind) == "null" ? makedev(1, 3) : makedev(1, 5);
        return ::mknod(path.c_str(), S_IFCHR | 0666, device) == 0;
    }
};

// A FIFO, and character devices like /dev/null (opens as an empty file) and /dev/zero (endless
// zeros).
inline const std::vector<SpecialFile>& SpecialFiles() {
    static const std::vector<SpecialFile> kinds = {
        {"fifo", "benannte Pipe (FIFO)"}, {"null", "Ger\xE4tedatei"}, {"zero", "Ger\xE4tedatei"}};
    return kinds;
}

// Makes a socket's entry at path (as a program that listens there leaves it); false when the
// path is too long for one or the system refuses it.
inline bool MakeSocketEntry(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    const bool made = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return made;
}

// Runs `act` in a child process (a fork of this one) and gives what it returned; false when it
// did not end within `ms` (the child is killed then) or died.
inline bool RunsWithin(int ms, const std::function<std::string()>& act, std::string& said) {
    said.clear();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        const std::string text = act();
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(pipeFds[1], text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    bool ended = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{pipeFds[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) break;
        char buffer[4096];
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) {
            ended = n == 0;
            break;
        }
        said.append(buffer, size_t(n));
    }
    ::close(pipeFds[0]);
    if (!ended) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
