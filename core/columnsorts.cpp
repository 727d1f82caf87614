/*
 * Sorts a list column by its cell texts and fills an order array: entry i is the row to show at
 * place i. A key function turns each text into a number or a folded text; the plain sorts then
 * sort an index over the keys, the keyed ones sort items that also carry a secondary key. The
 * order starts as 0..n-1 and stays so when a checked allocation fails; the result is 1 either way.
 * Plain date sorts split the rows by year and may use several threads. The two functions at the
 * end choose a sort by kind.
 */
#include "core/columnsorts.h"

#include "core/date.h"
#include "core/fastsortarray.h"
#include "core/indexsorts.h"
#include "core/numbertext.h"
#include "core/texthelpers.h"
#include "core/timeofday.h"
#include "core/translationtable.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

void SetIdentity(CDWordArray& order, int n) {
    order.SetSize(n);
    for (int i = 0; i < n; ++i) order[i] = DWORD(i);
}

// The order array from a permutation, read backwards for a descending sort.
void SetFromPermutation(CDWordArray& order, const int* perm, int n, bool ascending) {
    // Reading backwards reverses equal rows as well: the permutation 2, 0, 1 gives 1, 0, 2 when
    // descending.
    order.SetSize(n);
    for (int i = 0; i < n; ++i) order[i] = DWORD(perm[ascending ? i : n - 1 - i]);
}

// The common shape of the integer-keyed plain sorts.
template <class KeyOf>
int SortByIntKeys(const CStringArray& texts, bool ascending, CDWordArray& order, KeyOf keyOf) {
    int n = int(texts.GetSize());
    SetIdentity(order, n);
    if (n < 2) return 1;
    std::vector<int> keys;
    try {
        keys.resize(size_t(n));
    } catch (const std::bad_alloc&) {
        return 1;
    }
    for (int i = 0; i < n; ++i) keys[size_t(i)] = keyOf(texts[i]);
    SortPermutation perm = SortIndexInts(keys.data(), n);
    if (perm) SetFromPermutation(order, perm.get(), n, ascending);
    return 1;
}

// The common shape of the keyed sorts: one item per row, sorted by value and secondary key.
template <class T, class KeyOf>
int SortKeyed(const CStringArray& texts, bool ascending, const SecondaryKeys& keys, CDWordArray& order,
              KeyOf keyOf) {
    int n = int(texts.GetSize());
    SetIdentity(order, n);
    FastSortArray<T> items;
    for (int i = 0; i < n; ++i) {
        FastSortItem<T>* item = items.NewItem();
        if (!item) return 1; // the order stays 0..n-1
        item->value = keyOf(texts[i]);
        // Rows beyond the end of the secondary keys count as 0.
        item->secondary = i < keys.GetCount() ? keys.GetAt(i) : 0;
        item->row = i;
    }
    items.Sort();
    // The sorted items are read backwards for a descending sort, so the secondary key runs
    // backwards among equal values too.
    for (int i = 0; i < n; ++i) order[i] = DWORD(items.GetAt(ascending ? i : n - 1 - i)->row);
    return 1;
}

DWORD DateNumber(const CDate& date, bool effectiveDay) {
    if (date.m_day <= 0) return 0;
    // Digits as yyyymmdd, so numeric order is date order: 24 December 2023 gives 20231224.
    // Computed in 64 bits because years from 429497 on leave the DWORD range; those and negative
    // results give 0, like a missing day.
    long long number =
        date.m_year * 10000LL + date.m_month * 100LL + (effectiveDay ? date.GetDay() : date.m_day);
    return number < 0 || number > UINT32_MAX ? 0 : DWORD(number);
}

int ClampYearOffset(int year) {
    // Keeps the year to three digits so that it cannot spill into the day in MonthDaySortKey: 2023
    // gives 223, years before 1800 give 0, years after 2799 give 999.
    return std::clamp(year - 1800, 0, 999);
}

