// The program's clock and the local/UTC time conversions. Invariants:
// 1. Every reading of "now" (today's date, the current time) goes through ClockNow, so a
//    test can fix the clock with SetClockForTest and get the same "today" on every run.
// 2. Local time follows the process's time zone (TZ and the system zone), daylight saving
//    included; conversions report failure instead of returning a half-filled value.
#pragma once

#include <ctime>

namespace platform {

// Seconds since 1970-01-01 00:00 UTC: the system clock, or the fixed value of a test.
time_t ClockNow();
// Fixes the clock at `now`; a negative value returns to the system clock.
void SetClockForTest(time_t now);

// Broken-down local or UTC time of a time value; false when it cannot be converted.
bool ToLocalTime(time_t value, std::tm& out);
bool ToUtcTime(time_t value, std::tm& out);
// The time value of a local or UTC calendar time (fields out of range are normalised);
// false when it cannot be represented. For local times the zone decides daylight saving.
bool FromLocalTime(const std::tm& local, time_t& out);
bool FromUtcTime(const std::tm& utc, time_t& out);
// The zone's offset from UTC in minutes at the given moment (east of UTC positive,
// daylight saving included).
int UtcOffsetMinutes(time_t value);
// Re-reads the time-zone setting (TZ) after a test changed it.
void ReloadTimeZone();

} // namespace platform
