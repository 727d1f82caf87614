// CTimeOfDay: a time of day without a date (the time of a payment or a mail). Invariants:
// 1. Hour -1 with minute 0 is "no time"; every other value has hour 0 to 23 and minute 0 to 59.
//    Set and Parse refuse anything else and leave the value as it was.
// 2. The record files store it in 16 bits: hour in the low byte (255 for no time), minute in
//    the high byte.
#pragma once

#include "platform/mfc/afx.h"

class CTimeOfDay {
public:
    bool Set(int hour, int minute);
    bool IsSet() const { return m_hour >= 0; }
    bool IsGreater(const CTimeOfDay& other) const;
    bool IsLess(const CTimeOfDay& other) const { return other.IsGreater(*this); }
    // "09:05 Uhr" in the current language; empty for no time.
    CString Format() const;
    bool Parse(const char* text);

    int m_hour = -1;
    int m_minute = 0;
};
