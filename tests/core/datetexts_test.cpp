/*
 * Checks how dates, times of day and date-times are read from text, corrected, compared and
 * written back, mostly by running rows of a table through one parser or formatter. Results depend
 * on process-wide state: the date format setting, the fixed clock that fills in missing parts, the
 * time zone, the current language and the translation table. That state has to be in place before
 * the call under test and is reset where later tests would feel it.
 */
#include "core/date.h"
#include "core/datetime.h"
#include "core/timeofday.h"
#include "core/translationtable.h"
#include "testclock.h"

#include <gtest/gtest.h>

namespace {

// Holds a date format for one scope. The destructor goes back to 0, not to the value found before,
// so an inner object would end the outer one's setting too.
class DateFormatSetting {
public:
    explicit DateFormatSetting(int setting) { SetDateFormatSetting(setting); }
    ~DateFormatSetting() { SetDateFormatSetting(0); }
};

struct ParseCase {
    int setting;
    const char* text;
    bool ok;
    int d, m, y; // expected date (0, 0, 0 = empty)
};

} // namespace

// Today is Sunday 13.12.2026 in every case.
TEST(CDateParse, TypedTexts) {
    FixedClock clock;
    // Missing parts come from the fixed today: "15" becomes 15.12.2026, and under setting 5
    // "2026-05" takes day 13. With separators, two-digit years split at 50, so "1.1.49" is 2049
    // and "1.1.50" is 1950, while the pure digit form "010150" gives 2050. Year 00 gives the
    // current year, and a day past the month's end is pulled back, 45.01. to 31.01.
    const ParseCase cases[] = {
        {0, "31.01.26", true, 31, 1, 2026},
        {0, "1.1.00", true, 1, 1, 2026},
        {0, "1.1.50", true, 1, 1, 1950},
        {0, "1.1.49", true, 1, 1, 2049},
        {0, "010150", true, 1, 1, 2050},
        {0, "01012026", true, 1, 1, 2026},
        {0, "5.3", true, 5, 3, 2026},
        {0, "0503", true, 5, 3, 2026},
        {0, "15", true, 15, 12, 2026},
        {0, "2026-01-31", true, 31, 1, 2026},
        {0, "24.12-02.01.2026", true, 24, 12, 2025},
        {0, "24.12.-02.01.2026", true, 24, 12, 2000},
        {0, "45.01.2026", true, 31, 1, 2026},
        {0, "1.1.205", true, 1, 1, 2005},
        {0, "1.1.999", true, 1, 1, 2026},
        {0, "12345", false, 0, 0, 0},
        {0, "2026-13-45", false, 0, 0, 0},
        {0, "", false, 0, 0, 0},
        {0, "99999999999999999999", false, 0, 0, 0},
        {5, "2026-01-31", true, 31, 1, 2026},
        {5, "2026/1/31", true, 31, 1, 2026},
        {5, "2026-05", true, 13, 5, 2026},
        {3, "1/31/2026", true, 31, 1, 2026},
        {3, "2/3", true, 3, 2, 2026},
        {4, "12-24-2025 10:30", true, 24, 12, 2025},
        {1, "24-12", true, 24, 12, 2026},
        {2, "13/13/2026", false, 0, 0, 0},
    };
    for (const ParseCase& c : cases) {
        DateFormatSetting setting(c.setting);
        CDate date;
        EXPECT_EQ(date.Parse(c.text), c.ok) << c.setting << " " << c.text;
        if (c.ok) {
            EXPECT_EQ(date.GetDay(), c.d) << c.text;
            EXPECT_EQ(date.GetMonth(), c.m) << c.text;
            EXPECT_EQ(date.GetYear(), c.y) << c.text;
        }
    }
}

