// The payment journal page over 100,000 invoices with 150,000 payments, in one run:
//   fill_vs_iteration  filling the page's list (every payment of the period, sorted by date)
//                      against reading the same invoices from the store alone (target <= 3x);
//   paint_vs_hundred   painting one page of the full journal against one of a journal of 100
//                      rows (target <= 1.5x: the paint does not depend on the row count).
#include "bench/benchtiming.h"
#include "bench/qtbenchmain.h"
#include "core/amounttext.h"
#include "core/programfolders.h"
#include "platform/win/gdi/dc.h"
#include "store/firmencache.h"
#include "store/varbase.h"
#include "store/vatrules.h"
#include "store/zahlarten.h"
#include "store/zulauf.h"
#include "ui/newlistctrl2.h"
#include "ui/theme.h"
#include "views/zahlungjournaldlg.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace {
using bench::MinMs;

// A data folder whose store holds `invoices` invoices with 1.5 payments each on average.
struct Folder {
    std::string path;
    // Writes through a store object of its own, so the global main store is untouched until Use.
    explicit Folder(int invoices) {
        char tmpl[] = "/tmp/zulauf-journal-XXXXXX";
        path = ::mkdtemp(tmpl);
        std::filesystem::create_directories(path + "/daten");
        CVarBase store(CString((path + "/daten/zulauf3.vdt").c_str()));
        if (!store.Open()) std::abort();
        uint8_t header[CVarBase::kBlock];
        store.AcquireHeader(header);
        // The fixed seed gives the same invoices on every run, which keeps results comparable.
        std::mt19937 rng(11);
        for (int i = 0; i < invoices; ++i) {
            CZulauf z;
            z.m_nummer.Format("RE-%06d", i);
            // Days stop at 28, so every day and month pair is a real date: i = 27 gives 28.4.2025.
            z.m_datum.Set(1 + i % 28, 1 + i % 12, 2025);
            // Ids from 1 to 5000, the same range that Setup puts into the company cache.
            z.m_firmaId = int32_t(1 + rng() % 5000);
            z.m_betrag[2] = int(rng() % 1000000);
            // Even invoices get one payment, odd ones two. That makes 150,000 for 100,000
            // invoices, and exactly 100 for 67: 34 from the even ones and 66 from the odd ones.
            for (int p = 0; p < 1 + (i % 2); ++p) {
                CZahlung payment;
                payment.m_datum.Set(1 + int(rng() % 28), 1 + int(rng() % 12), 2025);
                payment.m_zahlart = int(rng() % 11);
                payment.m_betrag = int(rng() % 500000);
                payment.m_text = p ? "Restzahlung" : "";
                z.m_zahlungen.Add(payment);
            }
            store.Insert(z, TRUE);
        }
        store.ReleaseHeader(header, FALSE);
        store.Close();
    }
    ~Folder() {
        // With an error code remove_all reports a failure instead of throwing, which would end the
        // program from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // Points the global main store at this folder. Call it before OpenPage or Iterate, since both
    // work on whichever folder was chosen last.
    void Use() const {
        GetMainStore().Close();
        GetMainStore().SetPath(CString((path + "/daten/zulauf3.vdt").c_str()));
    }
};

struct Setup {
    Folder big{100000};
    Folder small{67}; // about 100 payments
    CWnd parent;
    Setup() {
        InitThemeColors();
        GetDecimalSeparator(",");
        GetCurrencySymbol("EUR");
        GetZahlarten().Load();
        // The folders hold invoices only, so the company names are put straight into the cache.
        for (int c = 1; c <= 5000; ++c) {
            CString name;
            name.Format("Lieferant %d GmbH", c);
            CFirmenCache::AddCompany(uint32_t(c), name, uint32_t(c));
        }
        // Covers all of 2025, the year of every generated payment, so the period leaves none out.
        JournalPeriod().m_from.Set(1, 1, 2025);
        JournalPeriod().m_to.Set(31, 12, 2025);
        parent.CreateEx(0, AfxRegisterWndClass(0), "Seite", WS_POPUP, 0, 0, 1000, 700, nullptr, nullptr);
    }
};

Setup& Get() {
    // Built on the first call from a benchmark, not before main, and then shared, so the 100,000
    // invoices are written only once.
    static Setup setup;
    return setup;
}

// The caller owns the page and ends it with DestroyAndDeleteWnd. The fixed size gives both
// journals the same area to paint.
CZahlungJournalDlg* OpenPage() {
    auto* page = new CZahlungJournalDlg;
    page->Create(kZahlungJournalTemplate, &Get().parent);
    page->MoveWindow(0, 0, 1000, 700);
    return page;
}

// The reference reads every invoice with its payments but neither sorts nor shows them. The count
// is handed to DoNotOptimize so that the loop cannot be dropped.
void Iterate() {
    CZulauf z;
    int payments = 0;
    while (z.GetNext()) payments += z.m_zahlungen.GetCount();
    benchmark::DoNotOptimize(payments);
}

void BM_FillAgainstIteration(benchmark::State& state) {
    Setup& s = Get();
    s.big.Use();
    CZahlungJournalDlg* page = OpenPage();
    for (auto _ : state) {
        const double iterate = MinMs(3, Iterate);
        // The page is opened before the timing starts, so only the filling is measured, and each
        // run fills the same list again.
        const double fill = MinMs(3, [&] { page->FillJournal(); });
        state.counters["rows"] = page->GetList()->GetItemCount();
        state.counters["iterate_ms"] = iterate;
        state.counters["fill_ms"] = fill;
        state.counters["fill_vs_iteration"] = fill / iterate;
    }
    DestroyAndDeleteWnd(page);
}
BENCHMARK(BM_FillAgainstIteration)->Iterations(1)->Unit(benchmark::kMillisecond);

double PaintMs(const Folder& folder) {
    folder.Use();
    CZahlungJournalDlg* page = OpenPage();
    CNewListCtrl2* list = page->GetList();
    // Scrolls to the middle, row 75,000 of the full journal or row 50 of the small one, so that
    // rows deep in the list are painted.
    list->EnsureVisible(list->GetItemCount() / 2, FALSE);
    QImage image(1000, 700, QImage::Format_RGB32);
    // Opening the page and scrolling stay outside the timing. Making and deleting the device
    // context is inside, at the same cost for both journals.
    const double ms = MinMs(7, [&] {
        HDC dc = gdi::CreateImageDC(&image);
        list->SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
        DeleteDC(dc);
    });
    DestroyAndDeleteWnd(page);
    return ms;
}

void BM_PaintAgainstHundredRows(benchmark::State& state) {
    Setup& s = Get();
    for (auto _ : state) {
        // Each call switches the main store and opens its own page, so the two measurements share
        // no window.
        const double hundred = PaintMs(s.small);
        const double full = PaintMs(s.big);
        state.counters["hundred_ms"] = hundred;
        state.counters["full_ms"] = full;
        state.counters["paint_vs_hundred"] = full / hundred;
    }
}
BENCHMARK(BM_PaintAgainstHundredRows)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithQtApplication(argc, argv);
}
