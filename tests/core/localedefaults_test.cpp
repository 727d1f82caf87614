/*
 * Checks how the user's locale is turned into the program's defaults for language, date format,
 * country, currency, decimal sign, VAT rates and time zone. Each row sets a locale for the
 * platform layer, calls ReadUserLocale on a new object and compares its members, also where the
 * call answers false.
 */
#include "core/localedefaults.h"

#include "platform/sys/userlocale.h"

#include <gtest/gtest.h>

namespace {

struct LocaleCase {
    const char* what;
    platform::UserLocale locale;
    bool ok;
    int language, dateFormat, country;
    const char* currency;
    const char* decimal;
    // VAT rates are in hundredths of a percent, so 1960 means 19.6 %.
    int normalVat, reducedVat;
    const char* timeZone;
};

TEST(LocaleDefaults, ReadUserLocaleTable) {
    // The date format depends on separator and order: d-M gives 1, M/d gives 3, MM-dd gives 4,
    // while MM.dd gives 0 like dd.MM. It is set before the language is checked, so the row without
    // a language keeps 3 and has defaults for the rest. An unknown locale id still gives the
    // language but leaves the country's values at their defaults.
    LocaleCase cases[] = {
        {"English (US)",
         {"M/d/yyyy", "en", 1033, ".", 0},
         true,
         2,
         3,
         18,
         "USD",
         ".",
         900,
         700,
         "Europe/Berlin"},
        {"Dutch", {"d-M-yyyy", "nl", 1043, ",", 2}, true, 1, 1, 3, "EUR", ",", 1900, 600, "Europe/Amsterdam"},
        {"German", {"dd.MM.yyyy", "de", 1031, ",", 2}, true, 0, 0, 0, "EUR", ",", 1900, 700, "Europe/Berlin"},
        {"Swedish ISO",
         {"yyyy-MM-dd", "sv", 1053, ",", 2},
         true,
         0,
         5,
         30,
         "SEK",
         ",",
         2500,
         1200,
         "Europe/Berlin"},
        {"UK", {"dd/MM/yyyy", "EN", 2057, ".", 2}, true, 2, 2, 17, "GBP", ".", 1500, 500, "Europe/Berlin"},
        {"month first with dots",
         {"MM.dd.yyyy", "fr", 1036, ",", 2},
         true,
         3,
         0,
         19,
         "EUR",
         ",",
         1960,
         550,
         "Europe/Paris"},
        {"month first with dashes",
         {"MM-dd-yy", "es", 3082, ",", 2},
         true,
         4,
         4,
         29,
         "EUR",
         ",",
         1800,
         800,
         "Europe/Madrid"},
        {"unknown locale id",
         {"dd.MM.yyyy", "pl", 9999, ",", 7},
         true,
         6,
         0,
         0,
         "EUR",
         ",",
         1900,
         700,
         "Europe/Berlin"},
        {"short pattern",
         {"d/M", "en", 1033, ".", 0},
         false,
         0,
         0,
         0,
         "EUR",
         ",",
         1900,
         700,
         "Europe/Berlin"},
        {"no language",
         {"M/d/yyyy", "", 1033, ".", 0},
         false,
         0,
         3,
         0,
         "EUR",
         ",",
         1900,
         700,
         "Europe/Berlin"},
    };
    for (const auto& c : cases) {
        platform::SetUserLocaleForTest(&c.locale);
        // A new object for each row, so that a failed read shows the defaults and not the row
        // before.
        CLocaleDefaults d;
        EXPECT_EQ(d.ReadUserLocale(), c.ok) << c.what;
        EXPECT_EQ(d.m_nLanguage, c.language) << c.what;
        EXPECT_EQ(d.m_nDateFormat, c.dateFormat) << c.what;
        EXPECT_EQ(d.m_nCountry, c.country) << c.what;
        EXPECT_EQ(d.m_strCurrency, c.currency) << c.what;
        EXPECT_EQ(d.m_strDecimal, c.decimal) << c.what;
        EXPECT_EQ(d.m_nNormalVat, c.normalVat) << c.what;
        EXPECT_EQ(d.m_nReducedVat, c.reducedVat) << c.what;
        EXPECT_EQ(d.m_strTimeZone, c.timeZone) << c.what;
    }
    // The test locale is global and is taken back for the tests that follow.
    platform::SetUserLocaleForTest(nullptr);
    CLocaleDefaults d;
    EXPECT_EQ(d.m_nFirstWeek, 2);
}

} // namespace
