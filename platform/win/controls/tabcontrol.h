// The "SysTabControl32" class: a row of tabs above a display area.
#pragma once

namespace platform::win {

void RegisterTabControlClass();

} // namespace platform::win
