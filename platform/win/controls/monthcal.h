// The "SysMonthCal32" class: a month calendar over Qt's calendar widget.
#pragma once

namespace platform::win {

void RegisterMonthCalClass();

} // namespace platform::win