// List cells hold dates in their fixed ten-character form, read without splitting; each must
// give what the same date written without leading zeros gives.
TEST(CDateParse, LocalizedFixedFormsAgreeWithTheShortForms) {
    FixedClock clock;
    // Both spellings share one expected result. 31.02.2024 becomes the 29th because 2024 is a leap
    // year, whereas day 0 is refused instead of corrected. Year 0000 is read as the clock's year,
    // 2026. The last row has slashes accepted under setting 0, still with the day first.
    const struct {
        int setting;
        const char *fixed, *loose;
        bool ok;
        int d, m, y;
    } cases[] = {
        {0, "05.03.2024", "5.3.2024", true, 5, 3, 2024}, {0, "31.02.2024", "31.2.2024", true, 29, 2, 2024},
        {0, "00.03.2024", "0.3.2024", false, 0, 0, 0},   {0, "05.03.0000", "5.3.0", true, 5, 3, 2026},
        {1, "05-03-2024", "5-3-2024", true, 5, 3, 2024}, {2, "05/03/2024", "5/3/2024", true, 5, 3, 2024},
        {3, "03/05/2024", "3/5/2024", true, 5, 3, 2024}, {4, "03-05-2024", "3-5-2024", true, 5, 3, 2024},
        {0, "05/03/2024", "5/3/2024", true, 5, 3, 2024},
    };
    for (const auto& c : cases) {
        DateFormatSetting setting(c.setting);
        CDate fixed, loose;
        EXPECT_EQ(fixed.ParseLocalized(c.fixed), c.ok) << c.fixed;
        EXPECT_EQ(loose.ParseLocalized(c.loose), c.ok) << c.loose;
        if (!c.ok) continue;
        EXPECT_EQ(fixed.ToYmdNumber(), c.y * 10000 + c.m * 100 + c.d) << c.fixed;
        EXPECT_EQ(loose.ToYmdNumber(), fixed.ToYmdNumber()) << c.loose;
    }
}

TEST(CDateParse, FailuresKeepOrEmptyTheDate) {
    FixedClock clock;
    CDate date(5, 5, 2020);
    EXPECT_FALSE(date.Parse("2026-13-45")); // the ISO form empties the date
    EXPECT_TRUE(date.IsEmpty());
    // Filled again because the failure above emptied it; otherwise a kept date could not be told
    // from an emptied one.
    date.Set(5, 5, 2020);
    EXPECT_FALSE(date.Parse("12345")); // a typed form leaves it
    EXPECT_EQ(date.ToYmdNumber(), 20200505);
}

TEST(CDateParse, MachineForms) {
    FixedClock clock;
    CDate date;
    EXPECT_TRUE(date.ParseIso("20260131"));
    EXPECT_EQ(date.ToYmdNumber(), 20260131);
    EXPECT_FALSE(date.ParseIso("19000101"));
    EXPECT_TRUE(date.IsEmpty());
    EXPECT_TRUE(date.ParseIso("2026-2-30"));
    EXPECT_EQ(date.ToYmdNumber(), 20260228);
    EXPECT_FALSE(date.ParseIso("2026-02"));
    EXPECT_FALSE(date.ParseIso(""));

    EXPECT_TRUE(date.ParseDmy("3"));
    EXPECT_EQ(date.ToYmdNumber(), 20261203);
    EXPECT_FALSE(date.ParseDmy("3.4.1700"));

    EXPECT_TRUE(date.ParseCompact("20260230"));
    EXPECT_EQ(date.m_day, 30); // checked only by ranges, like the stored forms
    // A time after the ten characters of the date does no harm. The parts have fixed widths, which
    // is why "2026-1-3" fails below.
    EXPECT_TRUE(date.ParseCompact("2026-01-31 10:15:00"));
    EXPECT_EQ(date.ToYmdNumber(), 20260131);
    EXPECT_FALSE(date.ParseCompact("2026-01-32"));
    EXPECT_TRUE(date.IsEmpty());
    EXPECT_FALSE(date.ParseCompact("2026-1-3"));
}

