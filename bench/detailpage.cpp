// The invoice detail page of an invoice with a 20-page document, against the page view alone in
// the same run:
//   page_vs_view  making the page (the invoice read from the store, heading, both blocks, the
//                 document opened) and painting its document's first page, against opening the
//                 same file in a page view of the same size and painting that page (target
//                 at most 1.3x: the page adds little to showing the document).
#include "bench/benchtiming.h"
#include "bench/qtbenchmain.h"
#include "bench/textpages.h"
#include "core/amounttext.h"
#include "core/programfolders.h"
#include "core/translationtable.h"
#include "frame/pagestate.h"
#include "store/firmencache.h"
#include "store/varbase.h"
#include "store/vatrules.h"
#include "store/zulauf.h"
#include "ui/theme.h"
#include "views/detaildlg.h"

#include "platform/mfc/cwinapp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using bench::MinMs;

// A program folder with one invoice whose document has 20 pages.
struct Folder {
    fs::path dir;
    std::string pdf;
    uint32_t invoice = 0;
    Folder() {
        char tmpl[] = "/tmp/zulauf-bench-detail-XXXXXX";
        dir = ::mkdtemp(tmpl);
        for (const char* sub : {"daten", "pdf", "tmp"}) fs::create_directories(dir / sub);
        fs::current_path(dir);
        ResetProgramFoldersForTest();
        GetMainStore().Close();
        GetMainStore().SetPath(GetDataFilePath("zulauf3.vdt"));
        VatRateCache::SetForTest(700, 1900);
        pdf = (dir / "pdf" / "re20.pdf").string();
        std::ofstream(pdf, std::ios::binary) << bench::TextPages(20).Build();
        CZulauf z;
        z.m_nummer = "RE-2026-20";
        z.m_datum.Set(1, 12, 2026);
        z.m_text = "Wartung";
        z.m_firmaId = 1;
        z.m_betrag[2] = 119000;
        z.m_dokument = "re20.pdf";
        if (!GetMainStore().Insert(z, TRUE)) std::abort();
        invoice = z.m_id;
    }
    ~Folder() {
        GetMainStore().Close();
        std::error_code ec;
        fs::current_path("/", ec);
        fs::remove_all(dir, ec);
    }
};

bool HasInk(CPdfViewCtrl& view) {
    if (!view.m_bitmap) return false;
    for (int y = 0; y < view.m_nBitmapHeight; y += 3)
        for (int x = 0; x < view.m_nBitmapWidth; x += 3)
            if ((view.m_bitmap->GetPixel(x, y) & 0xFFFFFF) < 0x404040) return true;
    return false;
}

// Makes the page on `parent`, paints its document's first page and says whether it shows ink.
bool ShowPage(CWnd& parent, SIZE& viewSize) {
    auto* detail = new CDetailDlg;
    detail->Create(kDetailTemplate, &parent);
    detail->MoveWindow(0, 0, 1200, 800);
    RECT client;
    detail->m_view.GetClientRect(&client);
    viewSize = SIZE{client.right, client.bottom};
    CBitmapDC dc(nullptr, client.right, client.bottom);
    detail->m_view.Paint(&dc, client);
    const bool drawn = detail->m_view.m_nPageCount == 20 && HasInk(detail->m_view);
    DestroyAndDeleteWnd(detail);
    return drawn;
}

void BM_DetailPageFirstPaint(benchmark::State& state) {
    if (!AfxGetApp()) new CWinApp("bench_detailpage");
    InitThemeColors();
    InitTranslationTable();
    GetDecimalSeparator(",");
    GetCurrencySymbol("EUR");
    CFirmenCache::AddCompany(1, "Muster Lieferant GmbH", 4711);
    Folder folder;
    CurrentInvoiceId() = folder.invoice;
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "Seite", WS_POPUP, 0, 0, 1200, 800, nullptr, nullptr);
    SIZE viewSize{0, 0};
    const bool drawn = ShowPage(parent, viewSize); // also the size of the reference's view
    auto alone = [&] {
        CPdfViewCtrl view;
        view.m_bFitWidth = DetailZoom();
        view.LoadFile(folder.pdf.c_str());
        CBitmapDC dc(nullptr, viewSize.cx, viewSize.cy);
        view.Paint(&dc, RECT{0, 0, viewSize.cx, viewSize.cy});
    };
    for (auto _ : state) {
        // The reference before and after the page, so that neither side has the warmer caches.
        const double before = MinMs(7, alone);
        const double page = MinMs(7, [&] { ShowPage(parent, viewSize); });
        const double view = std::min(before, MinMs(7, alone));
        if (!drawn) state.SkipWithError("the page did not draw its document");
        state.counters["page_ms"] = page;
        state.counters["view_ms"] = view;
        state.counters["page_vs_view"] = view > 0 ? page / view : 0;
        std::printf("\ndetail page with a 20-page document, view %ldx%ld: page %.2f ms, view alone %.2f ms\n",
                    long(viewSize.cx), long(viewSize.cy), page, view);
    }
    parent.DestroyWindow();
}

} // namespace

BENCHMARK(BM_DetailPageFirstPaint)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::RunWithQtApplication(argc, argv);
}
