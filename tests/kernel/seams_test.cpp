// The seams tests use to steer the kernel: time scale, sleep hook, start gate, failed start.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "actor.h"
#include "kernel_testing.h"
#include "winbase.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Sets the flag passed as its argument, so a test can tell whether the new thread took its first
// step.
DWORD WINAPI SetFlag(LPVOID p) {
    static_cast<std::atomic<bool>*>(p)->store(true);
    return 7;
}

// With a scale of 0.01, Sleep(2000) should last about 20 ms and a 3000 ms wait about 30 ms. The
// lower bounds of 19 and 29 ms show that the time is scaled and not skipped. The upper bounds show
// that the full length was not waited.
TEST(Seams, TimeScaleShortensSleepsAndTimeouts) {
    HANDLE h = CreateMutex(nullptr, FALSE, nullptr);
    test_support::Actor owner;
    // The owner takes the mutex, so this thread's timed wait below can only end by timing out.
    owner.Run([h] { return WaitForSingleObject(h, INFINITE); });
    kernel::testing::SetTimeScale(0.01);
    auto start = Clock::now();
    Sleep(2000);
    const auto slept = Clock::now() - start;
    start = Clock::now();
    const DWORD waited = WaitForSingleObject(h, 3000);
    const auto timedOut = Clock::now() - start;
    // The scale is restored as soon as both timings are taken, so the release and everything after
    // them run at the normal scale.
    kernel::testing::SetTimeScale(1.0);
    EXPECT_GE(slept, 19ms);
    EXPECT_LT(slept, 1000ms);
    EXPECT_EQ(waited, WAIT_TIMEOUT);
    EXPECT_GE(timedOut, 29ms);
    EXPECT_LT(timedOut, 1500ms);
    // The release goes through the owner, since only the thread holding a mutex may release it.
    owner.Run([h] { return ReleaseMutex(h); });
    CloseHandle(h);
}

TEST(Seams, SleepHookSeesEverySleepOnTheSleepingThread) {
    std::vector<DWORD> seen;
    const DWORD me = GetCurrentThreadId();
    DWORD hookThread = 0;
    // The hook records each duration and the thread it ran on. It is cleared before the third
    // Sleep, so only 1 and 0 should appear, in call order, and for this thread.
    kernel::testing::SetSleepHook([&](DWORD ms) {
        seen.push_back(ms);
        hookThread = GetCurrentThreadId();
    });
    Sleep(1);
    Sleep(0);
    kernel::testing::SetSleepHook(nullptr);
    Sleep(1);
    EXPECT_EQ(seen, (std::vector<DWORD>{1, 0}));
    EXPECT_EQ(hookThread, me);
}

TEST(Seams, StartGateHoldsNewThreadsBeforeTheirFirstStep) {
    std::atomic<bool> ran{false};
    kernel::testing::CloseStartGate();
    HANDLE h = CreateThread(nullptr, 0, &SetFlag, &ran, 0, nullptr);
    // Waiting until one thread is held proves the new thread has reached the gate. The 50 ms
    // timeout and the unset flag below then show it is held there, not merely not yet scheduled.
    ASSERT_TRUE(kernel::testing::WaitForHeldThreads(1, 10s));
    EXPECT_EQ(WaitForSingleObject(h, 50), WAIT_TIMEOUT);
    EXPECT_FALSE(ran);
    kernel::testing::OpenStartGate();
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(ran);
    CloseHandle(h);
}

TEST(Seams, InjectedStartFailureFailsOnlyTheNextStart) {
    std::atomic<bool> ran{false};
    kernel::testing::FailNextThreadStart();
    // Clearing the last error first shows that the failed CreateThread itself sets
    // ERROR_NOT_ENOUGH_MEMORY.
    SetLastError(0);
    EXPECT_EQ(CreateThread(nullptr, 0, &SetFlag, &ran, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    // The same call made again succeeds and runs SetFlag, so the injected failure is used up by
    // one start.
    HANDLE h = CreateThread(nullptr, 0, &SetFlag, &ran, 0, nullptr);
    ASSERT_NE(h, nullptr);
    WaitForSingleObject(h, INFINITE);
    EXPECT_TRUE(ran);
    CloseHandle(h);
}

}  // namespace