TEST(CDateFormat, BySetting) {
    CDate date(5, 1, 2026);
    struct {
        int setting;
        const char *text, *dayMonth;
    } cases[] = {
        {0, "05.01.2026", "05.01"}, {1, "05-01-2026", "05-01"}, {2, "05/01/2026", "05/01"},
        {3, "01/05/2026", "01/05"}, {4, "01-05-2026", "01-05"}, {5, "2026-01-05", "01-05"},
        {9, "05.01.2026", "05.01"},
    };
    // Starts longer than a date's ten characters, so a tail left behind by FormatTo would show in
    // the comparison.
    CString reused = "a longer text than any date";
    for (auto& c : cases) {
        DateFormatSetting setting(c.setting);
        EXPECT_EQ(date.Format(), c.text);
        date.FormatTo(reused);
        EXPECT_EQ(reused, c.text);
        EXPECT_EQ(date.FormatDayMonth(), c.dayMonth);
        EXPECT_EQ(date.FormatGerman(), "05.01.2026");
    }
    EXPECT_EQ(CDate().Format(), "");
    CDate().FormatTo(reused);
    EXPECT_TRUE(reused.IsEmpty());
    CDate stored;
    // Writing the members directly stores a day that April does not have; Format corrects it in
    // its output, 31.04. to 30.04.
    stored.m_day = 31, stored.m_month = 4, stored.m_year = 2026;
    EXPECT_EQ(stored.Format(), "30.04.2026");
}

TEST(CTimeOfDay, SetAndParse) {
    // Without a separator the last two digits are the minutes: "930" is 9:30, and "2360" fails on
    // minute 60. Hour -1 stands for no time; empty text and "-1:00" both give it and succeed, but
    // "-1:05" is refused.
    struct {
        const char* text;
        bool ok;
        int hour, minute;
    } cases[] = {
        {"930", true, 9, 30},   {"1230", true, 12, 30}, {"9.30", true, 9, 30}, {"9:30", true, 9, 30},
        {"24:00", false, 7, 7}, {"", true, -1, 0},      {"7", true, 7, 0},     {"-1:00", true, -1, 0},
        {"-1:05", false, 7, 7}, {"12:60", false, 7, 7}, {"2360", false, 7, 7},
    };
    for (auto& c : cases) {
        CTimeOfDay time;
        // Preset to 7:07 so that a refused text can be seen to leave the time as it was.
        time.Set(7, 7);
        EXPECT_EQ(time.Parse(c.text), c.ok) << c.text;
        EXPECT_EQ(time.m_hour, c.hour) << c.text;
        EXPECT_EQ(time.m_minute, c.minute) << c.text;
    }
    CTimeOfDay a, b;
    a.Set(9, 5);
    b.Set(9, 6);
    EXPECT_TRUE(b.IsGreater(a));
    EXPECT_TRUE(a.IsLess(b));
    EXPECT_FALSE(a.IsGreater(a));
}

