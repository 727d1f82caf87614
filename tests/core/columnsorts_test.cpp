/*
 * Checks the column sorts and the index sorts. The property test builds cell texts from a kind and
 * a shape, runs the plain or the keyed sort on them and compares the row order with a stable sort
 * of the same rows. Both sides use the same key functions, so that comparison covers the ordering
 * only; the other tests pin keys and small orders to literal values. The rest covers the sorts
 * that return a permutation and the arrays that reorder themselves.
 */
#include "core/columnsorts.h"
#include "core/date.h"
#include "core/indexsorts.h"
#include "core/nameidlist.h"
#include "core/texthelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<int> Order(const CDWordArray& order) {
    return std::vector<int>(order.begin(), order.end());
}

CStringArray Texts(const std::vector<std::string>& texts) {
    CStringArray a;
    for (const std::string& t : texts) a.Add(CString(t));
    return a;
}

// A null permutation becomes an empty vector, so a comparison with the expected rows fails
// readably instead of dereferencing null. The pointer carries no length, so n must not exceed the
// number of rows sorted.
std::vector<int> Perm(const SortPermutation& p, int n) {
    return p ? std::vector<int>(p.get(), p.get() + n) : std::vector<int>();
}

// ---- the property test: every kind against std::stable_sort on the extracted keys ----

enum class Shape { AllEqual, OneOutlier, Sorted, Reversed, Random };

// The value of row i for a shape; the text of a value depends on the kind.
long long ShapeValue(Shape shape, int i, int n, std::mt19937& random) {
    switch (shape) {
    case Shape::AllEqual:
        return 500;
    case Shape::OneOutlier:
        // With n = 100 row 33 holds 0 and the other rows tie at 40000, which puts one far-off key
        // among equal ones.
        return i == n / 3 ? 0 : 40000;
    case Shape::Sorted:
        // The values wrap at 43000: row 1162 gives 42994 and row 1163 gives 31. Up to 101 rows the
        // data is fully sorted; 10000 rows form several rising runs.
        return i * 37 % 43000;
    case Shape::Reversed:
        return (n - i) * 37 % 43000;
    default:
        return random() % 43000;
    }
}

