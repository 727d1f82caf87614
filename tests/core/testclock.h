// Fixes the program's clock and time zone for a test: TZ=Europe/Berlin and "now" at a given
// local time (13.12.2026 12:00 unless told otherwise, a Sunday).
#pragma once

#include "platform/sys/clock.h"

#include <cstdlib>
#include <ctime>

class FixedClock {
public:
    explicit FixedClock(int year = 2026, int month = 12, int day = 13, int hour = 12, int minute = 0,
                        const char* zone = "Europe/Berlin") {
        setenv("TZ", zone, 1);
        platform::ReloadTimeZone();
        Set(year, month, day, hour, minute);
    }
    ~FixedClock() { platform::SetClockForTest(-1); }
    static void Set(int year, int month, int day, int hour = 12, int minute = 0) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_isdst = -1;
        platform::SetClockForTest(mktime(&t));
    }
};
