/*
 * Builds CTime values from local calendar fields or the platform clock and turns them back into
 * fields and text, both ways in the process's time zone.
 */
#include "platform/mfc/ctime.h"
#include "platform/sys/clock.h"

CTime::CTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // -1 lets mktime work out whether daylight saving time applies on that date.
    t.tm_isdst = -1;
    m_time = std::mktime(&t);
}

CTime CTime::GetCurrentTime() {
    return CTime(platform::ClockNow());
}

std::tm CTime::Local() const {
    std::tm t{};
    localtime_r(&m_time, &t);
    return t;
}

CString CTime::Format(const char* format) const {
    std::tm t = Local();
    char buf[256];
    // strftime returns 0 when the text does not fit, which gives an empty string.
    size_t n = std::strftime(buf, sizeof buf, format ? format : "", &t);
    return CString(buf, int(n));
}
