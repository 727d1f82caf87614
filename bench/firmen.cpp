// The company pages, in one run:
//   list_vs_linear_map      the company list's fill over 50,000 invoices of 2,000 companies as
//                           the page makes it (the sums counted into one array in the
//                           companies' order, a row table record per company and the texts of
//                           the first screen of 40 rows; the list formats only the rows it
//                           paints), against the sums and every row through three linear key
//                           lists with a last-key cache, as the page made them before its list
//                           was an owner-data list (target >= 20x faster; every row must be
//                           identical: "identical" is 1);
//   account_vs_iteration    filling the account of a company with 500 invoices in a store of
//                           100,000, against reading the store alone (target <= 1.5x).
#include "bench/benchtiming.h"
#include "bench/qtbenchmain.h"
#include "core/amounttext.h"
#include "core/countmap.h"
#include "core/programfolders.h"
#include "entry/listperiod.h"
#include "frame/pagestate.h"
#include "platform/mfc/cwinapp.h"
#include "store/firma.h"
#include "store/firmencache.h"
#include "store/varbase.h"
#include "store/vatrules.h"
#include "store/zulauf.h"
#include "ui/theme.h"
#include "views/firmendlg.h"
#include "views/firmenlistedlg.h"
#include "views/firmenrowtable.h"
#include "views/firmensummen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
using bench::MinMs;

constexpr int kListInvoices = 50000;
constexpr int kListCompanies = 2000;
constexpr int kStoreInvoices = 100000;
constexpr int kAccountInvoices = 500;
constexpr int kScreenRows = 40;

using Rows = std::vector<CString>;

// The application object, the look and the amount texts, once.
void Prepare() {
    static CWinApp* app = AfxGetApp() ? nullptr : new CWinApp("bench_firmen");
    (void)app;
    InitThemeColors();
    VatRateCache::SetForTest(700, 1900);
    GetDecimalSeparator(",");
    GetCurrencySymbol("EUR");
}

CDateRange June() {
    CDateRange period;
    period.m_from.Set(1, 6, 2024);
    period.m_to.Set(30, 6, 2024);
    period.m_openEnd = 0;
    return period;
}

// Invoices of a year spread over the companies, every second one with a payment, every third
// with Skonto.
using Invoices = std::deque<CZulauf>; // made in place, side by side in memory

void MakeInvoices(Invoices& out, int count, int companies, uint32_t firstId) {
    std::mt19937 rng(5);
    for (int i = 0; i < count; ++i) {
        CZulauf* z = &out.emplace_back();
        z->m_nummer.Format("RE-%06d", i);
        z->m_datum.Set(1 + i % 28, 1 + (i / 7) % 12, 2024);
        z->m_firmaId = int32_t(firstId + rng() % uint32_t(companies));
        z->m_betrag[2] = int(rng() % 1000000);
        z->m_mwstSatz[1] = 700, z->m_mwstSatz[2] = 1900;
        z->m_skonto = i % 3 == 0 ? 200 : 0;
        if (i % 2) {
            CZahlung p;
            p.m_datum.Set(1 + int(rng() % 28), 1 + int(rng() % 12), 2024);
            p.m_betrag = i % 4 == 1 ? z->GetBruttoOhneSkonto() : int(rng() % 500000);
            z->m_zahlungen.Add(p);
        }
    }
}

// The sums of the period, counted as the page counts them.
void CountSums(const Invoices& invoices, const CDateRange& period, CFirmenSummen& sums) {
    const CNameIdList& names = CFirmenCache::GetNameList();
    sums.Begin(names.m_ids.GetData(), size_t(names.m_ids.GetSize()), &period);
    for (const CZulauf& z : invoices) sums.Add(z);
}

// The rows of the first `count` companies from the counted sums.
Rows RowsOf(const CFirmenSummen& sums, INT_PTR count) {
    Rows rows;
    CString cells[CFirmenListeDlg::kColumnCount];
    const CNameIdList& names = CFirmenCache::GetNameList();
    for (INT_PTR i = 0; i < std::min(count, names.m_ids.GetSize()); ++i) {
        const uint32_t id = names.m_ids[i];
        CFirmenListeDlg::RowTexts(CFirmenCache::GetNumber(id), names.m_names[i], sums.At(size_t(i)), cells);
        rows.insert(rows.end(), std::begin(cells), std::end(cells));
    }
    return rows;
}

// The page's fill: the sums, a row table record per company, the texts of the first screen.
void PageFill(const Invoices& invoices, const CDateRange& period, CNewListCtrl4& list) {
    CFirmenSummen sums;
    CountSums(invoices, period, sums);
    FirmenRowTable table(list);
    const CNameIdList& names = CFirmenCache::GetNameList();
    for (INT_PTR i = 0; i < names.m_ids.GetSize(); ++i) table.Add(names.m_ids[i], sums.At(size_t(i)));
    benchmark::DoNotOptimize(RowsOf(sums, kScreenRows));
}