// One calendar year of the date sort. Owned by exactly one worker while done is 0; the worker
// publishes its changes with the release store of done, the caller reads them after join.
struct DateSortBucket {
    std::atomic<int> done{0};
    // Parallel arrays: until the bucket is sorted, rows[i] is the row that dates[i] came from.
    CDateArray dates;
    CDWordArray rows;
};

void SortDateBucket(DateSortBucket& bucket) {
    if (bucket.dates.GetSize() >= 2) {
        SortPermutation perm = bucket.dates.GetSortIndex();
        if (perm) {
            // The copy is needed because a place is filled from another one that may already be
            // overwritten. Without a permutation the rows keep their input order.
            CDWordArray old;
            old.Copy(bucket.rows);
            for (INT_PTR i = 0; i < old.GetSize(); ++i) bucket.rows[i] = old[perm[i]];
        }
    }
    bucket.done.store(1, std::memory_order_release);
}

constexpr INT_PTR kRowsPerThread = 4096;

// Sorts every bucket on at most as many threads as there are cores (the calling thread is one
// of them) and returns when all of them are done.
void SortBucketsInParallel(DateSortBucket* buckets, int count) {
    int busy = 0;
    INT_PTR rows = 0;
    for (int i = 0; i < count; ++i) {
        busy += buckets[i].dates.GetSize() >= 2;
        rows += buckets[i].dates.GetSize();
    }
    // A thread costs more than sorting a few thousand dates: one per kRowsPerThread rows.
    int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    int worth = int(std::min<INT_PTR>(rows / kRowsPerThread + 1, cores));
    // The calling thread is taken off. With 10000 rows, 8 cores and 3 busy buckets, worth is 3 and
    // 2 helpers start; with no busy bucket the result is -1 and the loop below starts none.
    int helpers = std::min(worth, busy) - 1;
    std::atomic<int> next{0};
    auto work = [&] {
        // fetch_add gives each index to one thread, so no bucket is shared; a thread that finishes
        // early takes the next one, which evens out years of different size.
        for (int i; (i = next.fetch_add(1)) < count;) SortDateBucket(buckets[i]);
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break; // the calling thread takes the rest
        }
    }
    work();
    // The workers use next and buckets by reference, so they must end before this function
    // returns; join also makes their changes to the rows visible here.
    for (std::thread& t : threads) t.join();
}

// More years than this are sorted in one piece (the result is the same; it only saves threads
// and buckets for a column with absurd years).
constexpr int kMaxYearBuckets = 10000;

} // namespace

CString TextSortKey(const CString& text) {
    CString key = text;
    key.MakeLower();
    TransliterateText(key);
    return key;
}

// Grouping marks and units drop out: "1.234 km" gives 1234. A decimal comma drops out too, so
// "12,50" counts as 1250 and values compare by size when the column keeps one number of decimals.
int IntSortKey(const CString& text) {
    std::string kept;
    for (char c : text.view())
        if ((c >= '0' && c <= '9') || c == '-') kept += c;
    return LeadingInt(kept);
}

DWORD DateSortKey(const CString& text, bool effectiveDay) {
    CDate date;
    date.Parse(text);
    return DateNumber(date, effectiveDay);
}

// Two scales that both rise with the time: 9:30 is 570 when keyed and 930 otherwise. A negative
// hour gives -1 when keyed, ahead of midnight; in the other form a negative result becomes 0 and
// ties with midnight.
int TimeSortKey(const CString& text, bool keyed) {
    CTimeOfDay time;
    time.Parse(text);
    if (keyed) return time.m_hour < 0 ? -1 : time.m_hour * 60 + time.m_minute;
    return std::max(0, time.m_hour * 100 + time.m_minute);
}

int MonthDaySortKey(const CString& text) {
    CDate date;
    date.Parse(text);
    if (date.m_day <= 0) return 0;
    // The month leads, then the day, and the year only breaks ties: 24 December 2023 gives 1200000
    // + 24000 + 223 = 1224223.
    long long key = date.m_month * 100000LL + date.GetDay() * 1000LL + ClampYearOffset(date.m_year);
    return key < 0 ? 0 : int(std::min<long long>(key, INT32_MAX));
}