std::string TwoDigits(int v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

std::string CellText(int kind, long long v, std::mt19937& random) {
    // The draw is made for each cell, blank or not, and a blank cell takes a second one. Changing
    // either shifts the random data of the cells that follow.
    bool blank = random() % 97 == 0; // a few empty and unreadable cells everywhere
    if (blank) return random() % 2 ? "" : "n/a";
    switch (kind) {
    case SORT_INT:
    case SORT_INT_DESC: {
        // Spreads the amounts around zero: 0 gives "-24600,00 EUR", 20000 gives "0,00 EUR" and
        // 40000 gives "24600,00 EUR". Steps of 123 cents keep nonzero amounts at one whole unit or
        // more, so the integer division does not lose a minus sign.
        long long cents = (v - 20000) * 123;
        // The remainder of a negative amount is negative too, so its sign is dropped here: -123
        // cents become "-1" and "23".
        std::string s = std::to_string(cents / 100) + "," + TwoDigits(int(std::llabs(cents % 100)));
        return s + " EUR";
    }
    case SORT_DATE:
    case SORT_DATE_DESC:
    case SORT_MONTHDAY: {
        // Days from 1905 on: the outlier lies 120 years before the others.
        int day = 1 + int(v % 31), month = 1 + int(v / 31 % 12), year = 1905 + int(v / 372);
        // Each month counts 31 days here, so 372 values make a year and some texts name a day the
        // month lacks: 61 gives "31.02.1905". The shape value 40000 gives "11.07.2012".
        return TwoDigits(day) + "." + TwoDigits(month) + "." + std::to_string(year);
    }
    case SORT_TIME:
    case SORT_TIME_DESC:
        // Times repeat after 1440 values, which creates ties in the larger inputs: 500 and 1940
        // both give "08:20".
        return TwoDigits(int(v / 60 % 24)) + ":" + TwoDigits(int(v % 60));
    case SORT_TRAILING:
    case SORT_TRAILING_DESC:
        // Three neighbouring values share the trailing number but not the text: 498 to 500 give
        // "re 1-166", "Re 2-166" and "Re 3-166". That makes the plain sort fall back on the text.
        return (v % 3 ? "Re " : "re ") + std::to_string(v % 7) + "-" + std::to_string(v / 3);
    default: {
        // Mixes case, umlauts, sharp s and accents with plain spellings of similar words. The
        // literal is split after \xDF because a following "e" would be read as part of the hex
        // escape.
        static const char* words[] = {"\xC4pfel",
                                      "apfel",
                                      "Apfel",
                                      "\xF6l",
                                      "Oel",
                                      "Zebra",
                                      "stra\xDF"
                                      "e",
                                      "Strasse",
                                      "\xE9t\xE9"};
        // Nine words with five digits give at most 45 texts, so 10000 rows hold many equal ones
        // and show whether ties keep their row order.
        return std::string(words[v % 9]) + std::to_string(v / 9 % 5);
    }
    }
}

// What a kind's rows are ordered by, and how ties are broken.
struct Expectation {
    std::function<bool(int, int)> less; // on row positions
    bool laterFirst;                    // ties: the later row first (plain index sorts)
    // False for the descending kinds, where Reference turns the finished ascending order around,
    // ties included.
    bool ascending;
};

// The returned comparator owns its keys but refers to the secondary list, which therefore has to
// outlive it. The texts must be the ones handed to the sort, since rows are compared by position.
Expectation Expect(int kind, bool keyed, const CStringArray& texts, const SecondaryKeys& secondary) {
    int n = int(texts.GetSize());
    // A row beyond the end of the secondary list counts as 0 and so ties with rows whose secondary
    // key is 0.
    auto sec = [&secondary](int i) { return i < secondary.GetCount() ? secondary.GetAt(i) : 0; };
    bool ascending = !(kind == SORT_INT_DESC || kind == SORT_DATE_DESC || kind == SORT_TRAILING_DESC ||
                       kind == SORT_TIME_DESC);
    // The keys are shared: the sort copies its comparator many times.
    auto byKey = [&](auto values) -> std::function<bool(int, int)> {
        auto keys = std::make_shared<decltype(values)>(std::move(values));
        if (!keyed) return [keys](int a, int b) { return (*keys)[a] < (*keys)[b]; };
        return [keys, sec](int a, int b) {
            const auto& k = *keys;
            // Rows equal in both keys compare as equal here; the stable sort then leaves them in
            // row order, because the keyed expectations do not set laterFirst.
            return k[a] != k[b] ? k[a] < k[b] : sec(a) < sec(b);
        };
    };
    switch (kind) {
    case SORT_INT:
    case SORT_INT_DESC: {
        std::vector<int> k(n);
        for (int i = 0; i < n; ++i) k[i] = IntSortKey(texts[i]);
        return {byKey(k), !keyed, ascending};
    }
    case SORT_DATE:
    case SORT_DATE_DESC: {
        std::vector<DWORD> k(n);
        // The flag is on for the plain sort and off for the keyed one, the reverse of the time key
        // below, so the two calls must not be made alike.
        for (int i = 0; i < n; ++i) k[i] = DateSortKey(texts[i], !keyed);
        return {byKey(k), !keyed, ascending};
    }
    case SORT_TIME:
    case SORT_TIME_DESC: {
        std::vector<int> k(n);
        // With the flag on, a missing time gets a smaller key than 00:00; with it off, the two
        // tie.
        for (int i = 0; i < n; ++i) k[i] = TimeSortKey(texts[i], keyed);
        return {byKey(k), !keyed, ascending};
    }
    case SORT_MONTHDAY: {
        std::vector<int> k(n);
        for (int i = 0; i < n; ++i) k[i] = MonthDaySortKey(texts[i]);
        return {byKey(k), !keyed, true};
    }
    case SORT_TRAILING:
    case SORT_TRAILING_DESC: {
        std::vector<std::pair<int, std::string>> k(n);
        // Pairs compare by number first and then by the bytes of the whole text, so at equal
        // numbers "Re" comes before "re".
        for (int i = 0; i < n; ++i) k[i] = {ParseTrailingNumber(texts[i]), texts[i].str()};
        // The keyed sort leaves the text out, because there the secondary key decides between
        // equal numbers.
        if (keyed) {
            std::vector<int> numbers(n);
            for (int i = 0; i < n; ++i) numbers[i] = k[i].first;
            return {byKey(numbers), false, ascending};
        }
        return {byKey(k), true, ascending};
    }
    default: {
        std::vector<std::string> k(n);
        for (int i = 0; i < n; ++i) k[i] = TextSortKey(texts[i]).str();
        return {byKey(k), false, true}; // the text sort keeps equal texts in row order
    }
    }
}

// Builds the expected row order. For the keys 5, 7, 5 with laterFirst the rows start as 2, 1, 0
// and sort to 2, 0, 1; a descending kind then ends with 1, 0, 2.
std::vector<int> Reference(const Expectation& e, int n) {
    std::vector<int> rows(n);
    std::iota(rows.begin(), rows.end(), 0);
    // A stable sort keeps equal rows in their starting order, so starting from the last row yields
    // the later row first among ties.
    if (e.laterFirst) std::reverse(rows.begin(), rows.end());
    std::stable_sort(rows.begin(), rows.end(), e.less);
    if (!e.ascending) std::reverse(rows.begin(), rows.end());
    return rows;
}

TEST(ColumnSorts, EveryKindAgreesWithAStableSortOfItsKeys) {
    const int kinds[] = {SORT_TEXT,     SORT_INT,       SORT_DATE,     SORT_TIME,          SORT_MONTHDAY,
                         SORT_INT_DESC, SORT_DATE_DESC, SORT_TRAILING, SORT_TRAILING_DESC, SORT_TIME_DESC};
    // Covers the empty and the single-row input, sizes on both sides of 100 and a large one, to
    // show up an order that depends on the number of rows.
    const int sizes[] = {0, 1, 99, 100, 101, 10000};
    const Shape shapes[] = {Shape::AllEqual, Shape::OneOutlier, Shape::Sorted, Shape::Reversed,
                            Shape::Random};
    // The fixed seed makes a failure repeatable. One generator runs through all the loops, so
    // removing a kind or a size changes the data of the later cases.
    std::mt19937 random(2024);
    for (int kind : kinds) {
        for (int n : sizes) {
            for (Shape shape : shapes) {
                CStringArray texts;
                for (int i = 0; i < n; ++i)
                    texts.Add(CString(CellText(kind, ShapeValue(shape, i, n, random), random)));
                SecondaryKeys secondary;
                // With n = 100 this adds 75 keys from 0 to 2, which leaves rows 75 to 99 without
                // one.
                for (int i = 0; i < n - n / 4; ++i) secondary.Add(random() % 3); // the last rows have none
                for (bool keyed : {false, true}) {
                    CDWordArray order;
                    order.Add(77); // emptied first
                    if (keyed)
                        SortColumnByKindKeyed(kind, texts, secondary, order);
                    else
                        SortColumnByKind(kind, texts, order);
                    // ASSERT ends the test at the first mismatch, which avoids printing orders of
                    // up to 10000 rows for each further combination.
                    ASSERT_EQ(Order(order), Reference(Expect(kind, keyed, texts, secondary), n))
                        << "kind " << kind << " n " << n << " shape " << int(shape) << " keyed " << keyed;
                }
            }
        }
    }
}

// Odd rows hold 5 and even rows 7. For n = 4 the ascending order is 3, 1, 2, 0 and the descending
// one its exact mirror 0, 2, 1, 3, so descending ties come earlier first.
TEST(ColumnSorts, TiesComeLaterFirstForEverySize) {
    for (int n : {2, 99, 100, 101, 250}) {
        CStringArray texts;
        for (int i = 0; i < n; ++i) texts.Add(i % 2 ? "5" : "7");
        CDWordArray order;
        SortIntColumn(texts, true, order);
        std::vector<int> expected;
        for (int i = n - 1; i >= 0; --i)
            if (i % 2) expected.push_back(i);
        for (int i = n - 1; i >= 0; --i)
            if (i % 2 == 0) expected.push_back(i);
        EXPECT_EQ(Order(order), expected) << n;
        // The array still holds the ascending result, so this call also shows that the sort
        // replaces old content.
        SortIntColumn(texts, false, order);
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(Order(order), expected) << n;
    }
}

TEST(ColumnSorts, Keys) {
    // The key is made of the digits without their separators and is not scaled: "1.234,56" gives
    // 123456, while "12" without decimals stays 12.
    EXPECT_EQ(IntSortKey("1.234,56 EUR"), 123456);
    EXPECT_EQ(IntSortKey("1234,56"), 123456);
    EXPECT_EQ(IntSortKey("-12,50"), -1250);
    // A minus after the digits ends the number, so only a leading one makes the key negative.
    EXPECT_EQ(IntSortKey("12-3"), 12);
    // Numbers too large for the key stop at the maximum instead of wrapping to a value that would
    // sort elsewhere.
    EXPECT_EQ(IntSortKey("99999999999"), INT32_MAX);
    EXPECT_EQ(TimeSortKey("", false), TimeSortKey("00:00", false));
    EXPECT_LT(TimeSortKey("", true), TimeSortKey("00:00", true));
    EXPECT_EQ(DateSortKey("31.12.2024", true), 20241231u);
    EXPECT_EQ(DateSortKey("", true), 0u);
    EXPECT_EQ(MonthDaySortKey(""), 0);
    // Month and day fill the places above 1000, and the year only orders rows of the same day:
    // 2100 adds 300, while 1700 adds nothing.
    EXPECT_EQ(MonthDaySortKey("05.05.1700"), 5 * 100000 + 5 * 1000);
    EXPECT_EQ(MonthDaySortKey("05.05.2100"), 5 * 100000 + 5 * 1000 + 300);
    // The umlaut becomes "ae" and the case is folded, which places the word between "ad" and "af".
    EXPECT_EQ(TextSortKey("\xC4pfel"), "aepfel");
}

TEST(ColumnSorts, EdgeCases) {
    struct Case {
        int kind;
        std::vector<std::string> texts;
        // Lists row positions in sorted order, not ranks. In the SORT_TRAILING case 9 goes before
        // 10 as a number, and the two rows with 9 are then ordered by their text. In the SORT_DATE
        // case "" and "x" share the lowest key, so row 3 precedes row 1.
        std::vector<int> order;
    } cases[] = {
        {SORT_INT_DESC, {"1,00", "1.234,56", "-5"}, {1, 0, 2}},
        {SORT_MONTHDAY, {"01.03.2023", "29.02.2024", "28.02.2025"}, {2, 1, 0}},
        {SORT_MONTHDAY, {"05.05.2020", "05.05.2019"}, {1, 0}},
        {SORT_TIME, {"00:00", "", "10:00"}, {1, 0, 2}}, // equal keys: the later first
        {SORT_DATE_DESC, {"03.01.2024", "", "20.12.2024", "15.06.2024"}, {2, 3, 0, 1}},
        {SORT_DATE, {"01.01.2026", "", "31.12.2024", "x"}, {3, 1, 2, 0}},
        {SORT_DATE_DESC, {"01.01.2026", "", "31.12.2024", "x"}, {0, 2, 1, 3}},
        {SORT_TRAILING, {"Re 10", "Re 9", "re 9"}, {1, 2, 0}},
        {SORT_TEXT,
         {"b",
          "\xC4"
          "r",
          "A", "a"},
         {2, 3, 1, 0}},
        {SORT_TEXT, {"x"}, {0}},
        {SORT_DATE, {}, {}},
    };
    for (const Case& c : cases) {
        CDWordArray order;
        SortColumnByKind(c.kind, Texts(c.texts), order);
        EXPECT_EQ(Order(order), c.order)
            << "kind " << c.kind << " first " << (c.texts.empty() ? "" : c.texts[0]);
    }
    // Only row 0 gets a secondary key. Row 2 has the same time and counts as 0, which puts it
    // ahead of row 0 with its 5.
    SecondaryKeys keys;
    keys.Add(5);
    CDWordArray order;
    SortTimeColumnKeyed(Texts({"00:00", "", "00:00"}), true, keys, order);
    EXPECT_EQ(Order(order), (std::vector<int>{1, 2, 0})); // no time first; then secondary 0 before 5
}

TEST(IndexSorts, StringsFoldCaseFirstAndBytesSecondAtEverySize) {
    for (int n : {4, 99, 100, 400}) {
        CStringArray texts;
        const char* words[] = {"b", "B", "a", "A", "\xE4", "\xC4"};
        for (int i = 0; i < n; ++i) texts.Add(words[i % 6]);
        SortPermutation perm = SortIndexStrings(texts);
        ASSERT_TRUE(perm);
        for (int i = 1; i < n; ++i) {
            const CString& a = texts[perm[i - 1]];
            const CString& b = texts[perm[i]];
            int fold = a.CompareNoCase(b);
            ASSERT_LE(fold, 0) << n;
            if (fold == 0) {
                // Texts that differ only in case are ordered by their bytes, so "A" comes before
                // "a".
                ASSERT_LE(a.Compare(b), 0);
            }
            if (a == b) {
                ASSERT_GT(perm[i - 1], perm[i]); // ties: the later first
            }
        }
    }
    // One text needs no reordering and gives a null permutation, so callers have to test the
    // result before indexing it.
    EXPECT_FALSE(SortIndexStrings(Texts({"only"})));
}

TEST(IndexSorts, SmallInputsAndUnsignedOrder) {
    const int ints[] = {3, -1, 3, 0};
    // -1 and 0 lead, and the two 3s in rows 0 and 2 come out with the later row first.
    EXPECT_EQ(Perm(SortIndexInts(ints, 4), 4), (std::vector<int>{1, 3, 2, 0}));
    EXPECT_FALSE(SortIndexInts(ints, 1));
    const unsigned uints[] = {3, 0xFFFFFFFFu, 1};
    // 0xFFFFFFFF must end up last; compared as a signed number it would be -1 and come first.
    EXPECT_EQ(Perm(SortIndexUInts(uints, 3), 3), (std::vector<int>{2, 0, 1}));

    CDateArray dates;
    EXPECT_FALSE(dates.GetSortIndex());
    dates.Add(20240101);
    // A single date does give a permutation, unlike a single int or text; only the empty date
    // array gives null.
    EXPECT_EQ(Perm(dates.GetSortIndex(), 1), std::vector<int>{0});

    SortPermutation numbers = SortIndexTrailingNumbers(Texts({"Re 10", "b 2", "a 2"}));
    EXPECT_EQ(Perm(numbers, 3), (std::vector<int>{2, 1, 0}));
}

TEST(IndexSorts, LibraryArrays) {
    CMyDWordArray one;
    one.Add(0xFFFFFFFF);
    one.ReorderArray();
    EXPECT_EQ(one[0], 0xFFFFFFFFu);
    CMyDWordArray three;
    for (DWORD v : {3u, 0xFFFFFFFFu, 1u}) three.Add(v);
    three.ReorderArray();
    EXPECT_EQ(std::vector<DWORD>(three.begin(), three.end()), (std::vector<DWORD>{1, 3, 0xFFFFFFFF}));
    EXPECT_FALSE(one.GetDWordSortIndex());

    CNameIdList list;
    const char* names[] = {"Ofen", "\xD6l", "obst", "Zange"};
    // Zange, the last name, gets no id, so the two lists start with different lengths.
    for (int i = 0; i < 4; ++i) {
        list.m_names.Add(names[i]);
        if (i < 3) list.m_ids.Add(DWORD(10 + i)); // one id short
    }
    list.SortByName();
    std::vector<std::string> sorted;
    for (const CString& n : list.m_names) sorted.push_back(n.str());
    EXPECT_EQ(sorted, (std::vector<std::string>{"obst", "\xD6l", "Ofen", "Zange"}));
    // The ids move along with their names, and the missing one is filled with 0, so the list grows
    // from three entries to four. The umlaut in row 1 sorts as "oe", between "obst" and "Ofen".
    EXPECT_EQ(std::vector<DWORD>(list.m_ids.begin(), list.m_ids.end()), (std::vector<DWORD>{12, 11, 10, 0}));
}

} // namespace
