// Matching 10,000 bank transactions against 5,000 open invoices.
// Counter:
//   matching_vs_scan   the table's indexed matching against the scan over every table entry per
//                      transaction, both in this run with the same results (target >= 50x).
#include "bench/benchtiming.h"
#include "intake/banking/openinvoicetable.h"
#include "store/firmencache.h"
#include "store/vatrules.h"
#include "store/zulauf.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {
constexpr int kInvoices = 5000;
constexpr int kTransactions = 10000;

using bench::MinMs;

struct Transaction {
    int amount;
    CString purpose;
};

// The constructor works in a fixed order: rates and companies first, then the invoices, and last
// the transactions, which take their amounts from the finished table.
struct Data {
    OpenInvoiceTable table;
    std::vector<Transaction> transactions;
    Data() {
        VatRateCache::SetForTest(700, 1900);
        // The fixed seed repeats the same data in every run; one more or one fewer draw anywhere
        // shifts all values after it.
        std::mt19937 rng(11);
        for (int c = 0; c < 200; ++c) {
            CString name;
            name.Format("Lieferant %d GmbH", c);
            CFirmenCache::AddCompany(uint32_t(1000 + c), name, uint32_t(c + 1));
        }
        CDate reference(20260901);
        for (int i = 0; i < kInvoices; ++i) {
            CZulauf z;
            z.m_id = uint32_t(i + 1);
            z.m_nummer.Format("RE %d-%05d", 2026, i);
            z.m_datum = CDate(20261001);
            z.m_firmaId = int32_t(1000 + rng() % 200);
            z.m_mwstSatz[1] = 700, z.m_mwstSatz[2] = 1900;
            // Few distinct amounts, so that many invoices share one and the numbers decide.
            z.m_betrag[2] = int(500 + (rng() % 2000) * 50);
            z.m_skonto = i % 3 == 0 ? 200 : 0;
            // Every tenth invoice carries a payment equal to its amount, so the table also meets
            // invoices with payments.
            if (i % 10 == 0) {
                CZahlung p;
                p.m_betrag = z.m_betrag[2];
                z.m_zahlungen.Add(p);
            }
            table.Add(z, reference);
        }
        for (int k = 0; k < kTransactions; ++k) {
            Transaction t;
            // The entry serves both as an index into the table's amount arrays and as the number
            // in the purpose, so table positions must follow the order of the Add calls.
            int entry = int(rng() % kInvoices);
            int pick = int(rng() % 10);
            // Picks 0 to 5 take the open amount, 6 and 7 the discounted one; where that is 0, they
            // join 8 and 9 with a random amount from 1 to 150000. Debits are negative.
            if (pick < 6) {
                t.amount = -int(table.OpenAmounts[entry]);
            } else if (pick < 8 && table.SkontoOpenAmounts[entry] != 0) {
                t.amount = -int(table.SkontoOpenAmounts[entry]);
            } else {
                t.amount = -int(1 + rng() % 150000);
            }
            // Entry 42 is written "RE-2026/00042" here but "RE 2026-00042" in the invoice, so a
            // plain text search would not find it.
            if (rng() % 2) {
                t.purpose.Format("Rechnung RE-2026/%05d vom 3.12.2026\r\nKunde 4711", entry);
            } else {
                // The literal is split because "be" would otherwise be read as further hex digits
                // of the escape.
                t.purpose = "Sammel\xFC"
                            "berweisung Dezember";
            }
            transactions.push_back(t);
        }
    }
};

Data& GetData() {
    static Data data;
    return data;
}

// A caller that passes results must have sized it to the number of transactions; timed runs pass
// null and skip the copying.
template <bool kScan> size_t MatchAll(std::vector<std::vector<DWORD>>* results) {
    Data& d = GetData();
    CMyDWordArray ids;
    size_t total = 0;
    for (size_t k = 0; k < d.transactions.size(); ++k) {
        const Transaction& t = d.transactions[k];
        int n = kScan ? d.table.FindMatchingInvoicesByScan(t.amount, t.purpose, ids)
                      : d.table.FindMatchingInvoices(t.amount, t.purpose, ids);
        total += size_t(n);
        if (results) (*results)[k].assign(ids.begin(), ids.end());
    }
    return total;
}

void BM_Matching(benchmark::State& state) {
    // Builds the data before anything is timed.
    GetData();
    std::vector<std::vector<DWORD>> fast(kTransactions), scan(kTransactions);
    MatchAll<false>(&fast);
    MatchAll<true>(&scan);
    // Compares the ids of each transaction including their order; a difference ends the run
    // without a ratio.
    if (fast != scan) {
        state.SkipWithError("the indexed matching differs from the scan");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(MatchAll<false>(nullptr));
    double indexed = MinMs(5, [] { benchmark::DoNotOptimize(MatchAll<false>(nullptr)); });
    double scanned = MinMs(2, [] { benchmark::DoNotOptimize(MatchAll<true>(nullptr)); });
    size_t matched = 0;
    // Counts transactions with at least one hit, so three ids for one transaction add 1.
    for (auto& r : fast) matched += r.empty() ? 0 : 1;
    state.counters["indexed_ms"] = indexed;
    state.counters["scan_ms"] = scanned;
    state.counters["matched"] = double(matched);
    state.counters["matching_vs_scan"] = scanned / indexed;
}
} // namespace

BENCHMARK(BM_Matching)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
