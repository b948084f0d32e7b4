/*
 * Turns platform milliseconds into real time and sleeps on CLOCK_MONOTONIC. One atomic
 * nanoseconds-per-millisecond factor feeds both PlatformDuration and DeadlineAfter, so timers,
 * sleeps and wait time-outs stretch or shrink together when a test calls SetTimeScale. SleepFor
 * first runs the optional test hook, then yields for 0, blocks forever for INFINITE, or sleeps
 * until an absolute deadline.
 */
#include "clock.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <mutex>
#include <sched.h>
#include <unistd.h>

#include "kernel_clock.h"
#include "kernel_testing.h"
#include "winbase.h"

namespace kernel {

namespace {

constexpr std::uint64_t kNsPerMs = 1'000'000;
constexpr std::uint64_t kNsPerS = 1'000'000'000;

// Nanoseconds per platform millisecond: 1,000,000 in real time; only tests change it.
std::atomic<std::uint64_t> g_nsPerMs{kNsPerMs};

std::mutex g_sleepHookLock;
std::function<void(DWORD)> g_sleepHook;
std::atomic<bool> g_haveSleepHook{false};

timespec Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

void RunSleepHook(DWORD ms) {
    // Without a hook this returns without taking the lock. A hook is copied under the lock and
    // called outside it, so a hook that itself sleeps or replaces the hook does not deadlock.
    if (!g_haveSleepHook.load(std::memory_order_acquire)) return;
    std::function<void(DWORD)> hook;
    {
        std::lock_guard guard(g_sleepHookLock);
        hook = g_sleepHook;
    }
    if (hook) hook(ms);
}

}  // namespace

std::chrono::nanoseconds PlatformDuration(DWORD ms) {
    return std::chrono::nanoseconds(static_cast<std::int64_t>(ms) *
                                    static_cast<std::int64_t>(g_nsPerMs.load(std::memory_order_relaxed)));
}

timespec DeadlineAfter(DWORD ms) {
    // Example: 1500 ms at the real scale is a span of 1,500,000,000 ns; with tv_nsec at
    // 800,000,000, ns becomes 1,300,000,000, so tv_sec grows by 1 + 1 and tv_nsec ends at
    // 300,000,000.
    const std::uint64_t span = static_cast<std::uint64_t>(ms) * g_nsPerMs.load(std::memory_order_relaxed);
    timespec deadline = Now();
    const std::uint64_t ns = static_cast<std::uint64_t>(deadline.tv_nsec) + span % kNsPerS;
    deadline.tv_sec += static_cast<time_t>(span / kNsPerS + ns / kNsPerS);
    deadline.tv_nsec = static_cast<long>(ns % kNsPerS);
    return deadline;
}

void SleepFor(DWORD ms) {
    RunSleepHook(ms);
    if (ms == INFINITE) {
        for (;;) pause();
    }
    if (ms == 0) {
        sched_yield();
        return;
    }
    const timespec deadline = DeadlineAfter(ms);
    // clock_nanosleep returns the error number itself rather than setting errno. An absolute
    // deadline lets a sleep cut short by a signal resume without lengthening the total.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

namespace testing {

void SetTimeScale(double factor) {
    // A factor of 0.5 makes a platform millisecond last 500,000 ns.
    g_nsPerMs.store(static_cast<std::uint64_t>(factor * kNsPerMs), std::memory_order_relaxed);
}

void SetSleepHook(std::function<void(DWORD)> hook) {
    std::lock_guard guard(g_sleepHookLock);
    g_haveSleepHook.store(static_cast<bool>(hook), std::memory_order_release);
    g_sleepHook = std::move(hook);
}

}  // namespace testing

}  // namespace kernel
