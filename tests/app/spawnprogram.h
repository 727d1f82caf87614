// Starting the program as a child for the tests and the start-up benchmark: an argument vector
// (no shell), a working folder, extra environment entries before the inherited ones, and the
// child's standard output on a pipe.
#pragma once

#include <spawn.h>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

// The read end of the child's standard output, or -1 when it could not be started (pid 0).
inline int SpawnWithOutput(const std::vector<std::string>& args, const std::string& dir,
                           const std::vector<std::string>& env, pid_t& pid) {
    pid = 0;
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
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
