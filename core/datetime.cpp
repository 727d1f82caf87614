/*
 * Holds a date and time in six plain integers and converts it between text, packed words, time_t
 * and the local or UTC clock. Day 0 marks the empty value throughout, whatever the other fields
 * hold. Parse, ParseFixed and Assign fill the fields first and then clear them if IsValid objects,
 * while FromPacked and FromTime store what they get without that check. Clock readings pass
 * through the platform functions, and SubtractMinutes does its own carrying, leaving only the move
 * of days to CDate.
 */
#include "core/datetime.h"
#include "core/numbertext.h"

#include "platform/sys/clock.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

bool CDateTime::IsValid() const {
    if (m_day == 0) return true;
    return m_year >= 1600 && m_year <= 3000 && m_month >= 1 && m_month <= 12 && m_day >= 1 && m_day <= 31 &&
           m_hour >= 0 && m_hour <= 23 && m_minute >= 0 && m_minute <= 59 && m_second >= 0 && m_second <= 59;
}

void CDateTime::Assign(const CDateTime& other) {
    *this = other;
    if (!IsValid()) Clear();
}

CString CDateTime::Format() const {
    CString text;
    text.Format("%04d-%02d-%02d %02d:%02d:%02d", m_year, m_month, m_day, m_hour, m_minute, m_second);
    return text;
}

// Missing minutes and seconds stay 0 from the Clear, and text after a second blank is ignored.
// "2025-03-09 14:05" gives 14:05:00.
bool CDateTime::Parse(const char* input) {
    Clear();
    std::string_view text(input ? input : "");
    if (text.empty()) return false;
    std::vector<CString> parts = SplitText(text, ' ');
    std::vector<CString> date = SplitText(parts[0].view(), '-');
    if (date.size() != 3) return false;
    m_year = LeadingInt(date[0].view());
    m_month = LeadingInt(date[1].view());
    m_day = LeadingInt(date[2].view());
    if (parts.size() > 1) {
        std::vector<CString> time = SplitText(parts[1].view(), ':');
        m_hour = LeadingInt(time[0].view());
        if (time.size() > 1) m_minute = LeadingInt(time[1].view());
        if (time.size() > 2) m_second = LeadingInt(time[2].view());
    }
    if (!IsValid()) Clear();
    return !IsEmpty();
}

bool CDateTime::ParseFixed(const char* input) {
    CString text(input);
    int length = text.GetLength();
    // Tested before Clear, so a text of another length leaves the old value standing.
    if (length != 10 && length != 16 && length < 19) return false;
    // Reads by position alone and never looks at the separators, so a "T" between date and time
    // does as well as a blank.
    auto digits = [&](int first, int count) { return LeadingInt(text.Mid(first, count).view()); };
    Clear();
    m_year = digits(0, 4);
    m_month = digits(5, 2);
    m_day = digits(8, 2);
    if (length >= 16) {
        m_hour = digits(11, 2);
        m_minute = digits(14, 2);
        if (length >= 19) m_second = digits(17, 2);
        if (m_year < 1 || m_year > 2998) Clear();
    }
    if (!IsValid()) Clear();
    return !IsEmpty();
}

int CDateTime::Compare(const CDateTime& other) const {
    // The order of the fields makes the comparison chronological, with the year deciding first. A
    // cleared value sorts before every valid date.
    auto a = std::tie(m_year, m_month, m_day, m_hour, m_minute, m_second);
    auto b = std::tie(other.m_year, other.m_month, other.m_day, other.m_hour, other.m_minute, other.m_second);
    return a < b ? -1 : (b < a ? 1 : 0);
}

CDate CDateTime::GetDate() const {
    CDate date;
    date.Set(m_day, m_month, m_year);
    return date;
}

CTimeOfDay CDateTime::GetTimeOfDay() const {
    CTimeOfDay time;
    time.Set(m_hour, m_minute);
    return time;
}

// 9 March 2025 is 0x07E90309 and 14:05:30 is 0x001E050E. A zero word leaves its three fields at 0.
void CDateTime::FromPacked(DWORD dateWord, DWORD timeWord) {
    Clear();
    if (dateWord) {
        m_day = int(dateWord & 0xFF);
        m_month = int((dateWord >> 8) & 0xFF);
        m_year = int(dateWord >> 16);
    }
    if (timeWord) {
        m_hour = int(timeWord & 0xFF);
        m_minute = int((timeWord >> 8) & 0xFF);
        m_second = int(timeWord >> 16);
    }
}

