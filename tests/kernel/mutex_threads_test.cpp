// Hand-over, its order, abandonment and lifetime, with real threads.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "actor.h"
#include "kernel_testing.h"
#include "wait_until.h"
#include "winbase.h"

namespace {

using kernel::testing::MutexOwnerId;
using kernel::testing::WaiterCount;
using test_support::WaitUntil;

TEST(HandOver, ReleaseGivesTheMutexToTheWaiterBeforeTheReleaserCanRetakeIt) {
    HANDLE h = CreateMutex(nullptr, TRUE, nullptr);
    test_support::Actor worker;
    const DWORD workerId = worker.Run([] { return GetCurrentThreadId(); });
    // Post returns a future without waiting, leaving the worker blocked in its wait while this
    // thread carries on.
    auto waited = worker.Post([h] { return WaitForSingleObject(h, INFINITE); });
    // Releasing only once the worker is queued makes sure the release meets a waiter. Otherwise
    // the mutex would just become free and nothing about hand-over would be tested.
    ASSERT_TRUE(WaitUntil([h] { return WaiterCount(h) == 1; }));

    ASSERT_TRUE(ReleaseMutex(h));
    // Ownership passes inside ReleaseMutex itself, so the zero-timeout retry that follows finds it
    // already held and times out.
    EXPECT_EQ(MutexOwnerId(h), workerId);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);
    EXPECT_EQ(waited.get(), WAIT_OBJECT_0);

    // Waiting again while the worker holds it: the worker's release hands it back.
    auto mainWait = std::async(std::launch::async, [h] { return WaitForSingleObject(h, INFINITE); });
    ASSERT_TRUE(WaitUntil([h] { return WaiterCount(h) == 1; }));
    EXPECT_TRUE(worker.Run([h] { return ReleaseMutex(h); }));
    EXPECT_EQ(mainWait.get(), WAIT_OBJECT_0);
    CloseHandle(h);
}

TEST(HandOver, WaitersAreServedInTheOrderTheyBeganToWait) {
    constexpr int kWaiters = 5;
    HANDLE h = CreateMutex(nullptr, TRUE, nullptr);
    std::mutex orderLock;
    std::vector<int> order;
    std::vector<std::thread> threads;
    for (int i = 0; i < kWaiters; ++i) {
        threads.emplace_back([&, i] {
            WaitForSingleObject(h, INFINITE);
            {
                std::lock_guard guard(orderLock);
                order.push_back(i);
            }
            ReleaseMutex(h);
        });
        // Each thread is started only after the one before it is counted as waiting, so thread i
        // is the (i+1)th waiter and the start order is 0 to 4.
        ASSERT_TRUE(WaitUntil([&] { return WaiterCount(h) == static_cast<std::size_t>(i + 1); }));
    }
    // Main's release hands the mutex to thread 0, and each thread's release hands it on to the
    // next in the queue.
    ReleaseMutex(h);
    for (auto& t : threads) t.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    CloseHandle(h);
}

TEST(HandOver, CarriesHappensBeforeForDataTheMutexGuards) {
    // A plain int handed back and forth; ThreadSanitizer reports a race if an edge is missing.
    // Each side releases only once the other waits, so the turns strictly alternate.
    constexpr int kRounds = 2000;
    HANDLE h = CreateMutex(nullptr, TRUE, nullptr);
    int shared = 0;
    std::thread partner([&] {
        for (int i = 0; i < kRounds; ++i) {
            WaitForSingleObject(h, INFINITE);
            ++shared;
            WaitUntil([h] { return WaiterCount(h) == 1; });
            ReleaseMutex(h);
        }
    });
    // Main starts as owner from the create and releases only after the partner is queued. The
    // partner does the same, so the 2000 rounds on each side add up to 4000.
    for (int i = 0; i < kRounds; ++i) {
        ASSERT_TRUE(WaitUntil([h] { return WaiterCount(h) == 1; }));
        ++shared;
        ReleaseMutex(h);
        WaitForSingleObject(h, INFINITE);
    }
    partner.join();
    EXPECT_EQ(shared, 2 * kRounds);
    CloseHandle(h);
}

TEST(HandOver, TimedWaitsRacingReleasesNeverLoseOrDoubleTheMutex) {
    HANDLE h = CreateMutex(nullptr, FALSE, nullptr);
    std::atomic<int> holders{0};
    std::atomic<bool> overlap{false};
    auto contend = [&] {
        for (int i = 0; i < 300; ++i) {
            // A 1 ms timeout makes many waits expire right around another thread's release, which
            // is the race under test.
            const DWORD r = WaitForSingleObject(h, 1);
            if (r == WAIT_TIMEOUT) continue;
            // ASSERT_EQ inside the lambda returns only from the lambda, ending this thread's loop
            // early rather than the test.
            ASSERT_EQ(r, WAIT_OBJECT_0);
            // A nonzero count before this thread's increment means another thread also believed it
            // held the mutex.
            if (holders.fetch_add(1) != 0) overlap = true;
            holders.fetch_sub(1);
            ReleaseMutex(h);
        }
    };
    std::thread a(contend), b(contend), c(contend);
    a.join();
    b.join();
    c.join();
    EXPECT_FALSE(overlap);
    // After every thread is done the mutex is unowned and can be taken at once, so no acquisition
    // was lost or left behind.
    EXPECT_EQ(MutexOwnerId(h), 0u);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
    CloseHandle(h);
}

