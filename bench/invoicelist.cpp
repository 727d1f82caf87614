// The invoice list page over a store of 100,000 invoices of 5,000 companies, measured in one
// run against references taken in the same run. Counters:
//   open_vs_iteration    filling the open-invoices page against reading every invoice from the
//                        store (target: at most 3x);
//   all_vs_iteration     the same for the all-invoices page of the invoices' year (at most 3x);
//   paint_vs_100_rows    painting one screen of the full list against the same screen of a
//                        100-row list (at most 1.5x);
//   sort_vs_stable_sort  a header click on the date column against std::stable_sort of the
//                        row indexes on the date keys extracted beforehand (at most 3x);
//   search_vs_fill       the side bar's search (the search-result page filled with a company
//                        name) against the fill of the all-invoices page (at most 2x).
#include "bench/benchtiming.h"
#include "bench/invoicestore.h"
#include "bench/qtbenchmain.h"
#include "core/translationtable.h"
#include "entry/listperiod.h"
#include "frame/pagestate.h"
#include "platform/mfc/cwinapp.h"
#include "platform/win/gdi/dc.h"
#include "ui/listsortkey.h"
#include "ui/theme.h"
#include "views/listedlg.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>

namespace {

using bench::MinMs;

struct Page {
    CWnd host;
    CListeDlg* page = nullptr;
    explicit Page(int mode) {
        ListPageMode() = mode;
        host.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 1280, 900, nullptr, nullptr);
        page = new CListeDlg;
        page->Create(IDD_LISTE_PAGE, &host);
        page->SetWindowPos(nullptr, 0, 0, 1280, 900, SWP_NOZORDER);
    }
    ~Page() {
        page->DestroyWindow();
        delete page;
        host.DestroyWindow();
    }
};

void Prepare() {
    bench::PrepareListPages("bench_invoicelist");
}

double IterationMs() {
    return MinMs(3, [] {
        CZulauf z;
        int open = 0;
        while (z.GetNext()) open += z.IsPaid() ? 0 : 1;
        benchmark::DoNotOptimize(open);
    });
}

void BM_Fill(benchmark::State& state) {
    Prepare();
    const double iteration = IterationMs();
    Page open(0);
    Page all(1);
    for (auto _ : state) open.page->FillList();
    ListPageMode() = 0;
    const double openMs = MinMs(3, [&] { open.page->FillList(); });
    ListPageMode() = 1;
    const double allMs = MinMs(3, [&] { all.page->FillList(); });
    state.counters["rows"] = all.page->m_list.GetItemCount();
    state.counters["iteration_ms"] = iteration;
    state.counters["open_ms"] = openMs;
    state.counters["all_ms"] = allMs;
    state.counters["open_vs_iteration"] = openMs / iteration;
    state.counters["all_vs_iteration"] = allMs / iteration;
}

// One screen of the list painted into an image, the list scrolled to its middle.
double PaintMs(CNewListCtrl4& list) {
    QImage image(1280, 900, QImage::Format_RGB32);
    list.EnsureVisible(list.GetItemCount() / 2, FALSE);
    return MinMs(5, [&] {
        HDC dc = gdi::CreateImageDC(&image);
        list.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
        DeleteDC(dc);
    });
}

void BM_PaintOneScreen(benchmark::State& state) {
    Prepare();
    ListPageMode() = 1;
    Page full(1);
    Page small(1);
    CNewListCtrl4& few = small.page->m_list;
    while (few.GetItemCount() > 100) few.DeleteItem(few.GetItemCount() - 1);
    for (auto _ : state) PaintMs(full.page->m_list);
    const double fullMs = PaintMs(full.page->m_list), smallMs = PaintMs(few);
    state.counters["full_ms"] = fullMs;
    state.counters["hundred_ms"] = smallMs;
    state.counters["paint_vs_100_rows"] = fullMs / smallMs;
}

void BM_HeaderSort(benchmark::State& state) {
    Prepare();
    ListPageMode() = 1;
    Page all(1);
    CNewListCtrl4& list = all.page->m_list;
    const int column = list.GetColumnPosition(0); // the date
    std::vector<long long> keys;
    for (int r = 0; r < list.GetItemCount(); ++r)
        keys.push_back(MakeListSortKey(kListSortDate, list.GetItemText(r, column)).number);
    std::vector<int> order(keys.size());
    const double reference = MinMs(
        3, [&] { std::iota(order.begin(), order.end(), 0); },
        [&] {
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
            benchmark::DoNotOptimize(order.data());
        });
    const int other = list.GetColumnPosition(1);
    for (auto _ : state) list.SortByColumn(column);
    const double click = MinMs(
        3, [&] { list.SortByColumn(other); }, [&] { list.SortByColumn(column); });
    state.counters["stable_sort_ms"] = reference;
    state.counters["click_ms"] = click;
    state.counters["sort_vs_stable_sort"] = click / reference;
}

void BM_SideBarSearch(benchmark::State& state) {
    Prepare();
    SearchText() = "lieferant 42";
    Page all(1);
    Page found(2);
    for (auto _ : state) found.page->FillList();
    ListPageMode() = 1;
    const double fillMs = MinMs(3, [&] { all.page->FillList(); });
    ListPageMode() = 2;
    const double searchMs = MinMs(3, [&] { found.page->FillList(); });
    state.counters["hits"] = found.page->m_list.GetItemCount();
    state.counters["fill_ms"] = fillMs;
    state.counters["search_ms"] = searchMs;
    state.counters["search_vs_fill"] = searchMs / fillMs;
}

} // namespace

BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PaintOneScreen)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HeaderSort)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SideBarSearch)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    return bench::RunWithQtApplication(argc, argv);
}