TEST(CDateTime, MachineFormAndParsers) {
    CDateTime value;
    EXPECT_EQ(value.Format(), "0000-00-00 00:00:00");
    EXPECT_TRUE(value.IsValid());

    EXPECT_TRUE(value.ParseFixed("2026-01-31 10:15"));
    EXPECT_EQ(value.Format(), "2026-01-31 10:15:00");
    EXPECT_FALSE(value.ParseFixed("2026-01-31 1")); // 12 characters: no change
    EXPECT_EQ(value.Format(), "2026-01-31 10:15:00");
    EXPECT_TRUE(value.ParseFixed("2026-02-30 10:15:00"));
    EXPECT_EQ(value.m_day, 30);
    EXPECT_TRUE(value.ParseFixed("2026-02-03"));
    EXPECT_EQ(value.Format(), "2026-02-03 00:00:00");
    // Right length but a part out of range: this empties the value, unlike the wrong length above,
    // which kept it.
    EXPECT_FALSE(value.ParseFixed("2999-01-01 00:00:00"));
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_FALSE(value.ParseFixed("2026-01-01 24:00:00"));
    EXPECT_TRUE(value.IsEmpty());

    EXPECT_TRUE(value.Parse("2026-3-4 5:6:7"));
    EXPECT_EQ(value.Format(), "2026-03-04 05:06:07");
    EXPECT_TRUE(value.Parse("2026-03-04"));
    EXPECT_EQ(value.Format(), "2026-03-04 00:00:00");
    EXPECT_FALSE(value.Parse("04.03.2026 10:00"));
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_FALSE(value.Parse("1599-01-01"));
    EXPECT_TRUE(value.IsEmpty());

    CDateTime round;
    round.Parse("2026-12-13 23:59:58");
    CDateTime back;
    back.FromPacked(round.PackedDate(), round.PackedTime());
    EXPECT_EQ(back.Format(), "2026-12-13 23:59:58");
    back.FromPacked(0, 0);
    EXPECT_TRUE(back.IsEmpty());

    CDateTime bad = round;
    // Set past the parsers to get an invalid value. Assign turns it into an empty one, while the
    // comparisons still go by the stored parts and put 1599 before 2026.
    bad.m_year = 1599;
    EXPECT_FALSE(bad.IsValid());
    CDateTime copy;
    copy.Assign(bad);
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_TRUE(bad.IsLess(round));
    EXPECT_TRUE(round.IsGreater(bad));
    EXPECT_TRUE(round.IsGreaterOrEqual(round));
    EXPECT_TRUE(round.GetDate().IsEqual(CDate(13, 12, 2026)));
}

TEST(CDateTime, SubtractMinutesAcrossDaysAndYears) {
    // The subtraction borrows through midnight, month and year: 01:00 on 1 March less 120 minutes
    // is 23:00 on 28 February, since 2026 is no leap year.
    struct {
        const char* start;
        int days, minutes;
        const char* result;
    } cases[] = {
        {"2026-01-01 00:30:00", 0, 60, "2025-12-31 23:30:00"},
        {"2026-03-01 01:00:00", 0, 120, "2026-02-28 23:00:00"},
        {"2026-03-01 10:00:00", 1, 0, "2026-02-28 10:00:00"},
        {"2026-06-15 10:00:00", 0, 0, "2026-06-15 10:00:00"},
        // A negative count (a zone west of UTC) carries forward into the next day.
        {"2025-12-31 23:30:00", 0, -60, "2026-01-01 00:30:00"},
        {"2026-01-01 10:00:00", 0, -90, "2026-01-01 11:30:00"},
    };
    for (auto& c : cases) {
        CDateTime value;
        value.Parse(c.start);
        value.SubtractMinutes(c.days, c.minutes);
        EXPECT_EQ(value.Format(), c.result) << c.start << " - " << c.minutes;
    }
}

TEST(CDateTime, ClockAndUtc) {
    FixedClock winter(2026, 1, 15, 12, 30);
    CDateTime now;
    now.SetNow();
    EXPECT_EQ(now.Format(), "2026-01-15 12:30:00");
    // The bias is local time minus UTC in minutes, positive east of Greenwich: 12:30 less 60 is
    // 11:30 UTC.
    EXPECT_EQ(GetUtcBiasMinutes(), 60);
    now.SetNowUtc();
    EXPECT_EQ(now.Format(), "2026-01-15 11:30:00");

    // The bias follows daylight saving on every call, not only at the first.
    FixedClock::Set(2026, 7, 15, 1, 30);
    EXPECT_EQ(GetUtcBiasMinutes(), 120);
    now.SetNowUtc();
    EXPECT_EQ(now.Format(), "2026-07-14 23:30:00");

    CDateTime utc;
    utc.Parse("2026-07-14 23:30:00");
    EXPECT_TRUE(utc.UtcToLocal());
    EXPECT_EQ(utc.Format(), "2026-07-15 01:30:00");
    CDateTime empty;
    EXPECT_FALSE(empty.UtcToLocal());

    FixedClock india(2026, 1, 15, 12, 0, "Asia/Kolkata");
    EXPECT_EQ(GetUtcBiasMinutes(), 330);
    FixedClock newYork(2026, 1, 15, 12, 0, "America/New_York");
    EXPECT_EQ(GetUtcBiasMinutes(), -300);
    now.SetNowUtc();
    EXPECT_EQ(now.Format(), "2026-01-15 17:00:00");
    // TZ belongs to the whole process, so Berlin is set again here, and the zone is reloaded to
    // match the changed variable.
    setenv("TZ", "Europe/Berlin", 1);
    platform::ReloadTimeZone();
}

