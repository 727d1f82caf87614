/*
 * Turns cent amounts into text and typed amounts back into cents. Separator and currency are
 * process-wide strings behind one mutex; setting either bumps a version, which CurrentSettings
 * compares with a per-thread copy, so an unchanged setting costs the plain formatters no lock. The
 * grouped formatters ask the locking getters instead. Parsing uses neither setting: it finds the
 * decimal mark in the text itself.
 */
#include "core/amounttext.h"
#include "core/numbertext.h"

#include <algorithm>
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

// A new thread's copy has version 0 while g_version starts at 1, so its first call loads the
// strings. A later call on the same thread may replace them, so views into the result must not be
// kept across calls.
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

// Copies a short text (a separator, a currency) byte by byte: a call would cost more.
char* CopyShort(char* p, std::string_view text) {
    if (text.size() > 8) return std::copy_n(text.data(), text.size(), p);
    for (size_t i = 0; i < text.size(); ++i) p[i] = text[i];
    return p + text.size();
}

// Writes the amount into `out` (emptied first, its buffer kept): the sign, the whole part (at
// least one digit), the separator, two decimals, then a blank and `unit` when `blank` is set.
// One append of a text built on the stack: lists write every amount of a large fill into the
// same strings.
void WriteAmount(CString& out, int64_t cents, std::string_view separator, std::string_view unit, bool blank) {
    // Negated through uint64_t so that the smallest value does not overflow.
    const uint64_t magnitude = cents < 0 ? 0 - uint64_t(cents) : uint64_t(cents);
    // Sign, up to 20 digits of a 64-bit number, separator, two decimals, blank and unit. Separator
    // and unit of up to 40 bytes together fit the stack buffer.
    const size_t longest = 1 + 20 + separator.size() + 2 + 1 + unit.size();
    char small[64];
    std::string large;
    char* const start = longest <= sizeof small ? small : (large.resize(longest), large.data());
    char* p = start;
    if (cents < 0) *p++ = '-';
    p = AppendDigits(p, magnitude / 100);
    p = CopyShort(p, separator);
    const unsigned decimals = unsigned(magnitude % 100);
    *p++ = char('0' + decimals / 10);
    *p++ = char('0' + decimals % 10);
    if (blank) {
        *p++ = ' ';
        p = CopyShort(p, unit);
    }
    out.Empty();
    out.Append(start, int(p - start));
}

CString PlainAmount(int64_t cents, std::string_view separator, std::string_view unit = {}) {
    CString text;
    WriteAmount(text, cents, separator, unit, !unit.empty());
    return text;
}

// Expects a value without a sign: a minus would count as a digit and turn -123 into "-.123". A
// mark goes in wherever a multiple of three digits remains, so 1234567 becomes 1.234.567.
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
    return PlainAmount(cents, CurrentSettings().separator.view(), unit ? unit : "");
}

CString FormatCents64(int64_t cents, const char* unit) {
    return PlainAmount(cents, CurrentSettings().separator.view(), unit ? unit : "");
}

CString FormatCentsWithCurrency(int cents) {
    return FormatCentsWithCurrency64(cents);
}

CString FormatCentsWithCurrency64(int64_t cents) {
    CString text;
    FormatCentsWithCurrencyTo(text, cents);
    return text;
}

void FormatCentsWithCurrencyTo(CString& out, int64_t cents) {
    // An empty currency text still leaves the blank after the amount.
    const AmountSettings& settings = CurrentSettings();
    WriteAmount(out, cents, settings.separator.view(), settings.currency.view(), true);
}

// Tests bytes, not their order, so true means only that a match is possible: with "," and "EUR",
// "R5" passes although no amount holds it, while "eur" fails on its lower case.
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
    // The sign comes from cents, not from units, because -5 has zero units and must still read
    // "-0,05".
    if (cents < 0) grouped = "-" + grouped;
    int rest = int((value < 0 ? -value : value) % 100);
    CString text;
    if (unit && *unit)
        text.Format("%s%s%02d %s", grouped, separator, rest, unit);
    else
        text.Format("%s%s%02d", grouped, separator, rest);
    return text;
}

// An empty currency text leaves no trailing blank here, unlike in FormatCentsWithCurrency.
CString FormatCentsGroupedCurrency(int64_t cents) {
    return FormatCentsGrouped(cents, GetCurrencySymbol());
}

int ParseLocaleNumber(const char* input) {
    CString text;
    for (const char* p = input ? input : ""; *p; ++p)
        if ((*p >= '0' && *p <= '9') || *p == ',' || *p == '-' || *p == '.') text += *p;
    // The point of an abbreviated unit survives the filter: "1,50 Fr." leaves "1,50.", where that
    // point would be taken as the decimal mark and give 15000 instead of 150.
    if (!text.IsEmpty() && text[text.GetLength() - 1] == '.') text.Truncate(text.GetLength() - 1);

    // The mark whose first occurrence comes later is the decimal one; the other groups thousands
    // and is removed, so "1.234,56" becomes "1234,56". A lone mark is decimal too: "1.234" gives
    // 123 cents.
    int comma = text.Find(','), point = text.Find('.');
    char mark = 0;
    if (point < comma) {
        mark = ',';
        if (point > 0) text.Remove('.');
    } else if (comma < point) {
        mark = '.';
        if (comma > 0) text.Remove(',');
    }
    // Both positions are -1 here, so the text holds whole units. Widening before the
    // multiplication lets "30000000" reach 3000000000 and saturate at 2147483647 instead of
    // wrapping.
    if (!mark) return Saturate(int64_t(LeadingInt(text.view())) * 100);

    std::vector<CString> pieces = SplitText(text.view(), mark);
    int64_t whole = LeadingInt(pieces[0].view());
    int64_t fraction = 0;
    if (pieces.size() > 1) {
        // Digits past the second are cut, not rounded, and a single digit means tenths: "12,5"
        // gives 5, then 50, in all 1250.
        fraction = LeadingInt(pieces[1].Left(2).view());
        if (pieces[1].GetLength() == 1) fraction *= 10;
    }
    // A whole part of "-0" is plain 0 as a number, so its sign is read from the text; "-0,50"
    // gives -50.
    bool negativeZero = whole == 0 && pieces[0].GetLength() > 0 && pieces[0][0] == '-';
    if (whole > 0) return Saturate(whole * 100 + fraction);
    if (whole < 0) return Saturate(whole * 100 - fraction);
    return Saturate(negativeZero ? -fraction : fraction);
}

CString BoldIf(bool flag, const char* text) {
    return flag ? CString("<b>") + text : CString(text);
}
