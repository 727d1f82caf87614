// CDateTime: a date with a time of day to the second, as logs, mails and service texts carry
// it. Invariants:
// 1. All six fields 0 is the empty value. IsValid holds for the empty value and for year 1600
//    to 3000, month 1 to 12, day 1 to 31 (no month-length check), hour 0 to 23, minute and
//    second 0 to 59. Assign and the parsers clear a value that is not valid.
// 2. Format is the machine form "%04d-%02d-%02d %02d:%02d:%02d" without any check; it is what
//    logs and stored texts hold and what ParseFixed and Parse read back.
// 3. The record files store it as two words: day | month << 8 | year << 16 and
//    hour | minute << 8 | second << 16; a value whose day is 0 is stored as two zero words.
// 4. The UTC bias is computed from the time zone at each call (minutes included, daylight
//    saving respected), so a run across a change of daylight-saving time stays right.
#pragma once

#include "core/date.h"
#include "core/timeofday.h"

#include <ctime>

class CDateTime {
public:
    void Clear() { m_day = m_month = m_year = m_hour = m_minute = m_second = 0; }
    bool IsEmpty() const { return m_day == 0; }
    bool IsValid() const;
    void Assign(const CDateTime& other);

    CString Format() const;
    // The date by the date-format setting and the time as "hh:mm Uhr".
    CString FormatDisplay() const;
    // "YYYY-MM-DD[ hh[:mm[:ss]]]"; true when a date-time was read.
    bool Parse(const char* text);
    // The fixed forms of 10, 16 and 19 or more characters; another length changes nothing.
    bool ParseFixed(const char* text);

    bool IsGreater(const CDateTime& other) const { return Compare(other) > 0; }
    bool IsGreaterOrEqual(const CDateTime& other) const { return Compare(other) >= 0; }
    bool IsLess(const CDateTime& other) const { return Compare(other) < 0; }
    bool IsEarlier(const CDateTime& other) const { return Compare(other) < 0; }
    int Compare(const CDateTime& other) const;

    CDate GetDate() const;
    CTimeOfDay GetTimeOfDay() const;
    void FromPacked(DWORD dateWord, DWORD timeWord);
    DWORD PackedDate() const;
    DWORD PackedTime() const;

    void FromTime(time_t value);
    void SetNow();
    void SetNowUtc();
    void SubtractMinutes(int days, int minutes);
    bool UtcToLocal();

    int m_day = 0;
    int m_month = 0;
    int m_year = 0;
    int m_hour = 0;
    int m_minute = 0;
    int m_second = 0;
};

// The local zone's offset from UTC in minutes at the clock's current time (east positive).
int GetUtcBiasMinutes();
