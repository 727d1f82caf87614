// The date and time texts that carry words of the current language: month and weekday names,
// the long date and "Uhr". Each comes from the string table, translated; the German text
// stands when the string table lacks the entry, so a date never shows a hole.
#include "core/datetime.h"
#include "core/timeofday.h"
#include "core/translationtable.h"

namespace {

constexpr UINT kFirstMonthText = 29001;   // "Januar" .. 29012 "Dezember"
constexpr UINT kFirstWeekdayText = 29013; // "Montag" .. 29019 "Sonntag"
constexpr UINT kTimeText = 29020;         // "%02d:%02d Uhr"

const char* const kMonths[12] = {"Januar", "Februar", "M\xE4rz",   "April",   "Mai",      "Juni",
                                 "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
const char* const kWeekdays[7] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                  "Freitag", "Samstag",  "Sonntag"};

CString LoadTextOr(UINT id, const char* german) {
    CString text = german;
    LoadText(text, id);
    return text;
}

} // namespace

CString GetMonthName(int index) {
    if (index < 0 || index > 11) index = 0;
    return LoadTextOr(kFirstMonthText + UINT(index), kMonths[index]);
}

CString GetWeekdayName(int index) {
    if (index < 0 || index > 6) index = 0;
    return LoadTextOr(kFirstWeekdayText + UINT(index), kWeekdays[index]);
}

CString CDate::FormatLong() const {
    if (IsEmpty()) return CString();
    CString weekday = GetWeekdayName(DayOfWeek()), month = GetMonthName(m_month - 1);
    CString text;
    int setting = GetDateFormatSetting();
    if (setting == 3 || setting == 4)
        text.Format("%s, %s %d, %04d", weekday, month, GetDay(), m_year);
    else
        text.Format("%s, %d. %s %04d", weekday, GetDay(), month, m_year);
    return text;
}

CString CTimeOfDay::Format() const {
    if (!IsSet()) return CString();
    CString text;
    text.Format("%02d:%02d Uhr", m_hour, m_minute);
    FormatText(text, kTimeText, m_hour, m_minute);
    return text;
}

CString CDateTime::FormatDisplay() const {
    CString text;
    text.Format("%s %s", GetDate().Format(), GetTimeOfDay().Format());
    return text;
}
