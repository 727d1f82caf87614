// The virtual list with 100,000 rows: filling, sorting by each kind, the type-ahead search and
// painting one page. Counters:
//   fill_ms                     appending 100,000 rows of four columns (data and item count);
//   sort_ms / vs_extract_and_stable_sort
//                               a header click's sort through the list's data against
//                               extracting the keys with the same key functions and
//                               std::stable_sort on (key, row), measured in the same run
//                               (target: at most 3);
//   find_ms                     a type-ahead search that matches only the last row;
//   page_ratio                  painting one page of the 100,000-row list against one of a
//                               100-row list (target: at most 1.5).
#include "bench/benchtiming.h"
#include "bench/qtbenchmain.h"
#include "core/columnsorts.h"
#include "core/texthelpers.h"
#include "platform/win/gdi/dc.h"
#include "ui/newdialog.h"
#include "ui/newlistctrl6.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100000;
using bench::MinMs;

// Pads to two digits for the date, time and cent parts: 7 gives "07", 12 gives "12". Meant for
// values from 0 to 99.
std::string Two(int v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

// Row i's text of a column of `kind`.
CString Cell(int kind, unsigned r) {
    switch (kind) {
    case SORT_INT:
    case SORT_INT_DESC:
        // The cents repeat the last two digits of the number: r = 1234567 gives "234567,67 EUR".
        return CString(std::to_string(r % 1000000) + "," + Two(int(r % 100)) + " EUR");
    case SORT_DATE:
    case SORT_DATE_DESC:
    case SORT_MONTHDAY:
        // Days stop at 28, so every date exists in every month. r = 100 gives day 1 + 14, month 1
        // + 9 and year 1990 + 30, that is "15.10.2020".
        return CString(Two(1 + int(r / 7 % 28)) + "." + Two(1 + int(r / 3 % 12)) + "." +
                       std::to_string(1990 + int(r % 35)));
    case SORT_TIME:
    case SORT_TIME_DESC:
        // r = 1000 gives "16:41". There are only 1,440 different times, so 100,000 rows hold many
        // equal keys.
        return CString(Two(int(r % 24)) + ":" + Two(int(r / 24 % 60)));
    case SORT_TRAILING:
    case SORT_TRAILING_DESC:
        return CString("RE-" + std::to_string(r % 100000000));
    default: {
        // The stems mix umlauts and a lower-case initial, so text keys have more than plain ASCII
        // capitals to deal with.
        static const char* stems[] = {"M\xFCller", "Meier", "\xD6lwerk", "Schulz", "Bau", "zentrale"};
        return CString(std::string(stems[r % 6]) + " " + std::to_string(r % 100000));
    }
    }
}

// The seed depends only on the kind, so each kind gets the same rows in every run and its figures
// stay comparable. The row number goes along as the last argument of AddRow.
void FillData(ListCtrlData& data, int kind, int rows) {
    data.Reset();
    data.AddColumn();
    std::mt19937 random(unsigned(kind + 1));
    for (int i = 0; i < rows; ++i) data.AddRow(Cell(kind, random()), -1, DWORD(i));
}

// Each key is computed once per row, before the sort, and not again in every comparison. The
// comparison looks at the key alone; rows with equal keys keep their order because the sort is
// stable, not because of the stored index.
template <class Key> void ExtractAndStableSort(const CStringArray& texts, Key key) {
    using K = decltype(key(texts[0]));
    std::vector<std::pair<K, int>> rows(size_t(texts.GetSize()));
    for (int i = 0; i < texts.GetSize(); ++i) rows[size_t(i)] = {key(texts[i]), i};
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    benchmark::DoNotOptimize(rows.data());
}

void Reference(int kind, const CStringArray& texts) {
    // The kinds grouped here must match those in Cell, or texts of one shape would be read with
    // the key function of another. Descending kinds are sorted ascending too: only the time counts
    // here, the resulting order is not compared with the list's.
    switch (kind) {
    case SORT_INT:
    case SORT_INT_DESC:
        return ExtractAndStableSort(texts, IntSortKey);
    case SORT_DATE:
    case SORT_DATE_DESC:
        return ExtractAndStableSort(texts, [](const CString& t) { return DateSortKey(t, true); });
    case SORT_TIME:
    case SORT_TIME_DESC:
        return ExtractAndStableSort(texts, [](const CString& t) { return TimeSortKey(t, false); });
    case SORT_MONTHDAY:
        return ExtractAndStableSort(texts, MonthDaySortKey);
    case SORT_TRAILING:
    case SORT_TRAILING_DESC:
        return ExtractAndStableSort(texts, [](const CString& t) { return ParseTrailingNumber(t); });
    default:
        return ExtractAndStableSort(texts, [](const CString& t) { return TextSortKey(t).str(); });
    }
}

void BM_Fill(benchmark::State& state) {
    for (auto _ : state) {
        state.counters["fill_ms"] = MinMs(3, [] {
            // A fresh object for each run, so the time includes growing from empty. The columns
            // are added before the rows because the loop below writes to columns 1 to 3 by row
            // index, which relies on AddRow having made a cell in each.
            ListCtrlData data;
            for (int c = 0; c < 4; ++c) data.AddColumn();
            char text[32];
            for (int i = 0; i < kRows; ++i) {
                snprintf(text, sizeof text, "Rechnung %07d", i);
                data.AddRow(text, i % 5, DWORD(i));
                for (int c = 1; c < 4; ++c) data.Column(c)[i] = "1.234,56 EUR";
            }
            benchmark::DoNotOptimize(data.GetRowCount());
        });
    }
}
BENCHMARK(BM_Fill)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SortByKind(benchmark::State& state) {
    const int kind = int(state.range(0));
    ListCtrlData data;
    // Filling happens ahead of the timed parts, and the reference reads its texts from this same
    // column, so both sort the same values.
    FillData(data, kind, kRows);
    for (auto _ : state) {
        const double ours = MinMs(3, [&] { data.SortByColumn(0, unsigned(kind), 0); });
        const double reference = MinMs(3, [&] { Reference(kind, data.Column(0)); });
        state.counters["sort_ms"] = ours;
        state.counters["reference_ms"] = reference;
        state.counters["vs_extract_and_stable_sort"] = ours / reference;
    }
}
BENCHMARK(BM_SortByKind)
    ->ArgName("kind")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Arg(6)
    ->Arg(7)
    ->Arg(8)
    ->Arg(11)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_TypeAhead(benchmark::State& state) {
    ListCtrlData data;
    FillData(data, 0, kRows);
    // No text made by Cell starts with "zyl" in either case; "zentrale" shares only its first
    // letter. The search therefore has to get past all the other rows, and its lower-case prefix
    // also needs a match that ignores case.
    data.Column(0)[kRows - 1] = "Zylinderwerk";
    for (auto _ : state) {
        int found = -1;
        state.counters["find_ms"] = MinMs(5, [&] { found = data.FindPrefix("zyl", 0, 0); });
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_TypeAhead)->Iterations(1)->Unit(benchmark::kMillisecond);

// A filled virtual list of `rows` rows in a parent window, scrolled to the middle, painted once.
struct PaintedList {
    CWnd parent;
    CNewListCtrl6* list = nullptr;
    // The order matters: the parent window first, then the list view as its child with the ID 1,
    // and only then SubclassList, which finds the child by that ID. The list must have its columns
    // and rows before the item count is set.
    explicit PaintedList(int rows) {
        parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr);
        ::CreateWindowEx(0, WC_LISTVIEW, "",
                         WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED, 0, 0, 600,
                         460, parent.m_hWnd, reinterpret_cast<HMENU>(1), nullptr, nullptr);
        list = new CNewListCtrl6;
        list->m_autoDelete = 1;
        list->SubclassList(1, &parent);
        list->m_markup = 1;
        list->Clear();
        // Column 0 is not added here, yet it is used below, so it has to be there after Clear.
        // Each further column extends the data, the sort kinds, the colours and the natural widths
        // together, because these are parallel arrays indexed by column. The column count ends at
        // 4.
        for (int c = 1; c < 4; ++c) {
            list->InsertColumn(c, "Spalte", LVCFMT_LEFT, 140, c);
            list->m_data.AddColumn();
            list->m_columnCount = c + 1;
            list->m_sortKinds.Add(0);
            list->m_columnBacks.Add(list->m_listBack);
            list->m_columnTexts.Add(list->m_listText);
            list->m_naturalWidths.Add(0);
        }
        // With three columns of 140 this makes 580, which fits the list's width of 600, so all
        // four columns are painted.
        list->SetColumnWidth(0, 160);
        char text[32];
        for (int i = 0; i < rows; ++i) {
            snprintf(text, sizeof text, "Rechnung %07d", i);
            list->m_data.AddRow(text, -1, DWORD(i));
            // The tag gives the painting some markup to work through, which m_markup switches on
            // above.
            list->m_data.Column(1)[i] = "<red>1.234,56 EUR";
            list->m_data.Column(2)[i] = "31.12.2024";
            list->m_data.Column(3)[i] = "Firma";
        }
        // An LVS_OWNERDATA list stores no items itself, only their number, so the count is
        // announced once the rows are in place. EnsureVisible needs that count to accept the
        // middle row.
        list->SetItemCountEx(rows, LVSICF_NOINVALIDATEALL);
        list->EnsureVisible(rows / 2, FALSE);
    }
    // Destroying the parent destroys the child list window with it. The list object is not deleted
    // here; m_autoDelete was set for it in the constructor.
    ~PaintedList() { parent.DestroyWindow(); }
    // SendMessage returns only after the list has handled the message, so the device context can
    // be deleted straight away. The image must outlive it.
    void Paint(QImage& image) {
        HDC dc = gdi::CreateImageDC(&image);
        list->SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
        DeleteDC(dc);
    }
};

void BM_PaintPage(benchmark::State& state) {
    QImage image(600, 460, QImage::Format_RGB32);
    // Both lists are built before any timing and have the same window size, columns and texts of
    // the same form. Scrolled to rows 50 and 50,000, both paint a full page, so the ratio shows
    // what the row count alone costs.
    PaintedList small(100), large(kRows);
    for (auto _ : state) {
        const double hundred = MinMs(9, [&] { small.Paint(image); });
        const double big = MinMs(9, [&] { large.Paint(image); });
        state.counters["hundred_ms"] = hundred;
        state.counters["hundred_thousand_ms"] = big;
        state.counters["page_ratio"] = big / hundred;
    }
}
BENCHMARK(BM_PaintPage)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithQtApplication(argc, argv);
}
