// The computer's name as the settings file's per-computer section uses it.
#pragma once

#include <string>

namespace platform {

// The host name cut at the first "." and to at most 15 characters (the length the
// settings of a data folder copied from Windows were written with); false on failure.
bool GetComputerName(std::string& name);

} // namespace platform
