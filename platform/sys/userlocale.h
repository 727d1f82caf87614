// The user's locale as the program asks for it: the short date pattern, the ISO 639 language,
// the locale id, the decimal separator and the first-week rule. Invariants:
// 1. On Linux the values come from the environment's locale (LC_ALL, LC_TIME, LC_NUMERIC,
//    LANG): the date pattern and decimal separator from the C library's locale data when that
//    locale is installed, else from Qt's own locale data, which needs nothing installed.
// 2. The "C" and "POSIX" locales have no user settings: pattern and language stay empty.
// 3. Locale ids are the Windows ones (1031 German, 1043 Dutch, 1033 English (US) ...), 0 for
//    a locale without one.
// 4. Tests replace the whole answer with SetUserLocaleForTest, so they run the same on any
//    machine whatever locales it has.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct UserLocale {
    std::string shortDatePattern; // Windows form: "d", "dd", "M", "MM", "yy", "yyyy", separators
    std::string isoLanguage;      // "de", "nl", "en" ...; empty when unknown
    uint32_t lcid = 0;
    std::string decimalSeparator = ".";
    int firstWeekOfYear = 0; // 0 the week of 1 January, 1 the first full week, 2 the first with 4 days
};

UserLocale GetUserLocale();
// The locale id of a locale name "ll_CC" (or "ll"); 0 when it has none.
uint32_t LocaleIdFromName(const std::string& name);
// Turns a strftime date format ("%d.%m.%Y") into the Windows pattern form ("dd.MM.yyyy").
std::string PatternFromStrftime(const std::string& format);
// Replaces the locale the program sees (null: the real one again).
void SetUserLocaleForTest(const UserLocale* locale);

} // namespace platform
