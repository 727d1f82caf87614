// Setting a file's modification time. Invariant: the access time is left as it was.
#pragma once

#include <ctime>
#include <string>

namespace platform {

// Sets the modification time of the file at a program path; false when it cannot be set.
bool SetFileModifiedTime(const std::string& path, time_t when);

} // namespace platform
