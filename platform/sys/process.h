// Starting external programs and waiting for them. Invariants:
// 1. A program starts from an argument vector through posix_spawn, never through a shell, so
//    no character of a path or an argument can change the command.
// 2. Every started child is reaped exactly once: by WaitForProcess when it reports the end,
//    or by a detached thread after ReleaseProcess, so no zombie is left behind.
#pragma once

#include <string>
#include <vector>

namespace platform {

using ProcessId = long long; // 0: no process

// Whether path names a program this system can start by itself: an absolute path to a regular
// file (links followed) that the user may execute.
bool IsExecutableFile(const std::string& path);
// Starts argv[0] (searched on PATH when it holds no "/") with the given arguments, in workDir
// when that is not empty. 0 when the program cannot be started.
ProcessId StartProcess(const std::vector<std::string>& argv, const std::string& workDir);
// Waits at most timeoutMs for the process to end: 1 when it ended (exit code stored, the
// process reaped; a killed process gives 128 + the signal), 0 while it still runs, -1 when
// the id is not a child of ours.
int WaitForProcess(ProcessId id, int timeoutMs, int* exitCode);
// The absolute path of this program's executable as the file system names it; empty when it
// cannot be read.
std::string ExecutablePath();
// The id of this program's own process.
ProcessId CurrentProcessId();
// Gives up a process that may still run; it is reaped in the background when it ends.
void ReleaseProcess(ProcessId id);

} // namespace platform