namespace {
// Plays the string table with just two texts. False leaves out untouched and marks the id as
// unknown, so other names fall back to the built-in German ones.
bool NamesLoader(UINT id, std::string& out) {
    if (id == 29001)
        out = "Januar";
    else if (id == 29020)
        out = "%02d:%02d Uhr";
    else
        return false;
    return true;
}
} // namespace

TEST(DateNames, LongFormsAndTimeTexts) {
    CDate date(31, 1, 2026);
    {
        // The block ends this setting before the checks further down, which expect setting 0.
        // Setting 3 also puts the month first in the long form.
        DateFormatSetting setting(3);
        EXPECT_EQ(date.Format(), "01/31/2026");
        EXPECT_EQ(date.FormatDayMonth(), "01/31");
        EXPECT_EQ(date.FormatLong(), "Samstag, Januar 31, 2026");
    }
    EXPECT_EQ(CDate(5, 1, 2026).FormatLong(), "Montag, 5. Januar 2026");
    // The umlaut is one byte, as in a single-byte encoding; the escape ends before the r, which is
    // no hex digit.
    EXPECT_EQ(CDate(1, 3, 2026).FormatLong(), "Sonntag, 1. M\xE4rz 2026");
    EXPECT_EQ(CDate().FormatLong(), "");
    EXPECT_EQ(GetMonthName(11), "Dezember");
    EXPECT_EQ(GetMonthName(12), "Januar");
    EXPECT_EQ(GetWeekdayName(-1), "Montag");

    CTimeOfDay time;
    EXPECT_EQ(time.Format(), "");
    time.Set(9, 5);
    EXPECT_EQ(time.Format(), "09:05 Uhr");

    CDateTime value;
    value.Parse("2026-01-31 10:15:00");
    EXPECT_EQ(value.FormatDisplay(), "31.01.2026 10:15 Uhr");
    value.m_hour = 24;
    EXPECT_EQ(value.FormatDisplay(), "31.01.2026 ");
}

TEST(DateNames, TranslatedThroughTheTable) {
    // Translation goes by text: the id gives the German string, the row with that string in column
    // 0 is found, and the current language picks the column. Loader, rows and language must
    // therefore be in place before a name is asked for.
    CString::SetStringLoader(NamesLoader);
    InitTranslationTable();
    CString month[kLanguageCount] = {"Januar", "januari"};
    CString time[kLanguageCount] = {"%02d:%02d Uhr", "%02d.%02d uur"};
    GetTranslationTable().AddEntry(month);
    GetTranslationTable().AddEntry(time);
    GetTranslationTable().m_loaded = 1;
    SetCurrentLanguage(1);
    EXPECT_EQ(GetMonthName(0), "januari");
    EXPECT_EQ(GetMonthName(1), "Februar"); // not in the string table: the German name
    CTimeOfDay t;
    t.Set(18, 30);
    EXPECT_EQ(t.Format(), "18.30 uur");
    // Language, table and loader are process-wide; left as they are, later tests would get Dutch
    // names.
    SetCurrentLanguage(0);
    InitTranslationTable();
    CString::SetStringLoader(nullptr);
}