int SortTextColumn(const CStringArray& texts, CDWordArray& order) {
    int n = int(texts.GetSize());
    SetIdentity(order, n);
    Uni::StringArray keys;
    keys.Items().reserve(size_t(n));
    for (const CString& text : texts) keys.Add(TextSortKey(text));
    std::vector<int> perm;
    keys.GetSortIndex(perm);
    SetFromPermutation(order, perm.data(), n, true);
    return 1;
}

int SortIntColumn(const CStringArray& texts, bool ascending, CDWordArray& order) {
    return SortByIntKeys(texts, ascending, order, IntSortKey);
}

int SortTimeColumn(const CStringArray& texts, bool ascending, CDWordArray& order) {
    return SortByIntKeys(texts, ascending, order, [](const CString& t) { return TimeSortKey(t, false); });
}

int SortMonthDayColumn(const CStringArray& texts, CDWordArray& order) {
    return SortByIntKeys(texts, true, order, MonthDaySortKey);
}

int SortTrailingNumberColumn(const CStringArray& texts, bool ascending, CDWordArray& order) {
    int n = int(texts.GetSize());
    SetIdentity(order, n);
    SortPermutation perm = SortIndexTrailingNumbers(texts);
    if (perm) SetFromPermutation(order, perm.get(), n, ascending);
    return 1;
}

// Rows are dealt into one bucket per calendar year, the buckets are sorted separately and then
// joined in year order. This matches one sort over all dates because the yyyymmdd keys of a later
// year are larger.
int SortDateColumn(const CStringArray& texts, bool ascending, CDWordArray& order) {
    int n = int(texts.GetSize());
    SetIdentity(order, n);
    if (n < 2) return 1;
    CDateArray keys;
    keys.SetSize(n);
    std::vector<int> years(size_t(n), 0);
    int first = INT32_MAX, last = INT32_MIN;
    for (int i = 0; i < n; ++i) {
        CDate date;
        date.Parse(texts[i]);
        keys[i] = DateNumber(date, true);
        if (date.m_day > 0) {
            years[size_t(i)] = date.m_year;
            first = std::min(first, date.m_year);
            last = std::max(last, date.m_year);
        }
    }
    // Widened before subtracting, since the distance between extreme years may exceed an int.
    // Without a single dated row, first stays above last and the span is 0.
    long long span = first <= last ? (long long)last - first + 1 : 0;
    if (span <= 1 || span > kMaxYearBuckets) {
        SortPermutation perm = keys.GetSortIndex();
        if (perm) SetFromPermutation(order, perm.get(), n, ascending);
        return 1;
    }
    int count = int(span);
    std::unique_ptr<DateSortBucket[]> buckets(new (std::nothrow) DateSortBucket[size_t(count)]);
    if (!buckets) return 1;
    for (int i = 0; i < n; ++i) {
        // Rows without a date join the first year's bucket (their key 0 sorts first there).
        int at = std::clamp(years[size_t(i)] - first, 0, count - 1);
        // Years 2019 to 2023 make 5 buckets: 2021 goes to bucket 2, and a row without a date (0 -
        // 2019) is clamped to bucket 0.
        buckets[at].dates.Add(keys[i]);
        buckets[at].rows.Add(DWORD(i));
    }
    SortBucketsInParallel(buckets.get(), count);
    // Emptied because the rows are appended below; each row sits in exactly one bucket, so n
    // entries come back.
    order.RemoveAll();
    // A descending sort walks both the years and the rows within each year backwards, the mirror
    // of the ascending order.
    for (int b = 0; b < count; ++b) {
        const CDWordArray& rows = buckets[ascending ? b : count - 1 - b].rows;
        INT_PTR size = rows.GetSize();
        for (INT_PTR r = 0; r < size; ++r) order.Add(rows[ascending ? r : size - 1 - r]);
    }
    return 1;
}

