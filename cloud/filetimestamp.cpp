/*
 * Converts a date-time into system time by way of a local calendar record and stamps it on an
 * existing file.
 */
#include "cloud/filetimestamp.h"

#include "core/datetime.h"
#include "core/filehelpers.h"
#include "platform/sys/clock.h"
#include "platform/sys/filetimes.h"

#include <ctime>

bool SetFileTimeFromStamp(const CString& path, const CDateTime& stamp) {
    if (!FileExists(path)) return false;
    std::tm local{};
    // The record counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
    local.tm_year = stamp.m_year - 1900;
    local.tm_mon = stamp.m_month - 1;
    local.tm_mday = stamp.m_day;
    local.tm_hour = stamp.m_hour;
    local.tm_min = stamp.m_minute;
    local.tm_sec = stamp.m_second;
    local.tm_isdst = -1;
    time_t when = 0;
    return platform::FromLocalTime(local, when) && platform::SetFileModifiedTime(path.str(), when);
}