DWORD CDateTime::PackedDate() const {
    if (m_day == 0) return 0;
    return DWORD(m_day & 0xFF) | DWORD(m_month & 0xFF) << 8 | DWORD(m_year) << 16;
}

DWORD CDateTime::PackedTime() const {
    // Tests the day, not the time, so the -1 fields left by a failed FromTime never reach the
    // stored word.
    if (m_day == 0) return 0;
    return DWORD(m_hour & 0xFF) | DWORD(m_minute & 0xFF) << 8 | DWORD(m_second) << 16;
}

void CDateTime::FromTime(time_t value) {
    std::tm t{};
    if (!platform::ToLocalTime(value, t)) {
        m_day = m_month = m_year = 0;
        // The date reads as empty, but the time fields are -1 and not 0, so this differs from a
        // cleared value in Compare.
        m_hour = m_minute = m_second = -1;
        return;
    }
    m_day = t.tm_mday;
    m_month = t.tm_mon + 1;
    m_year = t.tm_year + 1900;
    m_hour = t.tm_hour;
    m_minute = t.tm_min;
    m_second = t.tm_sec;
}

void CDateTime::SetNow() {
    FromTime(platform::ClockNow());
}

void CDateTime::SetNowUtc() {
    // Read UTC from the clock directly: stepping local time back by the bias goes wrong for
    // zones west of UTC and in the hour that daylight saving repeats.
    std::tm t{};
    if (!platform::ToUtcTime(platform::ClockNow(), t)) {
        SetNow();
        // The bias is positive east of UTC, hence the subtraction: at 60 minutes, 14:00 local
        // becomes 13:00.
        SubtractMinutes(0, GetUtcBiasMinutes());
        return;
    }
    m_day = t.tm_mday;
    m_month = t.tm_mon + 1;
    m_year = t.tm_year + 1900;
    m_hour = t.tm_hour;
    m_minute = t.tm_min;
    m_second = t.tm_sec;
}

void CDateTime::SubtractMinutes(int days, int minutes) {
    int64_t second = m_second, minute = m_minute, hour = m_hour, moveDays = days;
    // Seconds of -1 borrow a whole minute and become 59.
    if (second < 0) {
        int64_t borrow = (59 - second) / 60;
        second += borrow * 60;
        minute -= borrow;
    }
    minute -= minutes;
    // Carry both ways: a negative count (a zone west of UTC) moves the time forward.
    int64_t carry = minute >= 0 ? minute / 60 : -((59 - minute) / 60);
    minute -= carry * 60;
    hour += carry;
    // Rounds down as the minute carry does. 00:30 less 60 minutes gives minute 30, hour -1, then a
    // day carry of -1, hour 23 and one day back.
    int64_t dayCarry = hour >= 0 ? hour / 24 : -((23 - hour) / 24);
    hour -= dayCarry * 24;
    moveDays -= dayCarry;
    m_second = int(second);
    m_minute = int(minute);
    m_hour = int(hour);
    // A positive count means earlier days, a negative one later days.
    if (moveDays == 0) return;
    CDate date;
    // If CDate refuses the date, the three date fields stay as they are, though the time has
    // already moved.
    if (!date.Set(m_day, m_month, m_year)) return;
    if (moveDays > 0)
        date.SubtractMonths(int(std::min<int64_t>(moveDays, INT32_MAX)), 0, 0);
    else
        date.AddDays(int(std::min<int64_t>(-moveDays, INT32_MAX)));
    m_day = date.GetDay();
    m_month = date.GetMonth();
    m_year = date.GetYear();
}

// Converts by way of time_t instead of adding GetUtcBiasMinutes, which holds for the present
// moment and not for the stored one. The fields are written only after both conversions succeed.
bool CDateTime::UtcToLocal() {
    if (IsEmpty() || !IsValid()) return false;
    std::tm utc{};
    utc.tm_year = m_year - 1900;
    utc.tm_mon = m_month - 1;
    utc.tm_mday = m_day;
    utc.tm_hour = m_hour;
    utc.tm_min = m_minute;
    utc.tm_sec = m_second;
    time_t value;
    std::tm local{};
    if (!platform::FromUtcTime(utc, value) || !platform::ToLocalTime(value, local)) return false;
    m_day = local.tm_mday;
    m_month = local.tm_mon + 1;
    m_year = local.tm_year + 1900;
    m_hour = local.tm_hour;
    m_minute = local.tm_min;
    m_second = local.tm_sec;
    return true;
}

int GetUtcBiasMinutes() {
    return platform::UtcOffsetMinutes(platform::ClockNow());
}