// A thread that ends owning the mutex, made either by the kernel or by the C++ library.
enum class Maker { Kernel, StdThread };

// Parameterized on how the ending thread was made, since abandonment must be detected for kernel
// threads and std::thread alike.
class Abandonment : public ::testing::TestWithParam<Maker> {
protected:
    // Acquires the mutex and returns without releasing it, so the thread ends while still owning
    // it.
    static DWORD WINAPI TakeAndEnd(LPVOID h) {
        return WaitForSingleObject(static_cast<HANDLE>(h), INFINITE);
    }
    void RunOwnerToEnd(HANDLE h) {
        if (GetParam() == Maker::Kernel) {
            HANDLE t = CreateThread(nullptr, 0, &TakeAndEnd, h, 0, nullptr);
            ASSERT_NE(t, nullptr);
            // Waiting on the thread handle ensures the owner has ended before the test looks for
            // abandonment.
            ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
            CloseHandle(t);
        } else {
            std::thread([h] { TakeAndEnd(h); }).join();
        }
    }
};

TEST_P(Abandonment, NextThreadToWaitGetsWaitAbandonedAndOwnsIt) {
    HANDLE h = CreateMutex(nullptr, FALSE, nullptr);
    RunOwnerToEnd(h);
    // WAIT_ABANDONED still grants ownership, as the owner check that follows confirms.
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_ABANDONED);
    EXPECT_EQ(MutexOwnerId(h), GetCurrentThreadId());
    ASSERT_TRUE(ReleaseMutex(h));
    // Abandonment is reported once.
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
    ReleaseMutex(h);
    CloseHandle(h);
}

TEST_P(Abandonment, AWaiterAlreadyBlockedGetsWaitAbandoned) {
    HANDLE h = CreateMutex(nullptr, FALSE, nullptr);
    // The owner spins while holding the mutex until end is set, keeping it alive as owner until
    // the waiter has queued.
    std::atomic<bool> owning{false};
    std::atomic<bool> end{false};
    auto owner = [&] {
        WaitForSingleObject(h, INFINITE);
        owning = true;
        while (!end) std::this_thread::yield();
    };
    std::thread ownerThread(owner);
    ASSERT_TRUE(WaitUntil([&] { return owning.load(); }));
    test_support::Actor waiter;
    auto waited = waiter.Post([h] { return WaitForSingleObject(h, INFINITE); });
    ASSERT_TRUE(WaitUntil([h] { return WaiterCount(h) == 1; }));
    // End is set only once the waiter is counted, so abandonment must reach a thread already
    // blocked rather than a new arrival.
    end = true;
    ownerThread.join();
    EXPECT_EQ(waited.get(), WAIT_ABANDONED);
    // The waiter's thread now owns the mutex, so the release must be made there.
    EXPECT_TRUE(waiter.Run([h] { return ReleaseMutex(h); }));
    CloseHandle(h);
}

INSTANTIATE_TEST_SUITE_P(Kernel, Abandonment, ::testing::Values(Maker::Kernel, Maker::StdThread),
                         [](const auto& info) {
                             return info.param == Maker::Kernel ? "KernelThread" : "StdThread";
                         });

TEST(Lifetime, ClosingTheLastHandleKeepsTheObjectForItsOwnerAndWaiter) {
    // Owner and waiter both outlive the only handle; the waiter still gets the mutex when the
    // owner ends. AddressSanitizer catches an object freed too early.
    HANDLE h = CreateMutex(nullptr, FALSE, nullptr);
    std::atomic<bool> owning{false};
    std::atomic<bool> end{false};
    std::thread owner([&] {
        WaitForSingleObject(h, INFINITE);
        owning = true;
        while (!end) std::this_thread::yield();
    });
    ASSERT_TRUE(WaitUntil([&] { return owning.load(); }));
    auto waited = std::async(std::launch::async, [h] { return WaitForSingleObject(h, INFINITE); });
    ASSERT_TRUE(WaitUntil([h] { return WaiterCount(h) == 1; }));
    // Closing the only handle while the mutex is owned and waited on. The object must live on
    // until the owner ends and the waiter is served, and h is not closed again.
    ASSERT_TRUE(CloseHandle(h));
    end = true;
    owner.join();
    EXPECT_EQ(waited.get(), WAIT_ABANDONED);
}

TEST(Timeouts, AFiniteWaitOnAHeldMutexTimesOutAfterAboutItsTime) {
    HANDLE h = CreateMutex(nullptr, FALSE, nullptr);
    test_support::Actor owner;
    // Run returns once the actor's thread has acquired the mutex, so the timed wait that follows
    // meets a held mutex.
    owner.Run([h] { return WaitForSingleObject(h, INFINITE); });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(h, 100), WAIT_TIMEOUT);
    const auto took = std::chrono::steady_clock::now() - start;
    // The lower bound accepts up to 5 ms less than the 100 ms asked, and the upper bound only
    // catches a wait that hung.
    EXPECT_GE(took, std::chrono::milliseconds(95));
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_EQ(WaiterCount(h), 0u);  // the timed-out waiter left the queue
    // The release is made on the owner's thread, the only one allowed to release.
    owner.Run([h] { return ReleaseMutex(h); });
    CloseHandle(h);
}

}  // namespace
