/*
 * Reads the time through one atomic override and wraps the C library's conversions, turning their
 * failures into false.
 */
#include "platform/sys/clock.h"

#include <atomic>
#include <cerrno>

namespace platform {

namespace {
// Negative means no override, so a test can fix 1970-01-01 00:00 UTC (0) but no earlier moment.
std::atomic<time_t> g_fixedNow{-1};
}

time_t ClockNow() {
    time_t fixed = g_fixedNow.load();
    return fixed >= 0 ? fixed : std::time(nullptr);
}

void SetClockForTest(time_t now) {
    g_fixedNow.store(now < 0 ? time_t(-1) : now);
}

bool ToLocalTime(time_t value, std::tm& out) {
    return localtime_r(&value, &out) != nullptr;
}

bool ToUtcTime(time_t value, std::tm& out) {
    return gmtime_r(&value, &out) != nullptr;
}

bool FromLocalTime(const std::tm& local, time_t& out) {
    std::tm t = local;
    // Makes mktime work out daylight saving from the zone; a stale flag in the caller's struct
    // could shift the result by an hour.
    t.tm_isdst = -1;
    errno = 0;
    time_t v = mktime(&t);
    // -1 is also 1969-12-31 23:59:59 UTC; mktime only reports failure through errno then.
    if (v == time_t(-1) && errno != 0) return false;
    out = v;
    return true;
}

bool FromUtcTime(const std::tm& utc, time_t& out) {
    std::tm t = utc;
    errno = 0;
    time_t v = timegm(&t);
    if (v == time_t(-1) && errno != 0) return false;
    out = v;
    return true;
}

int UtcOffsetMinutes(time_t value) {
    std::tm t{};
    if (!localtime_r(&value, &t)) return 0;
    // tm_gmtoff counts seconds, so 3600 gives 60.
    return int(t.tm_gmtoff / 60);
}

void ReloadTimeZone() {
    tzset();
}

} // namespace platform
