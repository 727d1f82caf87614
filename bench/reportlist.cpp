// Sorting a report list of 100,000 rows by each of the twelve sort kinds, against
// std::stable_sort of row indexes on keys extracted beforehand, measured in the same run. The
// reference sorts plain pre-extracted keys (a folded text, a 64-bit number, or a tuple) that
// give the same order. Counters per kind:
//   click_ms / click_ratio  what a header click costs: reading every cell through the list
//                           view, taking the keys, the list view's merge sort with the kind's
//                           comparator and moving the rows into their new order;
//   sort_ms / sort_ratio    the sorting step alone: the list view's merge sort over keys
//                           already taken (target: at most 3x stable_sort).
#include "bench/benchtiming.h"
#include "bench/qtbenchmain.h"
#include "ui/listsortkey.h"
#include "ui/newlistctrl2.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kRows = 100000;

// A cell text of the kind's column for row seed `v`.
CString CellText(int kind, unsigned v) {
    char buffer[64];
    const int day = int(v % 28) + 1, month = int(v / 28 % 12) + 1, year = 2000 + int(v / 336 % 25);
    switch (kind) {
    case kListSortText: {
        static const char* names[] = {"M\xFC"
                                      "ller",
                                      "Schmidt",
                                      "\xD6"
                                      "lhandel",
                                      "Becker",
                                      "Zimmermann",
                                      "Wagner"};
        std::snprintf(buffer, sizeof buffer, "%s %u GmbH", names[v % 6], v % 5000);
        break;
    }
    case kListSortAmount:
    case kListSortAmountDesc:
        std::snprintf(buffer, sizeof buffer, "%u.%03u,%02u EUR", v % 100, v / 7 % 1000, v % 100);
        break;
    case kListSortDate:
    case kListSortDateDesc:
    case kListSortDayOfYear:
        std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", day, month, year);
        break;
    case kListSortTime:
    case kListSortTimeDesc:
        std::snprintf(buffer, sizeof buffer, "%02u:%02u", v % 24, v / 24 % 60);
        break;
    case kListSortTrailing:
    case kListSortTrailingDesc:
        std::snprintf(buffer, sizeof buffer, "RE-%u-%u", v % 30, v % 20000);
        break;
    default: // date and time
        std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d %02u:%02u", day, month, year, v % 24,
                      v / 24 % 60);
        break;
    }
    return buffer;
}

// The reference: keys that order the rows as the kind does, extracted before the clock starts.
struct PlainKey {
    long long number = 0;
    std::string text;
    std::tuple<int, int, int> dateTime;
};

PlainKey Plain(int kind, const CString& text) {
    ListSortKey k = MakeListSortKey(kind, text);
    PlainKey p;
    p.number = k.number;
    p.text = std::string(k.text);
    if (kind == kListSortDateTime || kind == kListSortDateTimeDesc)
        p.dateTime = {k.date.m_year * 10000 + k.date.m_month * 100 + k.date.GetDay(), k.time.m_hour,
                      k.time.m_minute};
    return p;
}

double StableSortMs(int kind, const std::vector<PlainKey>& keys) {
    std::vector<int> order(keys.size());
    const bool desc = kind == kListSortAmountDesc || kind == kListSortDateDesc || kind == kListSortTimeDesc ||
                      kind == kListSortTrailingDesc || kind == kListSortDateTimeDesc;
    auto less = [&](int a, int b) {
        const PlainKey& x = keys[size_t(desc ? b : a)];
        const PlainKey& y = keys[size_t(desc ? a : b)];
        switch (kind) {
        case kListSortText:
            return x.text < y.text;
        case kListSortTrailing:
        case kListSortTrailingDesc:
            return x.number < y.number;
        case kListSortDateTime:
        case kListSortDateTimeDesc:
            return x.dateTime < y.dateTime;
        default:
            return x.number < y.number;
        }
    };
    return bench::MinMs(
        3, [&] { std::iota(order.begin(), order.end(), 0); },
        [&] {
            std::stable_sort(order.begin(), order.end(), less);
            benchmark::DoNotOptimize(order.data());
        });
}

void BM_ReportListSortByKind(benchmark::State& state) {
    const int kind = int(state.range(0));
    std::mt19937 random(17u + unsigned(kind));
    std::vector<CString> cells(kRows);
    for (CString& c : cells) c = CellText(kind, random());
    std::vector<PlainKey> keys;
    keys.reserve(cells.size());
    for (const CString& c : cells) keys.push_back(Plain(kind, c));

    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr);
    CNewListCtrl2 list;
    list.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 600, 460), &parent, 1);
    list.SetColumnCount(1);
    list.SetColumn(0, "Spalte", LVCFMT_LEFT, kind);
    auto refill = [&] {
        list.DeleteAllItems();
        for (const CString& c : cells) list.AddItem(c);
    };
    for (auto _ : state) {
        const double clickMs = bench::MinMs(3, refill, [&] { list.SortByColumn(0); });
        ListSortColumn column(kind, true);
        const double sortMs = bench::MinMs(
            3,
            [&] {
                refill();
                column = ListSortColumn(kind, true);
                column.Reserve(cells.size());
                for (const CString& c : cells) column.Add(c);
            },
            [&] {
                list.SortItemsEx(
                    [](LPARAM a, LPARAM b, LPARAM p) {
                        return reinterpret_cast<const ListSortColumn*>(p)->Compare(a, b);
                    },
                    DWORD_PTR(&column));
            });
        const double referenceMs = StableSortMs(kind, keys);
        state.counters["click_ms"] = clickMs;
        state.counters["sort_ms"] = sortMs;
        state.counters["stable_sort_ms"] = referenceMs;
        state.counters["click_ratio"] = clickMs / referenceMs;
        state.counters["sort_ratio"] = sortMs / referenceMs;
    }
    list.DestroyWindow();
    parent.DestroyWindow();
}
BENCHMARK(BM_ReportListSortByKind)->DenseRange(0, 11)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithQtApplication(argc, argv);
}
