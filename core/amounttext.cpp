#include "core/amounttext.h"
#include "core/numbertext.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex g_mutex;
CString g_separator;
CString g_currency = "EUR";

int Saturate(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int(v);
}

// The cents padded to at least three digits, the sign not counted, with the separator
// before the last two.
CString PlainAmount(int cents, const CString& separator) {
    CString digits;
    digits.Format(cents >= 0 ? "%03d" : "%04d", cents);
    digits.Insert(digits.GetLength() - 2, separator);
    return digits;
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
    if (newSeparator && *newSeparator) g_separator = newSeparator;
    if (g_separator.IsEmpty()) g_separator = ",";
    return g_separator;
}

CString GetCurrencySymbol(const char* newSymbol) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (newSymbol) g_currency = newSymbol;
    return g_currency;
}

CString FormatCents(int cents, const char* unit) {
    CString text = PlainAmount(cents, GetDecimalSeparator());
    if (unit && *unit) text += CString(" ") + unit;
    return text;
}

CString FormatCentsWithCurrency(int cents) {
    return PlainAmount(cents, GetDecimalSeparator()) + " " + GetCurrencySymbol();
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

CString FormatCentsGrouped(int cents, const char* unit) {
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

CString FormatCentsGroupedCurrency(int cents) {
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
