// The bank transactions page over 20,000 transactions of the banking product (variant 3) and
// 2,000 open invoices, in one run:
//   matching_vs_linear  the recognition of the 15,000 new debits that the fill of the new view
//                   makes, through the table's indexes, against the table searched linearly
//                   per transaction as the matching is written out step by step, with the same
//                   results (target >= 20x);
//   fill_vs_linear  filling both views of the page (15,000 new debits recognised, 5,000 booked
//                   ones of the period) against the same fill with the linear search: reading
//                   the file and making 20,000 rows weigh more than the search (reported);
//   identical       1 when both fills gave the same rows, cell by cell;
//   read_twice_ms   reading the banking file twice alone (what both fills read at the least).
#include "bench/benchtiming.h"
#include "bench/qtbenchmain.h"
#include "core/amounttext.h"
#include "core/programfolders.h"
#include "intake/banking/bankingbase.h"
#include "intake/banking/bankingitem.h"
#include "intake/banking/bankingitem2.h"
#include "intake/banking/bankingkonto.h"
#include "intake/banking/fundixpaths.h"
#include "store/firmencache.h"
#include "store/stammdaten.h"
#include "store/varbase.h"
#include "store/vatrules.h"
#include "store/zahlarten.h"
#include "store/zulauf.h"
#include "ui/theme.h"
#include "views/bankingdlg.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
using bench::MinMs;

constexpr int kInvoices = 2000, kTransactions = 20000, kBooked = 5000, kCompanies = 300;

