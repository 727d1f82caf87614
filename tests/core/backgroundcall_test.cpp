// CBackgroundCall: start, refusal while busy, cancel with a bounded wait, and an owner that
// never goes away under a running job.
#include "core/backgroundcall.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

long MsSince(Clock::time_point start) {
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A job that polls cancel every 10 ms and returns 7 when asked to stop.
int PollingJob(void*, const std::atomic<bool>* cancel) {
    while (!*cancel) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return 7;
}

// A job that ignores cancel and runs until its gate opens, then marks that it finished.
struct Gate {
    std::atomic<bool> open{false};
    std::atomic<bool> finished{false};
};
int GatedJob(void* argument, const std::atomic<bool>*) {
    auto* gate = static_cast<Gate*>(argument);
    while (!gate->open) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    gate->finished = true;
    return 42;
}

TEST(BackgroundCall, RunsTheJobAndKeepsItsResult) {
    Gate gate;
    gate.open = true;
    CBackgroundCall call;
    ASSERT_TRUE(call.Start(GatedJob, &gate));
    while (call.busy) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(42, call.result);
    EXPECT_TRUE(gate.finished);
    EXPECT_FALSE(call.cancel);
    // The helper can run the next job.
    ASSERT_TRUE(call.Start(PollingJob, nullptr));
    call.CancelAndWait();
    EXPECT_EQ(7, call.result);
}

TEST(BackgroundCall, StartWhileBusyChangesNothing) {
    Gate gate;
    CBackgroundCall call;
    ASSERT_TRUE(call.Start(GatedJob, &gate));
    int dummy = 0;
    EXPECT_FALSE(call.Start(PollingJob, &dummy));
    EXPECT_EQ(&GatedJob, call.function);
    EXPECT_EQ(&gate, call.argument);
    gate.open = true;
}

TEST(BackgroundCall, CancelAndWaitOnIdleReturnsAtOnce) {
    CBackgroundCall call;
    auto start = Clock::now();
    call.CancelAndWait();
    EXPECT_LT(MsSince(start), 1000); // far below the 5 s bound, also on a loaded machine
    EXPECT_FALSE(call.cancel);
}

TEST(BackgroundCall, PollingJobEndsWithinTheFirstSteps) {
    CBackgroundCall call;
    ASSERT_TRUE(call.Start(PollingJob, nullptr));
    auto start = Clock::now();
    call.CancelAndWait();
    EXPECT_LT(MsSince(start), 2000); // far below the 5 s bound
    EXPECT_FALSE(call.busy);
    EXPECT_FALSE(call.cancel);
    EXPECT_EQ(7, call.result);
}

TEST(BackgroundCall, JobThatIgnoresCancelOutlivesTheBoundedWait) {
    Gate gate;
    CBackgroundCall call;
    ASSERT_TRUE(call.Start(GatedJob, &gate));
    auto start = Clock::now();
    call.CancelAndWait(300);
    EXPECT_GE(MsSince(start), 300);
    EXPECT_TRUE(call.busy);
    EXPECT_TRUE(call.cancel);
    EXPECT_FALSE(call.Start(PollingJob, nullptr));
    gate.open = true;
    while (call.busy) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(42, call.result);
}

TEST(BackgroundCall, DestroyingTheOwnerWaitsForTheJob) {
    Gate gate;
    std::thread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        gate.open = true;
    });
    {
        CBackgroundCall call;
        ASSERT_TRUE(call.Start(GatedJob, &gate));
        call.CancelAndWait(50); // gives up; the job still runs
    }                           // the destructor waits for the job, so gate is still alive for it
    EXPECT_TRUE(gate.finished);
    opener.join();
}

} // namespace
