// The computer's name as the settings file's per-computer section uses it.
#pragma once

#include <string>

namespace platform {

// The host name cut at the first "." and to at most 15 characters (the length the
// settings of a data folder copied from Windows were written with); false on failure.
bool GetComputerName(std::string& name);
// The host name as GetComputerName gives it: cut at the first "." and to 15 characters.
std::string ShortHostName(const std::string& host);

} // namespace platform
