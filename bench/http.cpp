// A 20 MB answer from the loopback test server through MyHttp, plain and over TLS, against
// the test server library's own client fetching the same answer in the same run (counter
// vs_httplib: our time divided by the reference's).
#include "bench/benchtiming.h"
#include "core/myhttp.h"
#include "peers/httptestpeer.h"
#include "platform/net/httpclient.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

constexpr int kBytes = 20 * 1024 * 1024;
const std::string kPath = "/big?bytes=" + std::to_string(kBytes);

using bench::MinMs;

// Comparing the length keeps a truncated answer from counting as a fast one. SkipWithError only
// marks the run as failed; the caller carries on after it.
void Fetch(MyHttp& http, const std::string& url, benchmark::State& state) {
    if (!http.Request(url.c_str(), "", "GET", "", "") || http.GetResponseText().GetLength() != kBytes)
        state.SkipWithError("request failed");
}

void Run(benchmark::State& state, bool secure) {
    auto& peer = testpeer::HttpTestPeer::Instance();
    // Starts from the current defaults and replaces only the CA file, before MyHttp is made, so
    // the other limits stay as they are.
    platform::HttpLimits limits = platform::GetDefaultHttpLimits();
    limits.caFile = peer.CaFile();
    platform::SetDefaultHttpLimits(limits);
    MyHttp http;
    http.Open(secure);
    std::string url = secure ? peer.HttpsUrl(kPath) : peer.HttpUrl(kPath);
    for (auto _ : state) Fetch(http, url, state);

    double ours = MinMs(3, [&] { Fetch(http, url, state); });
    // Each pass makes a new client, so its time includes connecting and, with TLS, the handshake,
    // whereas our side keeps one MyHttp for all passes.
    double ref = MinMs(3, [&] {
        if (secure) {
            httplib::SSLClient client("127.0.0.1", peer.HttpsPort());
            client.set_ca_cert_path(peer.CaFile().c_str());
            auto r = client.Get(kPath.c_str());
            // A failed transfer leaves r empty, so it is tested before the body is read.
            if (!r || r->body.size() != size_t(kBytes)) state.SkipWithError("reference failed");
        } else {
            httplib::Client client("127.0.0.1", peer.HttpPort());
            auto r = client.Get(kPath.c_str());
            if (!r || r->body.size() != size_t(kBytes)) state.SkipWithError("reference failed");
        }
    });
    state.counters["ms"] = ours;
    state.counters["vs_httplib"] = ours / ref;
    // Only the loop's passes count here, not the MinMs ones. The product needs 64 bits: 103 passes
    // of 20,971,520 bytes already exceed an int.
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

void BM_Http20MB(benchmark::State& state) {
    Run(state, false);
}
void BM_Https20MB(benchmark::State& state) {
    Run(state, true);
}
// With no fixed iteration count the library may call the function several times while it looks for
// one, repeating the reference downloads too.
BENCHMARK(BM_Http20MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Https20MB)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
