// The process's exit: once it begins, workers park at their next platform call or on return
// from the one they are in, and it goes on only once no worker runs program code.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "kernel_exit.h"
#include "winbase.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int> g_sleeperSteps{0};
std::atomic<int> g_waiterSteps{0};
std::atomic<bool> g_busyInCall{false};
std::atomic<Clock::rep> g_busyCallAt{0};
HANDLE g_mutex = nullptr;

DWORD WINAPI Sleeper(LPVOID) {
    for (;;) {
        Sleep(1);
        g_sleeperSteps.fetch_add(1);
    }
}

DWORD WINAPI Waiter(LPVOID) {
    for (;;) {
        WaitForSingleObject(g_mutex, INFINITE);
        g_waiterSteps.fetch_add(1);
        ReleaseMutex(g_mutex);
    }
}

// Runs program code for 300 ms without a platform call, then makes one.
DWORD WINAPI Busy(LPVOID) {
    const auto until = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < until) {
    }
    g_busyCallAt.store(Clock::now().time_since_epoch().count());
    g_busyInCall.store(true);
    Sleep(0);
    g_busyInCall.store(false);  // never reached once exit has begun
    return 0;
}

// The course, in a child process, since exit cannot be undone: its exit status says which
// check failed (0: none).
int ExitCourse() {
    g_mutex = CreateMutexW(nullptr, TRUE, nullptr);
    for (LPTHREAD_START_ROUTINE proc : {&Sleeper, &Waiter}) CreateThread(nullptr, 0, proc, nullptr, 0, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (g_sleeperSteps.load() == 0) return 1;
    CreateThread(nullptr, 0, &Busy, nullptr, 0, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    kernel::BeginProcessExit();
    // The busy worker was in program code: exit waited for it to enter its call.
    const auto returned = Clock::now().time_since_epoch().count();
    if (!g_busyInCall.load() || g_busyCallAt.load() > returned) return 2;

    const int sleeperSteps = g_sleeperSteps.load();
    // The waiter is handed the mutex: it returns from its wait, and parks there.
    ReleaseMutex(g_mutex);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (g_sleeperSteps.load() != sleeperSteps) return 3;
    if (g_waiterSteps.load() != 0) return 4;
    if (!g_busyInCall.load()) return 5;
    // The exiting thread itself goes on calling the platform.
    if (GetCurrentThreadId() == 0) return 6;
    return 0;
}

TEST(ProcessExit, WorkersParkAndExitWaitsForThoseInProgramCode) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(ExitCourse());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the check that failed, in ExitCourse's order";
}

}  // namespace
