/*
 * Turns cell texts into sort keys once, so that comparisons need no parsing. MakeListSortKey and
 * CompareListSortKeys work on single keys; ListSortColumn takes the same keys, packs them into
 * flat arrays and compares rows by index. The two ways follow the same rules for each kind, so a
 * change to one has to be repeated in the other. Number ties can fall back to the row position,
 * and trailing-number ties go to the text.
 */
#include "ui/listsortkey.h"

#include "core/texthelpers.h"
#include "core/translationtable.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Compares rather than subtracts, because the difference of two 64-bit numbers can overflow.
int Sign(long long a, long long b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Equal keys: by position, the later row first in the descending kinds.
int ByPosition(LPARAM pos1, LPARAM pos2, bool descending, bool stableTies) {
    // With stable ties, positions 3 and 7 give -1 in an ascending kind and 1 in a descending one;
    // otherwise equal keys stay equal.
    if (!stableTies || pos1 == pos2) return 0;
    int ascending = pos1 < pos2 ? -1 : 1;
    return descending ? -ascending : ascending;
}

int CompareBytes(const CString& a, const CString& b) {
    int c = std::strcmp(a, b); // unsigned bytes, as the 1252 texts want
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareDateTime(int kind, const ListSortKey& a, const ListSortKey& b) {
    const bool desc = kind == kListSortDateTimeDesc;
    // An empty text belongs at the end in ascending order and at the start in descending order.
    if (a.empty) return desc ? -1 : 1;
    if (b.empty) return desc ? 1 : -1;
    if (!a.twoTokens || !b.twoTokens) return 0;
    int c = 0;
    if (a.date.IsLess(b.date))
        c = -1;
    else if (!a.date.IsEqual(b.date))
        c = 1;
    else if (a.time.IsLess(b.time))
        c = -1;
    else if (a.time.IsGreater(b.time))
        c = 1;
    return desc ? -c : c;
}

} // namespace

// Reads an optional sign and digits up to the first other character, so "-1.234,56 EUR" gives
// -123456 and a text without digits gives 0. The decimal mark is not interpreted: "5" gives 5 but
// "5,00" gives 500, so amounts compare correctly only with equal numbers of decimals. The text
// must not be null.
long long ListAmountKey(const char* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    // The "," and "." of an amount are skipped wherever they stand, so "1.234,56" reads 123456.
    auto skipMarks = [&p] {
        while (*p == ',' || *p == '.') ++p;
    };
    skipMarks();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
        ++p;
        skipMarks();
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    unsigned long long value = 0;
    // The negative range reaches one further than the positive one, hence two limits.
    const unsigned long long limit = negative ? 0x8000000000000000ULL : LLONG_MAX;
    for (;; ++p) {
        skipMarks();
        if (*p < '0' || *p > '9') break;
        unsigned digit = *p - '0';
        // The test comes before the multiplication so that it cannot wrap. Once at the limit the
        // value stays there, however many digits follow.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    // The largest magnitude has no positive counterpart in a long long, so it is returned directly
    // instead of being negated.
    if (negative) return value >= 0x8000000000000000ULL ? LLONG_MIN : -static_cast<long long>(value);
    return static_cast<long long>(value);
}

ListSortKey MakeListSortKey(int kind, const CString& text) {
    ListSortKey key;
    switch (kind) {
    case kListSortText:
        key.text = text;
        // Transliteration and case are settled in the key, which leaves a plain byte comparison
        // for sorting.
        TransliterateText(key.text);
        key.text.MakeUpper();
        break;
    case kListSortAmount:
    case kListSortAmountDesc:
        key.number = ListAmountKey(text);
        break;
    case kListSortDate:
    case kListSortDateDesc: {
        CDate date;
        // Clearing after a failed parse keeps partly read values out of the key, so all unreadable
        // dates share one key.
        if (!date.ParseLocalized(text)) date.Clear();
        key.number = static_cast<unsigned>(date.ToYmdNumber());
        break;
    }
    case kListSortTime:
    case kListSortTimeDesc: {
        CTimeOfDay time;
        if (!time.Parse(text)) time = CTimeOfDay();
        key.number = time.m_hour * 60LL + time.m_minute; // no time: -60, before 00:00
        break;
    }
    case kListSortDayOfYear: {
        CDate date;
        if (!date.Parse(text)) date = CDate();
        // The year is left out: month 12 and day 24 give 1224 in any year.
        key.number = date.GetMonth() * 100LL + date.GetDay();
        break;
    }
    case kListSortTrailing:
    case kListSortTrailingDesc:
        key.number = ParseTrailingNumber(text);
        key.text = text;
        break;
    case kListSortDateTime:
    case kListSortDateTimeDesc: {
        key.empty = text.IsEmpty();
        int blank = text.Find(' ');
        key.twoTokens = blank >= 0;
        if (key.twoTokens) {
            // The second token ends at the next blank and anything after that is ignored; two
            // blanks in a row leave it empty.
            int next = text.Find(' ', blank + 1);
            CString first = text.Left(blank);
            CString second = next < 0 ? text.Mid(blank + 1) : text.Mid(blank + 1, next - blank - 1);
            if (!key.date.Parse(first)) key.date = CDate();
            if (!key.time.Parse(second)) key.time = CTimeOfDay();
        }
        break;
    }
    default:
        break;
    }
    return key;
}

// Both keys must have been made with this same kind, since each kind fills only its own fields.
int CompareListSortKeys(int kind, const ListSortKey& a, const ListSortKey& b, LPARAM pos1, LPARAM pos2,
                        bool stableTies) {
    switch (kind) {
    case kListSortText:
        return CompareBytes(a.text, b.text);
    case kListSortAmount:
    case kListSortDate:
    case kListSortTime:
    case kListSortDayOfYear: {
        int c = Sign(a.number, b.number);
        return c ? c : ByPosition(pos1, pos2, false, stableTies);
    }
    case kListSortAmountDesc:
    case kListSortDateDesc:
    case kListSortTimeDesc: {
        int c = Sign(b.number, a.number);
        return c ? c : ByPosition(pos1, pos2, true, stableTies);
    }
    case kListSortTrailing:
    case kListSortTrailingDesc: {
        // Only the number changes direction; equal numbers are ordered by ascending text in both
        // kinds.
        int c = kind == kListSortTrailing ? Sign(a.number, b.number) : Sign(b.number, a.number);
        return c ? c : CompareBytes(a.text, b.text);
    }
    case kListSortDateTime:
    case kListSortDateTimeDesc:
        return CompareDateTime(kind, a, b);
    default:
        return 0;
    }
}

// ---- A column of keys ----------------------------------------------------------------------

namespace {

// The first eight bytes of a text as one number whose order is strcmp's on those bytes.
unsigned long long TextPrefix(const CString& text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(static_cast<const char*>(text));
    // The first byte ends up highest and a short text is filled with zeros: "AB" becomes
    // 0x4142000000000000, below "ABA" with 0x4142410000000000.
    unsigned long long prefix = 0;
    int i = 0;
    for (; i < 8 && p[i]; ++i) prefix = prefix << 8 | p[i];
    return prefix << (8 * (8 - i));
}

// Year, month, effective day, hour and minute in one number ordered as the tuple: a parsed
// date and time stay within 0..2100, 0..12, 0..31, -1..23 and 0..59.
long long PackDateTime(const ListSortKey& k) {
    // Adding 1 to the hour turns the -1 of a missing time into 0, so no part is negative and none
    // spills into the next. 14:30 ends the number in 1530, a missing time in 0000.
    return (((k.date.m_year * 100LL + k.date.m_month) * 100 + k.date.GetDay()) * 100 + (k.time.m_hour + 1)) *
               100 +
           k.time.m_minute;
}

bool HasTexts(int kind) {
    return kind == kListSortText || kind == kListSortTrailing || kind == kListSortTrailingDesc;
}

bool IsDateTime(int kind) {
    return kind == kListSortDateTime || kind == kListSortDateTimeDesc;
}

} // namespace

void ListSortColumn::Reserve(size_t rows) {
    if (HasTexts(m_kind)) {
        m_chars.reserve(rows * 16);
        // One entry more than the rows, because text i runs from m_starts[i] to m_starts[i + 1].
        m_starts.reserve(rows + 1);
        m_prefixes.reserve(rows);
    }
    if (IsDateTime(m_kind)) m_flags.reserve(rows);
    if (m_kind != kListSortText) m_numbers.reserve(rows);
}

// A row's index is the number of Add calls before it, so rows have to be added in the order of the
// indices later given to Compare.
void ListSortColumn::Add(const CString& text) {
    ListSortKey k = MakeListSortKey(m_kind, text);
    if (HasTexts(m_kind)) {
        m_prefixes.push_back(TextPrefix(k.text));
        m_chars.append(k.text, size_t(k.text.GetLength()));
        // Taken after the append: the end of this text is the start of the next, and no
        // terminating null is stored between them.
        m_starts.push_back(m_chars.size());
    }
    if (IsDateTime(m_kind)) {
        m_flags.push_back(
            static_cast<unsigned char>((k.empty ? kEmpty : 0) | (k.twoTokens ? kTwoTokens : 0)));
        m_numbers.push_back(PackDateTime(k));
    } else if (m_kind != kListSortText) {
        m_numbers.push_back(k.number);
    }
}

int ListSortColumn::CompareTexts(size_t i, size_t j) const {
    const unsigned long long a = m_prefixes[i], b = m_prefixes[j];
    if (a != b) return a < b ? -1 : 1;
    if ((a & 0xFF) == 0) return 0; // both texts ended inside the prefix
    // Both texts are at least eight bytes long and share those; the bytes after them decide,
    // then the length (a text before every longer one it begins).
    const size_t from1 = m_starts[i] + 8, length1 = m_starts[i + 1] - from1;
    const size_t from2 = m_starts[j] + 8, length2 = m_starts[j + 1] - from2;
    // "ABCDEFGH" against "ABCDEFGHI" leaves 0 and 1 bytes; comparing none of them gives 0, and the
    // shorter text comes first.
    const int c = std::memcmp(m_chars.data() + from1, m_chars.data() + from2, std::min(length1, length2));
    if (c) return c < 0 ? -1 : 1;
    return length1 < length2 ? -1 : (length1 > length2 ? 1 : 0);
}

int ListSortColumn::CompareDateTimes(size_t i, size_t j) const {
    const bool desc = m_kind == kListSortDateTimeDesc;
    if (m_flags[i] & kEmpty) return desc ? -1 : 1;
    if (m_flags[j] & kEmpty) return desc ? 1 : -1;
    // The bit survives only when both rows have two tokens.
    if (!(m_flags[i] & m_flags[j] & kTwoTokens)) return 0;
    int c = Sign(m_numbers[i], m_numbers[j]);
    return desc ? -c : c;
}

// a and b serve both as indices into the key arrays and as the positions that break ties.
int ListSortColumn::Compare(LPARAM a, LPARAM b) const {
    const size_t i = size_t(a), j = size_t(b);
    switch (m_kind) {
    case kListSortText:
        return CompareTexts(i, j);
    case kListSortAmount:
    case kListSortDate:
    case kListSortTime:
    case kListSortDayOfYear: {
        int c = Sign(m_numbers[i], m_numbers[j]);
        return c ? c : ByPosition(a, b, false, m_stableTies);
    }
    case kListSortAmountDesc:
    case kListSortDateDesc:
    case kListSortTimeDesc: {
        // Swapped numbers and the descending tie rule together give the exact reverse of the
        // ascending kind, equal rows included when ties are stable.
        int c = Sign(m_numbers[j], m_numbers[i]);
        return c ? c : ByPosition(a, b, true, m_stableTies);
    }
    case kListSortTrailing:
    case kListSortTrailingDesc: {
        int c =
            m_kind == kListSortTrailing ? Sign(m_numbers[i], m_numbers[j]) : Sign(m_numbers[j], m_numbers[i]);
        return c ? c : CompareTexts(i, j);
    }
    case kListSortDateTime:
    case kListSortDateTimeDesc:
        return CompareDateTimes(i, j);
    default:
        return 0;
    }
}
