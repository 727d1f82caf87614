// Base64 of 20 MB both ways, against OpenSSL's block encoder and decoder measured in the same
// run (counter vs_openssl: our time divided by the reference's).
#include "bench/benchtiming.h"
#include "core/bytearray.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <vector>

namespace {

// Times ToBase64 and FromBase64 on one block of pseudo-random bytes. Each benchmark first runs the
// library's own loop for the reported time, then takes the best of three runs of both sides for
// the counters, where a ratio below 1 means that ours is faster.
constexpr int kBytes = 20 * 1024 * 1024;

using bench::MinMs;

ByteArray Document() {
    std::mt19937 random(3);
    ByteArray a;
    a.SetSize(kBytes);
    for (int i = 0; i < kBytes; ++i) a.GetData()[i] = (unsigned char)random();
    return a;
}

void BM_Base64Encode20MB(benchmark::State& state) {
    ByteArray doc = Document();
    for (auto _ : state) benchmark::DoNotOptimize(doc.ToBase64());
    // 20971520 / 3 * 4 gives 27962024; the 8 more hold the last group of 4, begun by the 2 bytes
    // left over, and the closing NUL.
    std::vector<unsigned char> out(kBytes / 3 * 4 + 8);
    double ours = MinMs(3, [&] { benchmark::DoNotOptimize(doc.ToBase64()); });
    double ref = MinMs(3, [&] { EVP_EncodeBlock(out.data(), doc.GetData(), kBytes); });
    state.counters["ms"] = ours;
    state.counters["vs_openssl"] = ours / ref;
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BM_Base64Encode20MB)->Unit(benchmark::kMillisecond);

void BM_Base64Decode20MB(benchmark::State& state) {
    CString text = Document().ToBase64();
    ByteArray back;
    for (auto _ : state) back.FromBase64(text);
    // EVP_DecodeBlock writes 3 bytes for each 4 characters, padding included, so it can pass
    // kBytes by one.
    std::vector<unsigned char> out(kBytes + 8);
    double ours = MinMs(3, [&] { back.FromBase64(text); });
    double ref = MinMs(3, [&] {
        EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.GetString()),
                        text.GetLength());
    });
    state.counters["ms"] = ours;
    state.counters["vs_openssl"] = ours / ref;
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BM_Base64Decode20MB)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
