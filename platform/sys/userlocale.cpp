/*
 * Answers which locale the user has, either from a value set by a test or by reading the
 * environment afresh, as nothing is cached between calls. The time locale's name is read first: it
 * settles the language, the id and the date pattern, and a plain or unknown name ends the read
 * with the defaults. The decimal separator then comes from the numeric locale, which may name
 * another country. The two public converters serve this read as well, one turning a locale name
 * into its id, the other a C library date format into a pattern.
 */
#include "platform/sys/userlocale.h"

#include <QLocale>

#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

namespace {

// Guards g_testLocale; while that is empty, the real locale is read.
std::mutex g_testMutex;
std::optional<UserLocale> g_testLocale;

struct LocaleId {
    const char* name;
    uint32_t lcid;
};

// Rows without a country are the fallback for countries not listed: "de_BE" ends at "de", 1031. A
// language with country rows only, such as "fi_FI", gives 0 for another country.
const LocaleId kLocaleIds[] = {
    {"de_DE", 1031},  {"de_AT", 3079},  {"de_CH", 2055},  {"de_LU", 4103},  {"de_LI", 5127},
    {"de", 1031},     {"nl_NL", 1043},  {"nl_BE", 2067},  {"nl", 1043},     {"fy_NL", 1122},
    {"fr_FR", 1036},  {"fr_BE", 2060},  {"fr_CA", 3084},  {"fr_CH", 4108},  {"fr_LU", 5132},
    {"fr", 1036},     {"lb_LU", 1134},  {"it_IT", 1040},  {"it_CH", 2064},  {"it", 1040},
    {"en_US", 1033},  {"en_GB", 2057},  {"en_AU", 3081},  {"en_CA", 4105},  {"en_NZ", 5129},
    {"en_IE", 6153},  {"en_ZA", 7177},  {"en_JM", 8201},  {"en_BZ", 10249}, {"en_TT", 11273},
    {"en_PH", 13321}, {"en_IN", 16393}, {"en_MY", 17417}, {"en_SG", 18441}, {"en", 1033},
    {"da_DK", 1030},  {"da", 1030},     {"el_GR", 1032},  {"es_ES", 3082},  {"es", 3082},
    {"fi_FI", 1035},  {"nb_NO", 1044},  {"nn_NO", 2068},  {"no_NO", 1044},  {"pl_PL", 1045},
    {"pl", 1045},     {"sv_SE", 1053},  {"sv", 1053},     {"tr_TR", 1055},  {"tr", 1055},
};

// The locale name the C library would take for a category ("" when none is set).
std::string EnvLocale(const char* category) {
    // The first variable that is set and not empty wins, so LC_ALL overrides the category and LANG
    // only fills in.
    for (const char* var : {"LC_ALL", category, "LANG"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return "";
}

// The "C." prefix catches names with a charset, such as "C.UTF-8".
bool IsPlainC(const std::string& name) {
    return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// A C library locale for one category, or null when it is not installed.
struct LocaleDeleter {
    void operator()(locale_t l) const {
        if (l) freelocale(l);
    }
};
using LocalePtr = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleDeleter>;

LocalePtr OpenLocale(int mask, const std::string& name) {
    return LocalePtr(newlocale(mask, name.c_str(), locale_t(0)));
}

UserLocale ReadRealLocale() {
    UserLocale result;
    std::string timeName = EnvLocale("LC_TIME");
    // Returning here also skips LC_NUMERIC, so the separator keeps its default ".".
    if (IsPlainC(timeName)) return result; // no user settings
    // Qt gets the name without its charset: "de_DE.UTF-8" becomes "de_DE". A name Qt does not know
    // yields its C locale, which the language check below catches.
    QLocale qt(QString::fromStdString(timeName.substr(0, timeName.find('.'))));
    std::string qtName = qt.name().toStdString();
    if (qt.language() == QLocale::C) return result;
    result.isoLanguage = QLocale::languageToCode(qt.language()).toStdString();
    result.lcid = LocaleIdFromName(qtName);
    // The strings of nl_langinfo_l belong to lc, so they must be converted before lc is freed at
    // the end of this statement.
    if (LocalePtr lc = OpenLocale(LC_TIME_MASK, timeName)) {
        result.shortDatePattern = PatternFromStrftime(nl_langinfo_l(D_FMT, lc.get()));
        // The minimal number of days of the first week: 1, 7 or 4 (ISO).
        int minDays = int(reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_TIME_WEEK_1STWEEK, lc.get())));
        result.firstWeekOfYear = minDays >= 7 ? 1 : (minDays >= 4 ? 2 : 0);
    } else {
        result.shortDatePattern = qt.dateFormat(QLocale::ShortFormat).toStdString();
        result.firstWeekOfYear = 2;
    }
    // Read apart from the time locale: LC_TIME=de_DE with LC_NUMERIC=en_US gives German dates and
    // the separator ".".
    std::string numericName = EnvLocale("LC_NUMERIC");
    if (LocalePtr ln = OpenLocale(LC_NUMERIC_MASK, numericName); ln && !IsPlainC(numericName))
        result.decimalSeparator = nl_langinfo_l(RADIXCHAR, ln.get());
    else
        result.decimalSeparator =
            QLocale(QString::fromStdString(numericName.substr(0, numericName.find('.'))))
                .decimalPoint()
                .toStdString();
    return result;
}

} // namespace

// Tries the full name first, then the language alone, so that "de_AT.UTF-8" finds 3079 before "de"
// could answer 1031.
uint32_t LocaleIdFromName(const std::string& name) {
    std::string base = name.substr(0, name.find_first_of(".@"));
    for (const auto& entry : kLocaleIds)
        if (base == entry.name) return entry.lcid;
    std::string language = base.substr(0, base.find('_'));
    for (const auto& entry : kLocaleIds)
        if (language == entry.name) return entry.lcid;
    return 0;
}

std::string PatternFromStrftime(const std::string& format) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        char c = format[++i];
        // These modifiers change padding or digits, for which the pattern has no counterpart, so
        // they are skipped: "%-d" gives "dd" just as "%d" does.
        if (c == 'E' || c == 'O' || c == '-' || c == '_' || c == '0') {
            if (i + 1 >= format.size()) break;
            c = format[++i];
        }
        switch (c) {
        case 'd':
            out += "dd";
            break;
        case 'e':
            out += "d";
            break;
        case 'm':
            out += "MM";
            break;
        case 'y':
            out += "yy";
            break;
        case 'Y':
            out += "yyyy";
            break;
        case 'D':
            out += "MM/dd/yy";
            break;
        case 'F':
            out += "yyyy-MM-dd";
            break;
        case 'b':
        case 'h':
            out += "MMM";
            break;
        case 'B':
            out += "MMMM";
            break;
        case 'a':
            out += "ddd";
            break;
        case 'A':
            out += "dddd";
            break;
        case '%':
            out += '%';
            break;
        // A conversion without a pattern form adds nothing, while the separators around it stay.
        default:
            break;
        }
    }
    return out;
}

UserLocale GetUserLocale() {
    {
        // The lock covers only the copy of the test value and is released before the slower read
        // of the real locale.
        std::lock_guard<std::mutex> lock(g_testMutex);
        if (g_testLocale) return *g_testLocale;
    }
    return ReadRealLocale();
}

void SetUserLocaleForTest(const UserLocale* locale) {
    std::lock_guard<std::mutex> lock(g_testMutex);
    if (locale)
        g_testLocale = *locale;
    else
        g_testLocale.reset();
}

} // namespace platform
