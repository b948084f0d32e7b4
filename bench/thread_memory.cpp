// What a waiting thread of ours costs in resident memory. The program's workers spend nearly
// all their lives blocked on a kernel mutex, so that is what is measured: 1000 threads on the
// default stack, each blocked on one mutex the main thread owns.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kernel_testing.h"
#include "winbase.h"

namespace {

constexpr std::size_t kThreads = 1000;
constexpr double kGoalKiBPerThread = 32.0;

HANDLE g_mutex = nullptr;

// VmRSS from /proc/self/status, in KiB; -1 when it cannot be read.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

DWORD WINAPI WaitingThread(LPVOID) {
    const DWORD rc = WaitForSingleObject(g_mutex, INFINITE);
    // Passed straight on, so the next waiter in line gets it and none ends as its owner.
    ReleaseMutex(g_mutex);
    return rc == WAIT_OBJECT_0 ? 0 : 1;
}

}  // namespace

int main() {
    g_mutex = CreateMutex(nullptr, TRUE, nullptr);
    if (!g_mutex) {
        std::fprintf(stderr, "thread_memory: CreateMutex failed (%u)\n", GetLastError());
        return 2;
    }
    std::vector<HANDLE> threads;
    threads.reserve(kThreads);  // before the first reading, so the vector is not counted

    const long before = ResidentKiB();
    for (std::size_t i = 0; i < kThreads; ++i) {
        HANDLE h = CreateThread(nullptr, 0, WaitingThread, nullptr, 0, nullptr);
        if (!h) {
            std::fprintf(stderr, "thread_memory: CreateThread %zu failed (%u)\n", i,
                         GetLastError());
            ReleaseMutex(g_mutex);
            for (HANDLE t : threads) {
                WaitForSingleObject(t, INFINITE);
                CloseHandle(t);
            }
            return 2;
        }
        threads.push_back(h);
    }
    // Queued is not yet asleep: the last few still have a step to their futex wait.
    while (kernel::testing::WaiterCount(g_mutex) < kThreads) Sleep(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long waiting = ResidentKiB();

    ReleaseMutex(g_mutex);
    int failures = 0;
    for (HANDLE t : threads) {
        WaitForSingleObject(t, INFINITE);
        DWORD code = 0;
        GetExitCodeThread(t, &code);
        if (code != 0) ++failures;
        CloseHandle(t);
    }
    CloseHandle(g_mutex);
    if (before < 0 || waiting < 0 || failures != 0) {
        std::fprintf(stderr, "thread_memory: no VmRSS, or %d threads did not get the mutex\n",
                     failures);
        return 2;
    }

    const double perThread = static_cast<double>(waiting - before) / kThreads;
    std::printf("VmRSS before:                %8ld KiB\n", before);
    std::printf("VmRSS with %zu waiting:    %8ld KiB\n", kThreads, waiting);
    std::printf("per waiting thread:          %8.1f KiB (goal at most %.0f KiB): %s\n", perThread,
                kGoalKiBPerThread, perThread <= kGoalKiBPerThread ? "met" : "MISSED");
    return 0;
}
