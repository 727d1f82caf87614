// The column sorts of the lists on 100,000 rows, uniform keys and keys that all but one lie
// close together (one outlier), against std::stable_sort of the same keys measured in the
// same run. Counters:
//   vs_extract_and_stable_sort  the whole column sort against extracting the keys with the
//                               same key functions and std::stable_sort on (key, row);
//   sort_vs_stable_sort         the sorting step alone (the index sort on pre-extracted keys)
//                               against std::stable_sort on the same pre-extracted keys.
// Targets: the outlier case within 2x of the uniform one; the sort within 3x of stable_sort.
// Also the date sort of 50 rows spanning 120 years (target: under 5 ms).
#include "bench/benchtiming.h"
#include "core/columnsorts.h"
#include "core/date.h"
#include "core/fastsortarray.h"
#include "core/indexsorts.h"
#include "core/texthelpers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// Sorts generated list columns and divides our time by that of a plain stable sort. BM_ColumnSort
// has MakeColumn fill a column from Cell, times the whole sort, then passes the same column to
// ReferenceMs for the whole reference and to SortStepRatio for the sorting step. The kind and the
// two flags choose the data, our function and the reference, so a new kind needs its case in Cell,
// ReferenceMs and SortStepRatio, or it is treated as text, and a place in KindArgs. The date
// benchmark at the end makes its own rows.
constexpr int kRows = 100000;

using bench::MinMs;

