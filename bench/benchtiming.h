// Timing shared by the benchmarks: the fastest of several runs, so a busy machine's
// interruptions count as little as possible.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

namespace bench {

// The fastest of `reps` runs of f, in milliseconds.
inline double MinMs(int reps, const std::function<void()>& f) {
    double best = 1e300;
    for (int i = 0; i < reps; ++i) {
        auto start = std::chrono::steady_clock::now();
        f();
        best = std::min(
            best,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The same with `setup` run before each run, outside the clock.
inline double MinMs(int reps, const std::function<void()>& setup, const std::function<void()>& f) {
    double best = 1e300;
    for (int i = 0; i < reps; ++i) {
        setup();
        best = std::min(best, MinMs(1, f));
    }
    return best;
}

} // namespace bench