// The reference: three key lists searched from the front (with the last key cached), the
// invoice sums, the payment sums and the balances, filled by the same rules.
Rows LinearRows(const Invoices& invoices, const CDateRange& period) {
    CCountMap invoiceSums, paymentSums, balances;
    for (const CZulauf& invoice : invoices) {
        const CZulauf* z = &invoice;
        const DWORD key = DWORD(z->m_firmaId);
        const int owed = int(CFirmenSummen::OwedAmount(*z));
        const CFirmenSummen::Place place = CFirmenSummen::PlaceOf(z->GetDatum(), period);
        if (place != CFirmenSummen::kAfter) balances.Add(key, -owed);
        if (place == CFirmenSummen::kInside) invoiceSums.Add(key, owed);
        for (int i = 0; i < z->m_zahlungen.GetCount(); ++i) {
            const CZahlung& p = z->m_zahlungen.GetAt(i);
            const CFirmenSummen::Place at = CFirmenSummen::PlaceOf(p.m_datum, period);
            if (at != CFirmenSummen::kAfter) balances.Add(key, p.m_betrag);
            if (at == CFirmenSummen::kInside) paymentSums.Add(key, p.m_betrag);
        }
    }
    Rows rows;
    CString cells[CFirmenListeDlg::kColumnCount];
    const CNameIdList& names = CFirmenCache::GetNameList();
    for (INT_PTR i = 0; i < names.m_ids.GetSize(); ++i) {
        const uint32_t id = names.m_ids[i];
        CFirmenSummen::Sums s;
        const int inv = invoiceSums.FindKey(id), pay = paymentSums.FindKey(id), bal = balances.FindKey(id);
        s.hasInvoices = inv >= 0, s.hasPayments = pay >= 0;
        s.invoices = int32_t(invoiceSums.GetDWordOrZero(inv));
        s.payments = int32_t(paymentSums.GetDWordOrZero(pay));
        s.balance = int32_t(balances.GetDWordOrZero(bal));
        CFirmenListeDlg::RowTexts(CFirmenCache::GetNumber(id), names.m_names[i], &s, cells);
        rows.insert(rows.end(), std::begin(cells), std::end(cells));
    }
    return rows;
}

void BM_CompanyListAgainstLinearMap(benchmark::State& state) {
    Prepare();
    CFirmenCache::Clear();
    for (int c = 0; c < kListCompanies; ++c) {
        CString name;
        name.Format("Lieferant %d GmbH", c);
        CFirmenCache::AddCompany(uint32_t(1000 + c), name, uint32_t(c + 1));
    }
    static Invoices invoices;
    if (invoices.empty()) MakeInvoices(invoices, kListInvoices, kListCompanies, 1000);
    const CDateRange period = June();
    CNewListCtrl4 list;
    for (auto _ : state) {
        Rows linear;
        const double fast = MinMs(5, [&] { PageFill(invoices, period, list); });
        const double slow = MinMs(3, [&] { linear = LinearRows(invoices, period); });
        CFirmenSummen sums;
        CountSums(invoices, period, sums);
        state.counters["fill_ms"] = fast;
        state.counters["linear_ms"] = slow;
        state.counters["list_vs_linear_map"] = slow / fast;
        state.counters["identical"] = RowsOf(sums, kListCompanies) == linear ? 1 : 0;
        // The sums alone, without the rows.
        state.counters["sums_ms"] = MinMs(5, [&] { CountSums(invoices, period, sums); });
    }
}
BENCHMARK(BM_CompanyListAgainstLinearMap)->Iterations(1)->Unit(benchmark::kMillisecond);

// A program folder whose store holds 100,000 invoices; company 1 has 500 of them.
struct AccountStore {
    std::string folder;
    uint32_t company = 0;
    CWnd parent;
    AccountStore() {
        char tmpl[] = "/tmp/zulauf-firmen-XXXXXX";
        folder = ::mkdtemp(tmpl);
        std::filesystem::create_directories(folder + "/daten");
        if (::chdir(folder.c_str()) != 0) std::abort();
        GetMainStore().SetPath(GetDataFilePath("zulauf3.vdt"));
        CFirmenCache::Clear();
        GetMainStore().Open();
        uint8_t header[CVarBase::kBlock];
        GetMainStore().AcquireHeader(header);
        CFirma firma;
        firma.m_nummer = 1, firma.m_name = "Lieferant mit Konto";
        GetMainStore().Insert(firma, TRUE);
        company = firma.m_id;
        CFirmenCache::AddCompany(company, firma.m_name, 1);
        // 500 invoices of the company among 99,500 of 2,000 others.
        Invoices invoices;
        MakeInvoices(invoices, kStoreInvoices, kListCompanies, 100000);
        for (int i = 0; i < kAccountInvoices; ++i)
            invoices[size_t(i) * (kStoreInvoices / kAccountInvoices)].m_firmaId = int32_t(company);
        for (CZulauf& z : invoices) GetMainStore().Insert(z, TRUE);
        GetMainStore().ReleaseHeader(header, FALSE);
        GetMainStore().Close();
        parent.CreateEx(0, AfxRegisterWndClass(0), "Seite", WS_POPUP, 0, 0, 1000, 700, nullptr, nullptr);
    }
    ~AccountStore() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void Iterate() {
    CZulauf z;
    int count = 0;
    while (z.GetNext()) ++count;
    benchmark::DoNotOptimize(count);
}

void BM_AccountAgainstIteration(benchmark::State& state) {
    Prepare();
    static AccountStore store;
    GetListPeriod().m_from.Set(1, 1, 2024);
    GetListPeriod().m_to.Set(31, 12, 2024);
    GetListPeriod().m_openEnd = 0;
    CurrentCompanyId() = store.company;
    FirmenKontoTab() = 0;
    auto* page = new CFirmenDlg;
    page->Create(CFirmenDlg::kTemplate, &store.parent);
    page->MoveWindow(0, 0, 1000, 700);
    for (auto _ : state) {
        const double iterate = MinMs(3, Iterate);
        const double fill = MinMs(3, [&] {
            page->FillList();
            page->UpdateBalance();
        });
        state.counters["rows"] = page->m_list.GetItemCount();
        state.counters["iterate_ms"] = iterate;
        state.counters["fill_ms"] = fill;
        state.counters["account_vs_iteration"] = fill / iterate;
    }
    DestroyAndDeleteWnd(page);
}
BENCHMARK(BM_AccountAgainstIteration)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithQtApplication(argc, argv);
}
