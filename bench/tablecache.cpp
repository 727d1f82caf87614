// Merging a 1,000-item answer page into a table cache of 100,000 items against the merge that
// collects the cached ids and searches them linearly for every record, in the same run; the
// page replaces 500 cached items spread over the cache and adds 500. Both take the page's
// records over (as a refresh does with its answer), so the figure compares the searches.
// Target at least 20 times; both must leave the same items in the same order.
#include "bench/benchtiming.h"
#include "cloud/xtable.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kCached = 100000;
constexpr int kPage = 1000;

XJsonValue Record(int id, const char* text) {
    XJsonValue record;
    record.AddInt("id", id);
    record.AddString("stamp", "2026-12-15 21:30:00");
    record.AddString("_uuid", "5F3A2C1B00AF3E12009C1D2E");
    record.AddString("name", text);
    record.AddInt("amount", id * 7 % 100000);
    return record;
}

XJsonValue CachedRecords() {
    XJsonValue records;
    records.MakeContainer(JSON_ARRAY);
    for (int id = 1; id <= kCached; ++id) records.Append(Record(id, "Rechnung"));
    return records;
}

XJsonValue Page() {
    XJsonValue page;
    page.MakeContainer(JSON_ARRAY);
    for (int i = 0; i < kPage; ++i) {
        // Even positions replace items spread over the whole cache, odd ones are new.
        int id = i % 2 == 0 ? 1 + int(static_cast<long long>(i) * 7919 % kCached) : kCached + 1 + i;
        page.Append(Record(id, "geändert"));
    }
    return page;
}

// The merge with the cached ids collected first and searched from the start for every record.
void LinearMerge(XJsonValue& items, XJsonValue&& page) {
    std::vector<int> ids;
    ids.reserve(size_t(items.GetCount()));
    for (int i = 0; i < items.GetCount(); ++i) ids.push_back(items.GetAt(i).Get("id").GetInt());
    for (int r = 0; r < page.GetCount(); ++r) {
        XJsonValue& record = page.GetAt(r);
        int id = record.Get("id").GetInt();
        int at = -1;
        for (size_t k = 0; k < ids.size(); ++k)
            if (ids[k] == id) {
                at = int(k);
                break;
            }
        if (at >= 0) {
            XJsonValue& item = items.GetAt(at);
            CString name = item.GetName();
            item = std::move(record);
            item.SetName(name);
        } else {
            CString name = record.Get("id").ToString();
            items.AddMember(name, std::move(record));
        }
    }
}

std::string Dump(const XJsonValue& items) {
    std::string text;
    for (int i = 0; i < items.GetCount(); ++i)
        text += items.GetAt(i).GetName().str() + "=" + items.GetAt(i).ToJson().str() + "\n";
    return text;
}

void BM_Merge1000Into100000(benchmark::State& state) {
    const XJsonValue cached = CachedRecords();
    const XJsonValue page = Page();
    XJsonValue linearStart;
    linearStart.MakeContainer(JSON_OBJECT);
    for (int i = 0; i < cached.GetCount(); ++i)
        linearStart.AddMember(cached.GetAt(i).Get("id").ToString(), cached.GetAt(i));
    for (auto _ : state) {
        std::unique_ptr<XTable> table;
        XJsonValue answer;
        const double ours = bench::MinMs(
            5,
            [&] {
                table = std::make_unique<XTable>();
                table->MergeItems(cached);
                answer = page;
            },
            [&] { table->MergeItems(std::move(answer)); });
        XJsonValue linear;
        const double reference = bench::MinMs(
            5,
            [&] {
                linear = linearStart;
                answer = page;
            },
            [&] { LinearMerge(linear, std::move(answer)); });

        XJsonValue ourItems;
        ourItems.MakeContainer(JSON_OBJECT);
        for (int i = 0; i < table->GetItemCount(); ++i) {
            XJsonValue item;
            table->GetItemAt(i, item);
            ourItems.AddMember(item.GetName(), item);
        }
        const bool identical = ourItems.GetCount() == kCached + kPage / 2 && Dump(ourItems) == Dump(linear);
        if (!identical) state.SkipWithError("the merges left different items");
        state.counters["merge_ms"] = ours;
        state.counters["linear_ms"] = reference;
        state.counters["vs_linear"] = reference / ours;
        state.counters["identical"] = identical ? 1 : 0;
    }
}

BENCHMARK(BM_Merge1000Into100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
