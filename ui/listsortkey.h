// The keys and the one comparison of the report lists' twelve sort kinds. A key is taken from a
// cell text once; comparing two keys gives exactly what comparing the two texts would give, so
// a list may extract all keys before a sort or take them pair by pair (CompareListItems).
// Invariants:
// 1. Kind 0: the text transliterated and upper-cased (1252 table), compared byte by byte.
// 2. Kinds 1 and 5: the amount, every "," and "." removed, then the leading decimal integer
//    (blanks, sign, digits), read in 64 bits and held at the 64-bit limits.
// 3. Kinds 2 and 6: the localized date as its yyyymmdd number, compared unsigned (no date 0).
//    Kinds 3 and 11: the time of day (no time first). Kind 4: month, then effective day.
// 4. Kinds 1-6 and 11 order equal keys by position (descending kinds reversed); with the
//    stable-ties switch off equal keys are equal. Kinds 7 and 8 order equal numbers by the whole
//    texts byte-wise, ascending for both.
// 5. Kinds 9 and 10 (date and time): an empty text goes last (9) or first (10) whatever the
//    other text is; a text of fewer than two blank-separated tokens equals everything. These
//    rules are not a strict order; the list sorts with a merge sort that ends whatever the
//    comparator answers.
// 6. Any other kind: every pair is equal.
#pragma once

#include "core/date.h"
#include "core/timeofday.h"
#include "platform/mfc/afx.h"

#include <string>
#include <vector>

enum ListSortKind : int {
    kListSortText = 0,
    kListSortAmount = 1,
    kListSortDate = 2,
    kListSortTime = 3,
    kListSortDayOfYear = 4,
    kListSortAmountDesc = 5,
    kListSortDateDesc = 6,
    kListSortTrailing = 7,
    kListSortTrailingDesc = 8,
    kListSortDateTime = 9,
    kListSortDateTimeDesc = 10,
    kListSortTimeDesc = 11,
};

struct ListSortKey {
    long long number = 0; // amount, date number, time, day of year or trailing number
    CString text;         // kind 0: the folded text; kinds 7 and 8: the raw text
    // Kinds 9 and 10.
    bool empty = false;
    bool twoTokens = false;
    CDate date;
    CTimeOfDay time;
};

// The amount of an amount cell: "1.234,56 EUR" gives 123456.
long long ListAmountKey(const char* text);
ListSortKey MakeListSortKey(int kind, const CString& text);
// <0, 0 or >0; pos1 and pos2 are the rows' positions for the kinds that order ties by position.
int CompareListSortKeys(int kind, const ListSortKey& a, const ListSortKey& b, LPARAM pos1, LPARAM pos2,
                        bool stableTies);

// The keys of a whole column, laid out for a sort: numbers in one array, texts in another, so
// that the comparisons of a large sort touch little memory. Compare(a, b) equals
// CompareListSortKeys on the keys of rows a and b. The texts lie in one buffer, and each keeps
// its first eight bytes as one big-endian number (zero-padded), so most text comparisons end on
// one integer compare and the rest compare bytes that lie close together;
// the date-time kinds keep date and time packed into one number.
class ListSortColumn {
public:
    ListSortColumn(int kind, bool stableTies) : m_kind(kind), m_stableTies(stableTies) {}
    void Reserve(size_t rows);
    // Throws std::bad_alloc when memory runs out.
    void Add(const CString& text);
    // The key's number given directly (the number MakeListSortKey would take from the text), for
    // the kinds whose key is one number (1-6 and 11).
    void AddNumber(long long number) { m_numbers.push_back(number); }
    static bool IsNumberKind(int kind) {
        return (kind >= kListSortAmount && kind <= kListSortDateDesc) || kind == kListSortTimeDesc;
    }
    int Compare(LPARAM a, LPARAM b) const;

private:
    int CompareTexts(size_t i, size_t j) const;
    int CompareDateTimes(size_t i, size_t j) const;

    enum : unsigned char { kEmpty = 1, kTwoTokens = 2 };
    int m_kind;
    bool m_stableTies;
    std::vector<long long> m_numbers; // kinds 9 and 10: date and time packed
    // The texts one after another in one buffer; text i is m_chars[m_starts[i] .. m_starts[i + 1]).
    std::string m_chars;
    std::vector<size_t> m_starts{0};
    std::vector<unsigned long long> m_prefixes;
    std::vector<unsigned char> m_flags; // kinds 9 and 10
};
