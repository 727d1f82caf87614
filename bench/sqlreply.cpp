// The online data service's reply parser over a 10 MB reply of rows against a plain scan of
// the same bytes in the same run: a loop that finds what the parser finds without keeping it
// (every line, its key, every tab-separated field and, in an item line, the field's name and
// value); target at most 3 times. Every row's file name holds an escaped byte (an umlaut), so
// every row takes the parser's slower way of a value to decode. A reply of "names" and "data"
// lines (the service's compact form) is reported beside it. The parser takes the reply over as
// the client hands it on after the request (its rows keep their values inside it), so each run
// gets a reply of its own, made before the clock starts as the HTTP layer makes it; the rows of
// a run are let go after the clock stops, as the scan keeps nothing to let go.
#include "bench/benchtiming.h"
#include "cloud/sqlonlineclient.h"
#include "cloud/sqlrowset.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr size_t kReplyBytes = 10u * 1024 * 1024;

std::string ItemReply() {
    std::string reply = "result==1\nnow==2026-12-15 21:30:00\n";
    char line[256];
    for (int i = 1; reply.size() < kReplyBytes; ++i) {
        std::snprintf(
            line, sizeof line,
            "item==id:=%d\tstamp:=2026-12-%02d 10:%02d:00\tname:=Rechnung %d M\\xfcller GmbH.pdf\tprgid:=3"
            "\tsize:=%d\ttmpname:=t%08x.tmp\n",
            i, 1 + i % 28, i % 60, i, 1000 + i * 7 % 90000, unsigned(i * 2654435761u));
        reply += line;
    }
    return reply;
}

std::string DataReply() {
    std::string reply = "result==1\nnames==id,stamp,name,prgid,size,tmpname\n";
    char line[256];
    for (int i = 1; reply.size() < kReplyBytes; ++i) {
        std::snprintf(
            line, sizeof line,
            "data==%d\t2026-12-%02d 10:%02d:00\tRechnung %d M\\xfcller GmbH.pdf\t3\t%d\tt%08x.tmp\n", i,
            1 + i % 28, i % 60, i, 1000 + i * 7 % 90000, unsigned(i * 2654435761u));
        reply += line;
    }
    return reply;
}

// Finds every line, its key (up to "=="), every tab-separated field of its value and, in an
// item line, each field's name (up to ":="); returns a sum of what it found.
size_t PlainScan(const std::string& reply) {
    size_t found = 0;
    const char* p = reply.data();
    const char* const end = p + reply.size();
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!eol) eol = end;
        const char* q = p;
        while (q + 1 < eol && !(q[0] == '=' && q[1] == '=')) ++q;
        if (q + 1 < eol) {
            const bool item = q - p == 4 && std::memcmp(p, "item", 4) == 0;
            found += size_t(q - p);
            for (q += 2; q <= eol; ++q) {
                const char* field = q;
                if (item)
                    while (q < eol && *q != '\t' && !(*q == ':' && q + 1 < eol && q[1] == '=')) ++q;
                const char* nameEnd = q;
                while (q < eol && *q != '\t') ++q;
                found += 1 + size_t(nameEnd - field);
            }
        }
        p = eol + 1;
    }
    return found;
}

void Measure(benchmark::State& state, const std::string& text, int expectRows) {
    const CString reply(text);
    CSqlOnlineClient client;
    for (auto _ : state) {
        int rows = 0;
        CString handed;
        auto set = std::make_unique<CSqlRowSet>(0);
        const double ours = bench::MinMs(
            5,
            [&] {
                set = std::make_unique<CSqlRowSet>(0);
                handed = reply;
            },
            [&] {
                client.ParseReply(std::move(handed), *set);
                rows = set->GetCount();
            });
        size_t fields = 0;
        const double reference = bench::MinMs(5, [&] { fields = PlainScan(text); });
        if (rows < expectRows || fields == 0) state.SkipWithError("the reply was not read whole");
        state.counters["parse_ms"] = ours;
        state.counters["scan_ms"] = reference;
        state.counters["ratio"] = ours / reference;
        state.counters["rows"] = rows;
    }
}

void BM_ParseItemReply10MB(benchmark::State& state) {
    Measure(state, ItemReply(), 80000);
}
void BM_ParseDataReply10MB(benchmark::State& state) {
    Measure(state, DataReply(), 90000);
}

BENCHMARK(BM_ParseItemReply10MB)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDataReply10MB)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
