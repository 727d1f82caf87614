// Date texts and the parsers of typed and stored dates. Rules the parsers keep:
// 1. A typed date may leave out its month and year (and, in the month-first and year-first
//    forms, its day); the missing parts come from today's date of the program's clock.
// 2. Typed with dots, a two-digit year below 50 lies in the 2000s (1.1.50 is 1950); written
//    as six digits it goes through CDate::Set, where 50 still lies in the 2000s (010150 is
//    2050). Both forms are in use and their results are kept apart on purpose.
// 3. A range "24.12-2.1.2026" yields its first day, in the year before when it spans the
//    turn of the year.
// 4. A failed parse returns false; ParseIso, ParseCompact and a 10-character ISO text in
//    Parse empty the date, the others leave it as it was.
#include "core/date.h"
#include "core/numbertext.h"

#include <atomic>
#include <initializer_list>
#include <optional>

namespace {

std::atomic<int> g_dateFormat{0};

CDate Today() {
    CDate today;
    today.SetToday();
    return today;
}

bool InTypedRange(int day, int month, int year) {
    return day >= 1 && day <= 31 && month >= 1 && month <= 12 &&
           ((year >= 1800 && year <= 2100) || (year >= 0 && year <= 99));
}

bool IsIsoText(const CString& text) {
    return text.GetLength() == 10 && text[4] == '-' && text[7] == '-';
}

// "dd.mm.yyyy" with `separator` (the form every list cell has): its three numbers, read
// without splitting the text; false for any other form.
bool ThreeTwoDigitPieces(const CString& text, char separator, int (&n)[3]) {
    if (text.GetLength() != 10) return false;
    const char* s = text;
    if (s[2] != separator || s[5] != separator) return false;
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (s[i] < '0' || s[i] > '9') return false;
    n[0] = (s[0] - '0') * 10 + (s[1] - '0');
    n[1] = (s[3] - '0') * 10 + (s[4] - '0');
    n[2] = (s[6] - '0') * 1000 + (s[7] - '0') * 100 + (s[8] - '0') * 10 + (s[9] - '0');
    return true;
}

int Piece(const std::vector<CString>& pieces, size_t index, int missing) {
    return index < pieces.size() ? LeadingInt(pieces[index].view()) : missing;
}

struct PaddedNumber {
    int value, width;
};

// The numbers as "%0*d" writes them, joined by `separator`, into `out` (emptied first, its
// buffer kept). Dates are formatted by the million in lists, so this avoids printf.
void JoinPadded(CString& out, std::initializer_list<PaddedNumber> numbers, char separator) {
    char text[80];
    char* p = text;
    for (const PaddedNumber& n : numbers) {
        if (p != text) *p++ = separator;
        if (n.width == 2 && n.value >= 0 && n.value < 100) {
            // The day and month of every real date, without the general loop.
            *p++ = char('0' + n.value / 10);
            *p++ = char('0' + n.value % 10);
        } else if (n.value < 0) {
            *p++ = '-';
            p = AppendDigits(p, uint64_t(-int64_t(n.value)), n.width - 1);
        } else {
            p = AppendDigits(p, uint64_t(n.value), n.width);
        }
    }
    out.Empty();
    out.Append(text, int(p - text));
}

int Digits(const CString& text, int first, int count) {
    return LeadingInt(text.Mid(first, count).view());
}

} // namespace

int GetDateFormatSetting() {
    return g_dateFormat.load();
}
void SetDateFormatSetting(int setting) {
    g_dateFormat.store(setting);
}

CString CDate::Format() const {
    CString text;
    FormatTo(text);
    return text;
}

void CDate::FormatTo(CString& out) const {
    if (IsEmpty()) return out.Empty();
    const int d = GetDay(), m = m_month, y = m_year;
    switch (GetDateFormatSetting()) {
    case 1:
        return JoinPadded(out, {{d, 2}, {m, 2}, {y, 4}}, '-');
    case 2:
        return JoinPadded(out, {{d, 2}, {m, 2}, {y, 4}}, '/');
    case 3:
        return JoinPadded(out, {{m, 2}, {d, 2}, {y, 4}}, '/');
    case 4:
        return JoinPadded(out, {{m, 2}, {d, 2}, {y, 4}}, '-');
    case 5:
        return JoinPadded(out, {{y, 4}, {m, 2}, {d, 2}}, '-');
    default:
        return JoinPadded(out, {{d, 2}, {m, 2}, {y, 4}}, '.');
    }
}

CString CDate::FormatGerman() const {
    if (IsEmpty()) return CString();
    CString text;
    text.Format("%02d.%02d.%04d", GetDay(), m_month, m_year);
    return text;
}

CString CDate::FormatDayMonth() const {
    if (IsEmpty()) return CString();
    CString text;
    switch (GetDateFormatSetting()) {
    case 1:
        text.Format("%02d-%02d", GetDay(), m_month);
        break;
    case 2:
        text.Format("%02d/%02d", GetDay(), m_month);
        break;
    case 3:
        text.Format("%02d/%02d", m_month, GetDay());
        break;
    case 4:
    case 5:
        text.Format("%02d-%02d", m_month, GetDay());
        break;
    default:
        text.Format("%02d.%02d", GetDay(), m_month);
        break;
    }
    return text;
}

