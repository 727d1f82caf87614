// Amount and currency texts, and the small name helpers beside them. Invariants:
// 1. Amounts are int32 cents. Every text shows at least one whole digit and exactly two
//    decimals ("0,05", "-0,05"), with the process-wide decimal separator ("," until set).
// 2. The separator is never empty: an empty new value is ignored. The currency text ("EUR"
//    until set) may be set to the empty text.
// 3. ParseLocalNumber reads what users type and what older files hold: "1.234,56",
//    "1,234.56", "12,5", "-0,50"; digits beyond the second decimal are ignored. A result
//    beyond the int32 range saturates at its limit instead of wrapping, so a caller's range
//    check refuses it.
// 4. MakeAsciiFileName makes a name that is safe as one file name on every system: no
//    separators, no device or hidden-file forms ("", ".", "..", a leading "." or "-" get a
//    leading "_"), at most 200 bytes with the extension kept.
#pragma once

#include "platform/mfc/afx.h"

#include <cstdint>
#include <string_view>

// The decimal separator; a non-empty argument replaces it first.
CString GetDecimalSeparator(const char* newSeparator = nullptr);
// The currency text; any given argument (also an empty one) replaces it first.
CString GetCurrencySymbol(const char* newSymbol = nullptr);

CString FormatCents(int cents, const char* unit = "");
CString FormatCentsWithCurrency(int cents);
// The same for sums of many amounts, which may leave the int32 range.
CString FormatCents64(int64_t cents, const char* unit = "");
CString FormatCentsWithCurrency64(int64_t cents);
// The same text written into `out`, reusing its buffer (lists write many amounts into the
// same strings).
void FormatCentsWithCurrencyTo(CString& out, int64_t cents);
CString FormatCentsDot(int cents);
CString FormatWholeAmount(long units, const char* unit = "");
CString FormatCentsCompact(int cents, const char* unit = "");
CString FormatCentsGrouped(int64_t cents, const char* unit = "");
CString FormatCentsGroupedCurrency(int64_t cents);
int ParseLocaleNumber(const char* text);
// False when `term` holds a byte that no FormatCentsWithCurrency text can hold (anything but
// digits, "-", blanks and the bytes of the separator and the currency), so a search can skip
// formatting the amount.
bool AmountTextCanContain(std::string_view term);

// Reduces a text to letters, digits, "_", "-" and blanks (German umlauts transliterated).
CString SanitizeName(const char* text);
CString MakeAsciiFileName(const char* text);
// Appends the names of the files (not folders) that match the wildcard pattern; true, also when
// none matches or the folder is missing; false (last error set) when the folder is there but
// cannot be listed.
bool FindFiles(const char* pattern, CStringArray& names);
CString BoldIf(bool flag, const char* text);
