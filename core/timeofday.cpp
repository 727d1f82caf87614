/*
 * Holds an hour and a minute, compares them, and reads them from a text. Parse only cuts out the
 * numbers; Set stores them and leaves the old time in place when it returns false.
 */
#include "core/timeofday.h"
#include "core/numbertext.h"

bool CTimeOfDay::Set(int hour, int minute) {
    bool none = hour == -1 && minute == 0;
    if (!none && (hour < 0 || hour > 23 || minute < 0 || minute > 59)) return false;
    m_hour = hour;
    m_minute = minute;
    return true;
}

// The "no time" value has hour -1, so it sorts before midnight.
bool CTimeOfDay::IsGreater(const CTimeOfDay& other) const {
    return m_hour != other.m_hour ? m_hour > other.m_hour : m_minute > other.m_minute;
}

bool CTimeOfDay::Parse(const char* input) {
    CString text(input);
    if (text.IsEmpty()) return Set(-1, 0);
    // A "." separates only when there is no ":", so "8.30" and "8:30" read alike.
    char separator = (text.Find(':') < 0 && text.Find('.') >= 0) ? '.' : ':';
    std::vector<CString> pieces = SplitText(text.view(), separator);
    int hour, minute = 0;
    if (pieces.size() == 1) {
        // Without a separator the last two characters are the minutes: "830" gives 8:30, "1745"
        // gives 17:45.
        if (text.GetLength() == 3 || text.GetLength() == 4) {
            hour = LeadingInt(text.Left(text.GetLength() - 2).view());
            minute = LeadingInt(text.Right(2).view());
        } else {
            hour = LeadingInt(text.view());
        }
        // Set would accept hour -1 with minute 0 as "no time", so the range is tested here first.
        if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return false;
        return Set(hour, minute);
    }
    return Set(LeadingInt(pieces[0].view()), LeadingInt(pieces[1].view()));
}