bool CDate::Parse(const char* input) {
    CString text(input);
    if (IsIsoText(text)) return ParseIso(text) && GetDay() > 0;
    if (GetDateFormatSetting() != 0) return ParseLocalized(text);
    text = text.Left(78);
    const CDate today = Today();

    if (text.Find('-') >= 0) {
        std::vector<CString> parts = SplitText(text.view(), '-');
        if (parts.size() == 2) {
            std::vector<CString> first = SplitText(parts[0].view(), '.');
            std::vector<CString> second = SplitText(parts[1].view(), '.');
            int day = 0, month = 0, year = -1;
            if (first.size() >= 3) {
                day = Piece(first, 0, 0), month = Piece(first, 1, 0), year = Piece(first, 2, 0);
            } else if (first.size() == 2 && second.size() >= 3) {
                day = Piece(first, 0, 0), month = Piece(first, 1, 0), year = Piece(second, 2, 0);
                if (Piece(second, 1, 0) == 1 && month == 12) --year;
            }
            if (InTypedRange(day, month, year)) return Set(day, month, year);
        }
    }

    if (text.Find('.') >= 0) {
        std::vector<CString> pieces = SplitText(text.view(), '.');
        int day = Piece(pieces, 0, 0);
        int month = Piece(pieces, 1, today.m_month);
        int year = Piece(pieces, 2, today.m_year);
        if (year == 0) year = today.m_year;
        if (year >= 0 && year <= 99) year += year < 50 ? 2000 : 1900;
        if (year >= 190 && year <= 299) year += 1800;
        if (year < 1000) year = today.m_year;
        return Set(day, month, year);
    }

    int day = 0, month = today.m_month, year = today.m_year;
    int length = text.GetLength();
    if (length <= 2) {
        day = LeadingInt(text.view());
    } else if (length == 4) {
        day = Digits(text, 0, 2), month = Digits(text, 2, 2);
    } else if (length == 6 || length == 8) {
        day = Digits(text, 0, 2), month = Digits(text, 2, 2), year = LeadingInt(text.Mid(4).view());
    } else {
        return false;
    }
    return InTypedRange(day, month, year) && Set(day, month, year);
}

bool CDate::ParseLocalized(const char* input) {
    CString text(input);
    if (IsIsoText(text)) return ParseIso(text) && GetDay() > 0;
    int blank = text.Find(' ', 8);
    if (blank >= 0) text = text.Left(blank);
    char separator = '.';
    if (text.Find('/') >= 0)
        separator = '/';
    else if (text.Find('-') >= 0)
        separator = '-';
    else if (text.Find(',') >= 0)
        separator = ',';
    // Today is read only where a piece is missing or the year is 0.
    std::optional<CDate> today;
    auto now = [&today]() -> const CDate& {
        if (!today) today = Today();
        return *today;
    };
    int n[3];
    const bool whole = ThreeTwoDigitPieces(text, separator, n);
    std::vector<CString> pieces;
    if (!whole) pieces = SplitText(text.view(), separator);
    auto piece = [&](size_t i, int CDate::*missing) {
        if (whole) return n[i];
        return i < pieces.size() ? Piece(pieces, i, 0) : i == 0 ? 0 : now().*missing;
    };
    int day, month, year;
    switch (GetDateFormatSetting()) {
    case 3:
    case 4:
        month = piece(0, nullptr), day = piece(1, &CDate::m_day), year = piece(2, &CDate::m_year);
        break;
    case 5:
        year = piece(0, nullptr), month = piece(1, &CDate::m_month), day = piece(2, &CDate::m_day);
        break;
    default:
        day = piece(0, nullptr), month = piece(1, &CDate::m_month), year = piece(2, &CDate::m_year);
        break;
    }
    if (year == 0) year = now().m_year;
    return InTypedRange(day, month, year) && Set(day, month, year);
}

bool CDate::ParseIso(const char* input) {
    CString text(input);
    if (text.GetLength() == 8) {
        int year = Digits(text, 0, 4), month = Digits(text, 4, 2), day = Digits(text, 6, 2);
        Clear();
        return year >= 1901 && year <= 2100 && month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
               Set(day, month, year);
    }
    std::vector<CString> parts = SplitText(text.view(), '-');
    int year = parts.size() == 3 ? LeadingInt(parts[0].view()) : 0;
    int month = parts.size() == 3 ? LeadingInt(parts[1].view()) : 0;
    int day = parts.size() == 3 ? LeadingInt(parts[2].view()) : 0;
    Clear();
    return !text.IsEmpty() && year >= 1 && Set(day, month, year);
}

bool CDate::ParseDmy(const char* input) {
    std::vector<CString> pieces = SplitText(std::string_view(input ? input : ""), '.');
    const CDate today = Today();
    int day = Piece(pieces, 0, 0);
    int month = Piece(pieces, 1, today.m_month);
    int year = Piece(pieces, 2, today.m_year);
    return InTypedRange(day, month, year) && Set(day, month, year);
}

bool CDate::ParseCompact(const char* input) {
    CString text(input);
    int length = text.GetLength();
    if (length == 8) {
        SetChecked(Digits(text, 6, 2), Digits(text, 4, 2), Digits(text, 0, 4));
    } else if (length == 10 || length == 19) {
        int day = Digits(text, 8, 2);
        if (day < 1 || day > 31)
            Clear();
        else
            SetChecked(day, Digits(text, 5, 2), Digits(text, 0, 4));
    } else {
        Clear();
    }
    return IsSet();
}