std::string Two(int v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

// Row i's text for a kind; outlier: all values within a narrow band except one far away.
CString Cell(int kind, bool outlier, int i, std::mt19937& random) {
    unsigned r = random();
    bool far = outlier && i == kRows / 2;
    switch (kind) {
    case SORT_INT:
    case SORT_INT_DESC: {
        // Amounts in cents: 123456 becomes "1234,56 EUR". The narrow band ends at 49,99 and the
        // outlier is 9999999,99.
        long long cents = far ? 999999999LL : outlier ? r % 5000 : r % 100000000;
        return CString(std::to_string(cents / 100) + "," + Two(int(cents % 100)) + " EUR");
    }
    case SORT_DATE:
    case SORT_DATE_DESC:
    case SORT_MONTHDAY: {
        // Day, month and year all come from the one draw: r = 100 gives 15.10.2020 in a uniform
        // column. Days stop at 28, so the date exists in every month.
        int year = far ? 1904 : outlier ? 2024 : 1990 + int(r % 35);
        return CString(Two(1 + int(r / 7 % 28)) + "." + Two(1 + int(r / 3 % 12)) + "." +
                       std::to_string(year));
    }
    case SORT_TIME:
    case SORT_TIME_DESC: {
        // The narrow band is the first half hour, 00:00 to 00:29; the outlier is the last minute
        // of the day.
        int minutes = far ? 23 * 60 + 59 : outlier ? int(r % 30) : int(r % 1440);
        return CString(Two(minutes / 60) + ":" + Two(minutes % 60));
    }
    case SORT_TRAILING:
    case SORT_TRAILING_DESC: {
        // The outlier lies far from the band of 0 to 999 but still fits the int in which
        // SortStepRatio keeps the number.
        long long n = far ? 2000000000LL : outlier ? r % 1000 : r % 100000000;
        return CString("Rechnung " + std::to_string(n));
    }
    default: {
        // A \x escape takes in every hex digit that follows it. Here an l follows and ends it; a
        // stem with a letter from a to f in that place would need its literal split.
        static const char* stems[] = {"M\xFCller", "Meier", "\xD6lwerk", "Schulz", "Bau", "zentrale"};
        std::string s = far ? "\xFF\xFF" : outlier ? "Firma " : stems[r % 6];
        return CString(s + " " + std::to_string(r % 100000));
    }
    }
}

struct Column {
    CStringArray texts;
    SecondaryKeys secondary;
};

Column MakeColumn(int kind, bool outlier) {
    // The seed depends on kind and outlier alone, so the plain and the keyed run sort identical
    // columns.
    std::mt19937 random(unsigned(kind * 2 + outlier));
    Column c;
    for (int i = 0; i < kRows; ++i) {
        c.texts.Add(Cell(kind, outlier, i, random));
        // Values from 0 to 999 on 100,000 rows: about 100 rows share each secondary key.
        c.secondary.Add(random() % 1000);
    }
    return c;
}

// Extracting the keys with the kind's key function and stable-sorting (key, row); the
// whole reference of a column sort.
template <class Key> void ExtractAndStableSort(const Column& c, Key key) {
    using K = decltype(key(c.texts[0]));
    std::vector<std::pair<K, int>> rows(kRows);
    for (int i = 0; i < kRows; ++i) rows[i] = {key(c.texts[i]), i};
    // Only the key is compared; stability keeps rows with equal keys in row order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    benchmark::DoNotOptimize(rows.data());
}

// Takes the pairs by value because it sorts them in place: each run of MinMs starts from the
// unsorted original, and the copy counts in the reference's time.
template <class K> void StableSortOnly(std::vector<std::pair<K, int>> rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    benchmark::DoNotOptimize(rows.data());
}

// Descending kinds share the ascending reference, and the secondary keys stay out of it even when
// keyed is set; keyed only changes the argument of the date and time key functions.
double ReferenceMs(int kind, const Column& c, bool keyed) {
    switch (kind) {
    case SORT_INT:
    case SORT_INT_DESC:
        return MinMs(3, [&] { ExtractAndStableSort(c, IntSortKey); });
    case SORT_DATE:
    case SORT_DATE_DESC:
        return MinMs(3, [&] {
            // keyed goes in negated for dates but unchanged for times. SortStepRatio does the
            // same, and the two must stay alike for both ratios to rest on the same keys.
            ExtractAndStableSort(c, [keyed](const CString& t) { return DateSortKey(t, !keyed); });
        });
    case SORT_TIME:
    case SORT_TIME_DESC:
        return MinMs(
            3, [&] { ExtractAndStableSort(c, [keyed](const CString& t) { return TimeSortKey(t, keyed); }); });
    case SORT_MONTHDAY:
        return MinMs(3, [&] { ExtractAndStableSort(c, MonthDaySortKey); });
    case SORT_TRAILING:
    case SORT_TRAILING_DESC:
        return MinMs(
            3, [&] { ExtractAndStableSort(c, [](const CString& t) { return ParseTrailingNumber(t); }); });
    default:
        return MinMs(3,
                     [&] { ExtractAndStableSort(c, [](const CString& t) { return TextSortKey(t).str(); }); });
    }
}

// The sorting step alone on pre-extracted keys: ours against std::stable_sort.
double SortStepRatio(int kind, const Column& c, bool keyed) {
    // Shared by the kinds with an int key: fills k for our sort and pairs for the reference in one
    // pass, outside the clock.
    auto ints = [&](auto key) {
        std::vector<int> k(kRows);
        std::vector<std::pair<int, int>> pairs(kRows);
        for (int i = 0; i < kRows; ++i) pairs[i] = {k[i] = key(c.texts[i]), i};
        double ours;
        if (keyed) {
            // The items are built anew inside the clock, since each run needs them unsorted;
            // filling them therefore counts in our time.
            ours = MinMs(3, [&] {
                FastSortArray<int> items;
                for (int i = 0; i < kRows; ++i) *items.NewItem() = {k[i], c.secondary.GetAt(i), i};
                items.Sort();
            });
        } else {
            ours = MinMs(3, [&] { benchmark::DoNotOptimize(SortIndexInts(k.data(), kRows)); });
        }
        return ours / MinMs(3, [&] { StableSortOnly(pairs); });
    };
    switch (kind) {
    case SORT_INT:
    case SORT_INT_DESC:
        return ints(IntSortKey);
    case SORT_DATE:
    case SORT_DATE_DESC:
        return ints([keyed](const CString& t) { return int(DateSortKey(t, !keyed)); });
    case SORT_TIME:
    case SORT_TIME_DESC:
        return ints([keyed](const CString& t) { return TimeSortKey(t, keyed); });
    case SORT_MONTHDAY:
        return ints(MonthDaySortKey);
    case SORT_TRAILING:
    case SORT_TRAILING_DESC:
        if (keyed) return ints([](const CString& t) { return ParseTrailingNumber(t); });
        {
            // SortIndexTrailingNumbers takes the texts themselves, so reading the numbers out of
            // them falls within our time, while the reference starts from parsed ones.
            std::vector<std::pair<int, int>> pairs(kRows);
            for (int i = 0; i < kRows; ++i) pairs[i] = {ParseTrailingNumber(c.texts[i]), i};
            return MinMs(3, [&] { benchmark::DoNotOptimize(SortIndexTrailingNumbers(c.texts)); }) /
                   MinMs(3, [&] { StableSortOnly(pairs); });
        }
    default: {
        Uni::StringArray keys;
        std::vector<std::pair<std::string, int>> pairs(kRows);
        for (int i = 0; i < kRows; ++i) {
            keys.Add(TextSortKey(c.texts[i]));
            pairs[i] = {keys.GetAt(i).str(), i};
        }
        std::vector<int> perm;
        double ours;
        if (keyed) {
            ours = MinMs(3, [&] {
                FastSortArray<CString> items;
                for (int i = 0; i < kRows; ++i) *items.NewItem() = {keys.GetAt(i), c.secondary.GetAt(i), i};
                items.Sort();
            });
        } else {
            ours = MinMs(3, [&] { keys.GetSortIndex(perm); });
        }
        return ours / MinMs(3, [&] { StableSortOnly(pairs); });
    }
    }
}

void BM_ColumnSort(benchmark::State& state) {
    int kind = int(state.range(0));
    bool outlier = state.range(1) != 0;
    bool keyed = state.range(2) != 0;
    Column c = MakeColumn(kind, outlier);
    CDWordArray order;
    auto run = [&] {
        if (keyed)
            SortColumnByKindKeyed(kind, c.texts, c.secondary, order);
        else
            SortColumnByKind(kind, c.texts, order);
    };
    for (auto _ : state) run();
    double ours = MinMs(3, run);
    state.counters["ms"] = ours;
    state.counters["vs_extract_and_stable_sort"] = ours / ReferenceMs(kind, c, keyed);
    state.counters["sort_vs_stable_sort"] = SortStepRatio(kind, c, keyed);
    state.SetLabel(std::string(keyed ? "keyed " : "plain ") + (outlier ? "one outlier" : "uniform"));
}

// 10 kinds with 2 settings of each flag make 40 runs. The order {kind, outlier, keyed} must match
// range(0) to range(2) in BM_ColumnSort.
void KindArgs(benchmark::internal::Benchmark* b) {
    for (int kind : {SORT_TEXT, SORT_INT, SORT_DATE, SORT_TIME, SORT_MONTHDAY, SORT_INT_DESC, SORT_DATE_DESC,
                     SORT_TRAILING, SORT_TRAILING_DESC, SORT_TIME_DESC})
        for (int keyed : {0, 1})
            for (int outlier : {0, 1}) b->Args({kind, outlier, keyed});
}
// A fixed count keeps the library from calling the function again and again to find one, which
// would rebuild the column and repeat the references each time.
BENCHMARK(BM_ColumnSort)->Apply(KindArgs)->Unit(benchmark::kMillisecond)->Iterations(3);

// 50 rows spanning 120 years: one bucket per year, sorted on worker threads.
void BM_DateSort50Rows120Years(benchmark::State& state) {
    std::mt19937 random(5);
    CStringArray texts;
    for (int i = 0; i < 50; ++i) {
        // The first two rows pin the ends, 1905 and 2024, so the span is 120 years whatever the
        // other rows draw.
        int year = i == 0 ? 1905 : i == 1 ? 2024 : 1905 + int(random() % 120);
        texts.Add(CString(Two(1 + int(random() % 28)) + "." + Two(1 + int(random() % 12)) + "." +
                          std::to_string(year)));
    }
    CDWordArray order;
    for (auto _ : state) SortDateColumn(texts, true, order);
    state.counters["ms"] = MinMs(20, [&] { SortDateColumn(texts, true, order); });
    // Reported beside ms for comparison only; a slower sort does not fail the run.
    state.counters["target_ms"] = 5;
}
BENCHMARK(BM_DateSort50Rows120Years)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