int SortTextColumnKeyed(const CStringArray& texts, const SecondaryKeys& keys, CDWordArray& order) {
    return SortKeyed<CString>(texts, true, keys, order, TextSortKey);
}

int SortIntColumnKeyed(const CStringArray& texts, bool ascending, const SecondaryKeys& keys,
                       CDWordArray& order) {
    return SortKeyed<int>(texts, ascending, keys, order, IntSortKey);
}

int SortDateColumnKeyed(const CStringArray& texts, bool ascending, const SecondaryKeys& keys,
                        CDWordArray& order) {
    return SortKeyed<unsigned long>(texts, ascending, keys, order,
                                    [](const CString& t) { return DateSortKey(t, false); });
}

// Uses the minute scale of TimeSortKey, so rows with a negative hour come before midnight when
// ascending.
int SortTimeColumnKeyed(const CStringArray& texts, bool ascending, const SecondaryKeys& keys,
                        CDWordArray& order) {
    return SortKeyed<int>(texts, ascending, keys, order,
                          [](const CString& t) { return TimeSortKey(t, true); });
}

int SortMonthDayColumnKeyed(const CStringArray& texts, const SecondaryKeys& keys, CDWordArray& order) {
    return SortKeyed<int>(texts, true, keys, order, MonthDaySortKey);
}

int SortTrailingNumberColumnKeyed(const CStringArray& texts, bool ascending, const SecondaryKeys& keys,
                                  CDWordArray& order) {
    return SortKeyed<int>(texts, ascending, keys, order,
                          [](const CString& t) { return ParseTrailingNumber(t); });
}

// Text and month-day columns have no descending kind here, and a kind not listed is sorted as
// text.
int SortColumnByKind(int kind, const CStringArray& texts, CDWordArray& order) {
    switch (kind) {
    case SORT_INT:
        return SortIntColumn(texts, true, order);
    case SORT_INT_DESC:
        return SortIntColumn(texts, false, order);
    case SORT_DATE:
        return SortDateColumn(texts, true, order);
    case SORT_DATE_DESC:
        return SortDateColumn(texts, false, order);
    case SORT_TIME:
        return SortTimeColumn(texts, true, order);
    case SORT_TIME_DESC:
        return SortTimeColumn(texts, false, order);
    case SORT_MONTHDAY:
        return SortMonthDayColumn(texts, order);
    case SORT_TRAILING:
        return SortTrailingNumberColumn(texts, true, order);
    case SORT_TRAILING_DESC:
        return SortTrailingNumberColumn(texts, false, order);
    default:
        return SortTextColumn(texts, order);
    }
}

// Must list the same kinds as SortColumnByKind: one missing here would fall through to the text
// sort.
int SortColumnByKindKeyed(int kind, const CStringArray& texts, const SecondaryKeys& keys,
                          CDWordArray& order) {
    switch (kind) {
    case SORT_INT:
        return SortIntColumnKeyed(texts, true, keys, order);
    case SORT_INT_DESC:
        return SortIntColumnKeyed(texts, false, keys, order);
    case SORT_DATE:
        return SortDateColumnKeyed(texts, true, keys, order);
    case SORT_DATE_DESC:
        return SortDateColumnKeyed(texts, false, keys, order);
    case SORT_TIME:
        return SortTimeColumnKeyed(texts, true, keys, order);
    case SORT_TIME_DESC:
        return SortTimeColumnKeyed(texts, false, keys, order);
    case SORT_MONTHDAY:
        return SortMonthDayColumnKeyed(texts, keys, order);
    case SORT_TRAILING:
        return SortTrailingNumberColumnKeyed(texts, true, keys, order);
    case SORT_TRAILING_DESC:
        return SortTrailingNumberColumnKeyed(texts, false, keys, order);
    default:
        return SortTextColumnKeyed(texts, keys, order);
    }
}
