// Threads the kernel starts: procedure and argument, suspension, exit code, priority, stack.
#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "kernel_testing.h"
#include "wait_until.h"
#include "winbase.h"

namespace {

// Observe fills this in on the new thread; the test reads it only after waiting for that thread to
// end. ran is atomic because some tests read it while the thread may not yet have run.
struct Seen {
    std::atomic<bool> ran{false};
    LPVOID argument = nullptr;
    int priority = -1;
    int policy = -1;
    int nice = 0;
    std::size_t stackSize = 0;
};

DWORD WINAPI Observe(LPVOID p) {
    auto* seen = static_cast<Seen*>(p);
    seen->argument = p;
    seen->priority = GetThreadPriority(GetCurrentThread());
    seen->policy = sched_getscheduler(0);
    // Given a thread id, getpriority reads that one thread's nice value on Linux, not the whole
    // process's.
    seen->nice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    pthread_attr_t attr;
    // pthread_getattr_np reports the stack size of the running thread, which the stack test
    // compares with the request.
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &seen->stackSize);
    pthread_attr_destroy(&attr);
    seen->ran = true;
    // The first test expects 42 back from GetExitCodeThread.
    return 42;
}

TEST(Threads, RunTheProcedureWithItsArgumentAndEndWithItsResult) {
    Seen seen;
    DWORD id = 0;
    HANDLE h = CreateThread(nullptr, 0, &Observe, &seen, 0, &id);
    ASSERT_NE(h, nullptr);
    // The id written through the last argument must be nonzero and different from the creating
    // thread's id.
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    ASSERT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(seen.argument, &seen);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(h, &code));
    EXPECT_EQ(code, 42u);
    // An ended thread stays signalled for every later wait.
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(h));
}

TEST(Threads, SuspendedThreadTakesNoStepUntilResumed) {
    Seen seen;
    HANDLE h = CreateThread(nullptr, 0, &Observe, &seen, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(WaitForSingleObject(h, 50), WAIT_TIMEOUT);
    EXPECT_FALSE(seen.ran);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(h, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    // ResumeThread returns the suspend count from before the call: 1 for the CREATE_SUSPENDED
    // thread, then 0 once it is already running.
    EXPECT_EQ(ResumeThread(h), 1u);
    EXPECT_EQ(ResumeThread(h), 0u);
    ASSERT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(seen.ran);
    CloseHandle(h);
}

TEST(Threads, PriorityIsInPlaceBeforeTheFirstStep) {
    const int baseNice = getpriority(PRIO_PROCESS, 0);
    struct Expect {
        int priority;
        int policy;
        int niceOffset;  // only for SCHED_OTHER, and only lowering, which needs no privilege
    };
    // Each priority maps to a policy and a nice offset: BELOW_NORMAL adds 5, LOWEST adds 10, and
    // IDLE switches to SCHED_IDLE.
    const Expect kCases[] = {{THREAD_PRIORITY_NORMAL, SCHED_OTHER, 0},
                             {THREAD_PRIORITY_BELOW_NORMAL, SCHED_OTHER, 5},
                             {THREAD_PRIORITY_LOWEST, SCHED_OTHER, 10},
                             {THREAD_PRIORITY_IDLE, SCHED_IDLE, 0}};
    for (const Expect& c : kCases) {
        SCOPED_TRACE(c.priority);
        Seen seen;
        HANDLE h = CreateThread(nullptr, 0, &Observe, &seen, CREATE_SUSPENDED, nullptr);
        // The priority is set while the thread is still suspended, so Observe sees it on its very
        // first step.
        ASSERT_TRUE(SetThreadPriority(h, c.priority));
        EXPECT_EQ(GetThreadPriority(h), c.priority);
        ResumeThread(h);
        WaitForSingleObject(h, INFINITE);
        EXPECT_EQ(seen.priority, c.priority);
        EXPECT_EQ(seen.policy, c.policy);
        if (c.policy == SCHED_OTHER) {
            // Nice is capped at 19. With a base of 12, for example, LOWEST gives min(19, 22) = 19.
            EXPECT_EQ(seen.nice, std::min(19, baseNice + c.niceOffset));
        }
        CloseHandle(h);
    }
}

TEST(Threads, PrioritiesOutsideZeroToSevenAreRefused) {
    // -1 and 8 lie just outside the accepted range, and the error return value is refused as well;
    // each refusal sets ERROR_INVALID_PARAMETER.
    for (int bad : {-1, 8, THREAD_PRIORITY_ERROR_RETURN}) {
        EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), bad));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // The refused calls leave the current thread at normal priority.
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
}

TEST(Threads, DefaultStackIsSmallAndARequestedOneIsHonoured) {
    struct {
        DWORD requested;
        std::size_t atLeast;
        std::size_t atMost;
    } const kCases[] = {{0, 256 * 1024, 256 * 1024}, {1024 * 1024, 1024 * 1024, 1024 * 1024 + 4096}};
    for (const auto& c : kCases) {
        Seen seen;
        HANDLE h = CreateThread(nullptr, c.requested, &Observe, &seen, 0, nullptr);
        WaitForSingleObject(h, INFINITE);
        EXPECT_GE(seen.stackSize, c.atLeast) << c.requested;
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
        // The sanitizers' runtimes enlarge small stacks of their own accord.
        EXPECT_LE(seen.stackSize, c.atMost) << c.requested;
#endif
        CloseHandle(h);
    }
}

TEST(Threads, ClosingTheHandleOfARunningThreadLetsItFinish) {
    // These are static so the capture-free lambda, which must convert to a thread procedure
    // pointer, can reach them.
    static std::atomic<bool> go{false};
    static std::atomic<bool> finished{false};
    HANDLE h = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            while (!go) Sleep(1);
            finished = true;
            return 0;
        },
        nullptr, 0, nullptr);
    // The handle is closed while the thread is still spinning on go; setting go afterwards lets it
    // finish.
    ASSERT_TRUE(CloseHandle(h));
    go = true;
    EXPECT_TRUE(test_support::WaitUntil([] { return finished.load(); }));
}

TEST(Threads, EachThreadHasItsOwnStableId) {
    const DWORD mine = GetCurrentThreadId();
    EXPECT_EQ(GetCurrentThreadId(), mine);
    DWORD other = 0;
    // A thread started with std::thread rather than CreateThread also gets a nonzero id of its
    // own.
    std::thread([&] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, mine);
}

}  // namespace
