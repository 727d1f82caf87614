// An owner-data list view of 1,000,000 rows against one of 100 rows, measured in the same run:
// making the list, setting its row count and painting one page (the texts come from
// LVN_GETDISPINFO, equally long in both lists). The list asks only for the rows it shows, so the
// two cost about the same: counter ratio = million / hundred, which should stay at most 1.5.
#include "bench/benchtiming.h"
#include "bench/qtbenchmain.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/winuser.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

int g_asked = 0;

LRESULT CALLBACK ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(l)->code == LVN_GETDISPINFOA) {
        auto* di = reinterpret_cast<NMLVDISPINFOA*>(l);
        ++g_asked;
        if (di->item.mask & LVIF_TEXT)
            snprintf(di->item.pszText, size_t(di->item.cchTextMax), "Rechnung %07d, Spalte %d",
                     di->item.iItem, di->item.iSubItem);
        if (di->item.mask & LVIF_IMAGE) di->item.iImage = -1;
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

// Makes the list, sets the count and paints one page into `image`.
void SetUpAndPaint(int rows, QImage& image) {
    HWND parent = CreateWindowEx(0, "BenchListParent", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                                 nullptr, nullptr);
    HWND list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, 0, 0,
                               600, 460, parent, reinterpret_cast<HMENU>(1), nullptr, nullptr);
    for (int c = 0; c < 4; ++c) {
        char caption[] = "Spalte";
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = caption;
        col.cx = 180;
        SendMessage(list, LVM_INSERTCOLUMNA, WPARAM(c), reinterpret_cast<LPARAM>(&col));
    }
    SendMessage(list, LVM_SETITEMCOUNT, WPARAM(rows), LVSICF_NOINVALIDATEALL);
    SendMessage(list, LVM_ENSUREVISIBLE, WPARAM(rows / 2), FALSE);
    HDC dc = gdi::CreateImageDC(&image);
    SendMessage(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
    DeleteDC(dc);
    DestroyWindow(parent);
}

void BM_OwnerDataListSetUpAndPaint(benchmark::State& state) {
    WNDCLASS wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "BenchListParent";
    RegisterClass(&wc);
    QImage image(600, 460, QImage::Format_RGB32);
    for (auto _ : state) {
        double hundred = bench::MinMs(7, [&] { SetUpAndPaint(100, image); });
        g_asked = 0;
        double million = bench::MinMs(7, [&] { SetUpAndPaint(1000000, image); });
        state.counters["hundred_ms"] = hundred;
        state.counters["million_ms"] = million;
        state.counters["ratio"] = million / hundred;
        state.counters["cells_asked_per_paint"] = g_asked / 7.0;
    }
}
BENCHMARK(BM_OwnerDataListSetUpAndPaint)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithQtApplication(argc, argv);
}
