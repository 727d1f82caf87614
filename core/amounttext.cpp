#include "core/amounttext.h"
#include "core/numbertext.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex g_mutex;
CString g_separator = ",";
CString g_currency = "EUR";
// Bumped under the mutex whenever the separator or the currency changes, so that the
// formatters can keep a per-thread copy instead of locking for every amount of a list.
std::atomic<unsigned> g_version{1};

struct AmountSettings {
    unsigned version = 0;
    CString separator, currency;
};

const AmountSettings& CurrentSettings() {
    thread_local AmountSettings settings;
    if (settings.version != g_version.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(g_mutex);
        settings.separator = g_separator;
        settings.currency = g_currency;
        settings.version = g_version.load(std::memory_order_relaxed);
    }
    return settings;
}

int Saturate(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int(v);
}

// The cents padded to at least three digits, the sign not counted, with the separator
// before the last two; then `unit` after a blank when it is not empty.
CString PlainAmount(int64_t cents, const CString& separator, const CString& unit = CString()) {
    char digits[24];
    // Negated through uint64_t so that the smallest value does not overflow.
    const uint64_t magnitude = cents < 0 ? 0 - uint64_t(cents) : uint64_t(cents);
    // At least three digits: the whole part is never empty.
    const size_t whole = size_t(AppendDigits(digits, magnitude, 3) - digits) - 2;
    std::string text;
    text.reserve(whole + 4 + size_t(separator.GetLength() + unit.GetLength()));
    if (cents < 0) text += '-';
    text.append(std::string_view(digits, whole));
    text.append(separator.view());
    text.append(std::string_view(digits + whole, 2));
    if (!unit.IsEmpty()) text.append(" ").append(unit.view());
    return CString(std::move(text));
}

CString GroupThousands(int64_t units, char grouping) {
    CString digits;
    digits.Format("%lld", static_cast<long long>(units));
    CString grouped;
    int length = digits.GetLength();
    for (int i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0) grouped += grouping;
        grouped += digits[i];
    }
    return grouped;
}

} // namespace

CString GetDecimalSeparator(const char* newSeparator) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (newSeparator && *newSeparator) g_separator = newSeparator, ++g_version;
    return g_separator;
}

CString GetCurrencySymbol(const char* newSymbol) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (newSymbol) g_currency = newSymbol, ++g_version;
    return g_currency;
}

CString FormatCents(int cents, const char* unit) {
    return PlainAmount(cents, CurrentSettings().separator, CString(unit ? unit : ""));
}

CString FormatCents64(int64_t cents, const char* unit) {
    return PlainAmount(cents, CurrentSettings().separator, CString(unit ? unit : ""));
}

CString FormatCentsWithCurrency(int cents) {
    return FormatCentsWithCurrency64(cents);
}

CString FormatCentsWithCurrency64(int64_t cents) {
    const AmountSettings& settings = CurrentSettings();
    if (settings.currency.IsEmpty()) return PlainAmount(cents, settings.separator) + " ";
    return PlainAmount(cents, settings.separator, settings.currency);
}

bool AmountTextCanContain(std::string_view term) {
    const AmountSettings& settings = CurrentSettings();
    for (char c : term) {
        if ((c >= '0' && c <= '9') || c == '-' || c == ' ') continue;
        if (settings.separator.Find(c) < 0 && settings.currency.Find(c) < 0) return false;
    }
    return true;
}

CString FormatCentsDot(int cents) {
    return PlainAmount(cents, ".");
}

CString FormatWholeAmount(long units, const char* unit) {
    CString text;
    if (unit && *unit)
        text.Format("%ld %s", units, unit);
    else
        text.Format("%ld", units);
    return text;
}

CString FormatCentsCompact(int cents, const char* unit) {
    if (cents % 100 == 0) return FormatWholeAmount(cents / 100, unit);
    return FormatCents(cents, unit);
}

CString FormatCentsGrouped(int64_t cents, const char* unit) {
    CString separator = GetDecimalSeparator();
    char grouping = separator == "," ? '.' : ',';
    int64_t value = cents;
    int64_t units = value / 100;
    CString grouped = GroupThousands(units < 0 ? -units : units, grouping);
    if (cents < 0) grouped = "-" + grouped;
    int rest = int((value < 0 ? -value : value) % 100);
    CString text;
    if (unit && *unit)
        text.Format("%s%s%02d %s", grouped, separator, rest, unit);
    else
        text.Format("%s%s%02d", grouped, separator, rest);
    return text;
}

CString FormatCentsGroupedCurrency(int64_t cents) {
    return FormatCentsGrouped(cents, GetCurrencySymbol());
}

int ParseLocaleNumber(const char* input) {
    CString text;
    for (const char* p = input ? input : ""; *p; ++p)
        if ((*p >= '0' && *p <= '9') || *p == ',' || *p == '-' || *p == '.') text += *p;
    if (!text.IsEmpty() && text[text.GetLength() - 1] == '.') text.Truncate(text.GetLength() - 1);

    int comma = text.Find(','), point = text.Find('.');
    char mark = 0;
    if (point < comma) {
        mark = ',';
        if (point > 0) text.Remove('.');
    } else if (comma < point) {
        mark = '.';
        if (comma > 0) text.Remove(',');
    }
    if (!mark) return Saturate(int64_t(LeadingInt(text.view())) * 100);

    std::vector<CString> pieces = SplitText(text.view(), mark);
    int64_t whole = LeadingInt(pieces[0].view());
    int64_t fraction = 0;
    if (pieces.size() > 1) {
        fraction = LeadingInt(pieces[1].Left(2).view());
        if (pieces[1].GetLength() == 1) fraction *= 10;
    }
    bool negativeZero = whole == 0 && pieces[0].GetLength() > 0 && pieces[0][0] == '-';
    if (whole > 0) return Saturate(whole * 100 + fraction);
    if (whole < 0) return Saturate(whole * 100 - fraction);
    return Saturate(negativeZero ? -fraction : fraction);
}

CString BoldIf(bool flag, const char* text) {
    return flag ? CString("<b>") + text : CString(text);
}