struct Setup {
    std::string path;
    CWnd parent;
    Setup() {
        char tmpl[] = "/tmp/zulauf-banking-XXXXXX";
        path = ::mkdtemp(tmpl);
        for (const char* sub : {"daten", "pdf", "tmp", "bank/daten"})
            std::filesystem::create_directories(path + "/" + sub);
        if (::chdir(path.c_str()) != 0) std::abort();
        ResetProgramFoldersForTest();
        InitThemeColors();
        GetDecimalSeparator(",");
        GetCurrencySymbol("EUR");
        VatRateCache::SetForTest(700, 1900);
        GetZahlarten().Load();
        CStammdaten settings;
        settings.SetGlobalInt("UseFundixVersion", 3);
        settings.SetProgramManuell(3, 1);
        settings.SetProgramPath(3, (path + "/bank").c_str());
        ResetFundixFolders();
        for (int c = 1; c <= kCompanies; ++c) {
            CString name;
            name.Format("Lieferant %d GmbH", c);
            CFirmenCache::AddCompany(uint32_t(c), name, uint32_t(c));
        }
        std::mt19937 rng(5);
        GetMainStore().Close();
        GetMainStore().SetPath(GetDataFilePath("zulauf3.vdt"));
        std::vector<int> gross;
        std::vector<CString> numbers;
        {
            if (!GetMainStore().Open()) std::abort();
            uint8_t header[CVarBase::kBlock];
            GetMainStore().AcquireHeader(header);
            for (int i = 0; i < kInvoices; ++i) {
                CZulauf z;
                z.m_nummer.Format("RE %d-%05d", 2026, i);
                z.m_datum.SetToday();
                z.m_firmaId = int32_t(1 + rng() % kCompanies);
                z.m_mwstSatz[1] = 700, z.m_mwstSatz[2] = 1900;
                z.m_betrag[2] = int(500 + (rng() % 400) * 50); // shared amounts: the numbers decide
                z.m_skonto = i % 3 == 0 ? 200 : 0;
                GetMainStore().Insert(z, TRUE);
                gross.push_back(z.GetBrutto());
                numbers.push_back(z.m_nummer);
            }
            GetMainStore().ReleaseHeader(header, FALSE);
            GetMainStore().Close();
        }
        std::ofstream(path + "/bank/daten/fundix3.vdt"); // the program never makes the banking file
        CBankingKonto3 konto;
        konto.m_name = "Girokonto";
        GetBankingBase3().Insert(konto, TRUE);
        for (int k = 0; k < kTransactions; ++k) {
            CBankingItem3 t;
            t.m_kontoId = int32_t(konto.m_id);
            CDate date;
            date.SetToday();
            date.SubtractDays(int(rng() % 20));
            t.SetDatum(date);
            const int entry = int(rng() % kInvoices);
            t.m_betrag = rng() % 10 < 7 ? -gross[size_t(entry)] : -int(1 + rng() % 150000);
            if (rng() % 2)
                t.m_zweck.Format("Rechnung %s vom 3.12.2026\r\nKunde 4711", LPCTSTR(numbers[size_t(entry)]));
            else
                t.m_zweck = "Sammel\xFC"
                            "berweisung Dezember";
            t.m_name.Format("Lieferant %d GmbH", int(1 + rng() % kCompanies));
            if (k < kBooked) {
                t.CBankingItem::SetErledigt(true);
                t.m_rechnungId = int32_t(1 + rng() % kInvoices);
            }
            GetBankingBase3().Insert(t, TRUE);
        }
        BankingTab() = CBankingDlg::kNeu;
        parent.CreateEx(0, AfxRegisterWndClass(0), "Seite", WS_POPUP, 0, 0, 1200, 800, nullptr, nullptr);
    }
    ~Setup() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

Setup& Get() {
    static Setup setup;
    return setup;
}

// Every row's cells of both views.
std::vector<std::string> Rows(CBankingDlg& page) {
    std::vector<std::string> rows;
    for (int tab : {CBankingDlg::kNeu, CBankingDlg::kGebucht}) {
        page.SelectTab(tab);
        for (int r = 0; r < page.m_list.GetItemCount(); ++r) {
            std::string row;
            for (int c = 0; c < page.m_list.GetColumnCount(); ++c)
                row += std::string(page.m_list.GetCellText(r, c).GetString()) + "|";
            rows.push_back(row);
        }
    }
    return rows;
}

void BM_FillAgainstLinear(benchmark::State& state) {
    Setup& s = Get();
    auto* page = new CBankingDlg;
    page->Create(CBankingDlg::kTemplate, &s.parent);
    page->MoveWindow(0, 0, 1200, 800);
    auto both = [page] {
        page->SelectTab(CBankingDlg::kNeu);
        page->SelectTab(CBankingDlg::kGebucht);
    };
    for (auto _ : state) {
        page->m_table.m_scanForReference = false;
        const std::vector<std::string> indexedRows = Rows(*page);
        const double indexed = MinMs(3, both);
        const double read = MinMs(3, [] {
            CBankingItem2 t;
            int n = 0;
            while (t.Next()) n += t.GetBetrag() < 0 ? 1 : 0;
            benchmark::DoNotOptimize(n);
        });
        page->m_table.m_scanForReference = true;
        const std::vector<std::string> linearRows = Rows(*page);
        const double linear = MinMs(2, both);
        page->m_table.m_scanForReference = false;
        // The matching the fill does, alone: every new debit of the file against the table.
        std::vector<std::pair<int, CString>> debits;
        {
            CBankingItem2 t;
            while (t.Next())
                if (t.GetBetrag() < 0 && !t.IsErledigt()) debits.emplace_back(t.GetBetrag(), t.GetZweck());
        }
        auto matchAll = [&](bool scan) {
            CMyDWordArray ids;
            size_t found = 0;
            for (const auto& [amount, purpose] : debits)
                found += size_t(scan ? page->m_table.FindMatchingInvoicesByScan(amount, purpose, ids)
                                     : page->m_table.FindMatchingInvoices(amount, purpose, ids));
            benchmark::DoNotOptimize(found);
        };
        const double matching = MinMs(5, [&] { matchAll(false); });
        const double matchingLinear = MinMs(2, [&] { matchAll(true); });
        state.counters["matching_ms"] = matching;
        state.counters["matching_linear_ms"] = matchingLinear;
        state.counters["matching_vs_linear"] = matchingLinear / matching;
        state.counters["rows"] = double(indexedRows.size());
        state.counters["recognised"] = page->m_recognised;
        state.counters["indexed_ms"] = indexed;
        state.counters["read_twice_ms"] = 2 * read;
        state.counters["linear_ms"] = linear;
        state.counters["fill_vs_linear"] = linear / indexed;
        state.counters["identical"] = indexedRows == linearRows ? 1 : 0;
    }
    DestroyAndDeleteWnd(page);
}
BENCHMARK(BM_FillAgainstLinear)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithQtApplication(argc, argv);
}
