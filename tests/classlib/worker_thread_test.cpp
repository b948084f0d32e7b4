// The worker-thread start and what its callers rely on.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <atomic>
#include <chrono>
#include <future>
#include <sched.h>

#include "kernel_testing.h"
#include "wait_until.h"

namespace {

using namespace std::chrono_literals;

// Shared by the test thread and the procedure's thread, hence atomic fields.
struct Probe {
    std::atomic<bool> started{false};
    std::atomic<bool> mayReturn{false};
    std::atomic<int> priority{-1};
    std::atomic<int> policy{-1};
    std::atomic<bool> finished{false};  // the procedure's last touch of the probe
};

// Priority and scheduling policy are read at the procedure's first step. The procedure then holds
// until mayReturn is set, and returns 5.
UINT ProbeProc(LPVOID p) {
    auto* probe = static_cast<Probe*>(p);
    probe->priority = GetThreadPriority(GetCurrentThread());
    probe->policy = sched_getscheduler(0);
    probe->started = true;
    while (!probe->mayReturn) Sleep(1);
    probe->finished = true;
    return 5;
}

// Each requested priority is already in force when the procedure starts. Idle maps to SCHED_IDLE,
// and the others to SCHED_OTHER.
TEST(AfxBeginThread, PriorityIsSetBeforeTheProcedureStarts) {
    for (int priority : {THREAD_PRIORITY_NORMAL, THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_IDLE}) {
        Probe probe;
        probe.mayReturn = true;
        ASSERT_NE(AfxBeginThread(ProbeProc, &probe, priority, 0, 0, nullptr), nullptr);
        ASSERT_TRUE(test_support::WaitUntil([&] { return probe.finished.load(); }));
        EXPECT_EQ(probe.priority, priority);
        EXPECT_EQ(probe.policy, priority == THREAD_PRIORITY_IDLE ? SCHED_IDLE : SCHED_OTHER);
    }
}

TEST(AfxBeginThread, ReturnsWithoutWaitingForTheProcedure) {
    // The gate holds the new thread before its first step: a start that waited for the
    // procedure would never return.
    Probe probe;
    kernel::testing::CloseStartGate();
    auto started = std::async(std::launch::async, [&] {
        return AfxBeginThread(ProbeProc, &probe, THREAD_PRIORITY_NORMAL, 0, 0, nullptr);
    });
    const bool returned = started.wait_for(10s) == std::future_status::ready;
    // Opened before the assertion: if the start never returned, ASSERT would leave the test, and
    // the future's destructor would block on a start held at a closed gate.
    kernel::testing::OpenStartGate();
    ASSERT_TRUE(returned);
    EXPECT_NE(started.get(), nullptr);
    probe.mayReturn = true;
    EXPECT_TRUE(test_support::WaitUntil([&] { return probe.finished.load(); }));
}

// The handle stays valid while the procedure is held. Once the procedure returns, the object
// deletes itself, and a wait on the old handle fails with ERROR_INVALID_HANDLE.
TEST(AfxBeginThread, TheThreadObjectDeletesItselfAndItsHandleWhenTheProcedureReturns) {
    Probe probe;
    CWinThread* thread = AfxBeginThread(ProbeProc, &probe, THREAD_PRIORITY_NORMAL, 0, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(test_support::WaitUntil([&] { return probe.started.load(); }));
    // Read while the procedure is held, because afterwards the object may already be deleted.
    const HANDLE h = thread->m_hThread;  // the object is alive until the procedure returns
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);
    probe.mayReturn = true;
    // Deleting the object closes the handle; AddressSanitizer's leak check sees a missed delete.
    EXPECT_TRUE(test_support::WaitUntil([h] {
        return WaitForSingleObject(h, 0) == WAIT_FAILED && GetLastError() == ERROR_INVALID_HANDLE;
    }));
}

// After 30 ms the suspended thread has run nothing. ResumeThread lets it run, at the priority
// given to AfxBeginThread.
TEST(AfxBeginThread, SuspendedFlagLeavesTheThreadWaitingForResume) {
    Probe probe;
    probe.mayReturn = true;
    CWinThread* thread =
        AfxBeginThread(ProbeProc, &probe, THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    Sleep(30);
    EXPECT_FALSE(probe.started);
    thread->ResumeThread();
    ASSERT_TRUE(test_support::WaitUntil([&] { return probe.finished.load(); }));
    EXPECT_EQ(probe.priority, THREAD_PRIORITY_BELOW_NORMAL);
}

// The forced start failure gives nullptr, and 30 ms later the procedure has still not run.
TEST(AfxBeginThread, AFailedStartReturnsNullAndRunsNothing) {
    Probe probe;
    probe.mayReturn = true;
    kernel::testing::FailNextThreadStart();
    EXPECT_EQ(AfxBeginThread(ProbeProc, &probe, THREAD_PRIORITY_NORMAL, 0, 0, nullptr), nullptr);
    Sleep(30);
    EXPECT_FALSE(probe.started);
}

}  // namespace
