// Opening files and addresses with the desktop's default program. Invariants:
// 1. The target goes to `xdg-open` as one argument of an argument vector (posix_spawnp),
//    never through a shell, so no character of a file name can change the command.
// 2. A relative file path is made absolute first, so it can neither be read as an option
//    of xdg-open nor depend on the opener's working directory.
// 3. The call does not wait: the child is reaped on a detached thread.
#pragma once

#include <string>

namespace platform {

// Starts `xdg-open` on the file or address; false when the process could not be started.
bool ShellOpen(const std::string& target);

} // namespace platform
