/*
 * Derives first-run settings from the user's locale. ReadUserLocale resets the record to the
 * German defaults, then overwrites what it can: the date format from the short date pattern, the
 * language from its ISO code, and country, currency, rates and time zone from a table searched by
 * locale id. The defaults have to come first, because the table step skips fields for which a row
 * has no value.
 */
#include "core/localedefaults.h"

#include "platform/sys/userlocale.h"

namespace {

struct CountryRow {
    int country;
    unsigned lcids[3];
    const char* currency; // null: keep the default
    int normalVat;        // 0: keep the default
    int reducedVat;
    const char* timeZone;
};

const CountryRow kCountries[] = {
    {1, {1030}, "DKK", 2500, 2500, nullptr},
    {2, {2060, 2067}, nullptr, 2100, 600, "Europe/Brussels"},
    {3, {1043, 1122}, nullptr, 1900, 600, "Europe/Amsterdam"},
    {4, {3081}, "AUD", 1000, 1000, nullptr},
    {5, {10249}, "USD", 0, 0, nullptr},
    {6, {3084, 4105}, "CAD", 500, 500, nullptr},
    {7, {9225}, nullptr, 0, 0, nullptr},
    {8, {16393}, "INR", 0, 0, nullptr},
    {9, {6153}, nullptr, 2100, 1350, nullptr},
    {10, {8201}, "JMD", 0, 0, nullptr},
    {11, {17417}, "MYR", 0, 0, nullptr},
    {12, {5129}, "NZD", 0, 0, nullptr},
    {13, {13321}, "PHP", 0, 0, nullptr},
    {14, {18441}, "SGD", 0, 0, nullptr},
    {15, {7177}, "ZAR", 0, 0, nullptr},
    {16, {11273}, "TTD", 0, 0, nullptr},
    {17, {2057}, "GBP", 1500, 500, nullptr},
    {18, {1033}, "USD", 900, 700, nullptr},
    {19, {1036}, nullptr, 1960, 550, "Europe/Paris"},
    {20, {1134, 4103, 5132}, nullptr, 1500, 600, nullptr},
    {21, {2055, 2064, 4108}, "CHF", 760, 360, "Europe/Zurich"},
    {22, {3079}, nullptr, 2000, 1000, "Europe/Vienna"},
    {23, {5127}, "CHF", 760, 240, nullptr},
    {24, {1032}, nullptr, 1900, 900, nullptr},
    {25, {1040}, nullptr, 2000, 600, nullptr},
    {26, {1044, 2068}, "NKR", 2500, 1100, nullptr},
    {27, {1045}, "PLN", 2300, 800, nullptr},
    {28, {1035}, nullptr, 2200, 1700, nullptr},
    {29, {1034, 3082}, nullptr, 1800, 800, "Europe/Madrid"},
    {30, {1053}, "SEK", 2500, 1200, nullptr},
    {31, {1055}, "TRY", 1800, 800, nullptr},
};

// The first letter tells the order, and the separator is looked for as slash, then dash, then dot:
// "dd/MM/yyyy" gives 2, "M/d/yyyy" gives 3, and "yyyy-MM-dd" gives 5 whatever its separator. The
// pattern must not be empty; ReadUserLocale sees to that with its length check.
int DateFormatFromPattern(const CString& pattern) {
    char separator = pattern.Find('/') >= 0 ? '/' : (pattern.Find('-') >= 0 ? '-' : '.');
    char first = pattern[0];
    if (first == 'y' || first == 'Y') return 5;
    if (first == 'm' || first == 'M') return separator == '-' ? 4 : (separator == '/' ? 3 : 0);
    return separator == '.' ? 0 : (separator == '-' ? 1 : 2);
}

int LanguageFromIso(CString iso) {
    iso.MakeLower();
    // The position plus one is the language number, so the order must not change: "fr" gives 3.
    // "de" and unknown codes give 0.
    static const char* const codes[] = {"nl", "en", "fr", "es", "it", "pl"};
    for (int i = 0; i < 6; ++i)
        if (iso == codes[i]) return i + 1;
    return 0;
}

} // namespace

void CLocaleDefaults::SetDefaults() {
    m_nCountry = 0;
    m_nLanguage = 0;
    m_nDateFormat = 0;
    m_strCurrency = "EUR";
    m_strDecimal = ",";
    m_nFirstWeek = 2;
    m_nReducedVat = 700;
    m_nNormalVat = 1900;
    m_strTimeZone = "Europe/Berlin";
}

void CLocaleDefaults::ApplyLocaleId(unsigned lcid) {
    for (const CountryRow& row : kCountries) {
        for (unsigned id : row.lcids) {
            // Unused id slots are 0 and must not match; otherwise an lcid of 0 would pick the
            // first row.
            if (id == 0 || id != lcid) continue;
            // An lcid of 2067 matches the second id of row 2: rates 2100 and 600 and
            // "Europe/Brussels" are set, while the null currency keeps "EUR".
            m_nCountry = row.country;
            if (row.currency) m_strCurrency = row.currency;
            if (row.normalVat) m_nNormalVat = row.normalVat;
            if (row.reducedVat) m_nReducedVat = row.reducedVat;
            if (row.timeZone) m_strTimeZone = row.timeZone;
            return;
        }
    }
}

bool CLocaleDefaults::ReadUserLocale() {
    SetDefaults();
    platform::UserLocale locale = platform::GetUserLocale();
    CString pattern(locale.shortDatePattern.substr(0, 100));
    if (pattern.GetLength() < 4) return false;
    // Set before the language check, so it survives a false return for a missing language.
    m_nDateFormat = DateFormatFromPattern(pattern);
    if (locale.isoLanguage.empty()) return false;
    m_nLanguage = LanguageFromIso(locale.isoLanguage.c_str());
    ApplyLocaleId(locale.lcid);
    m_strDecimal = locale.decimalSeparator == "." ? "." : ",";
    m_nFirstWeek = (locale.firstWeekOfYear >= 0 && locale.firstWeekOfYear <= 2) ? locale.firstWeekOfYear : 2;
    return true;
}
