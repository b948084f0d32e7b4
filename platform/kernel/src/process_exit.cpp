#include "process_exit.h"

#include <atomic>
#include <cstdint>
#include <unistd.h>

#include "futex.h"
#include "kernel_exit.h"

namespace kernel {

namespace {

// Workers now outside every platform call, and whether exit has begun. Each side writes its own
// word and then reads the other's, both sequentially consistent: either a worker sees the exit,
// or the exiting thread sees that worker running and waits for it to enter a call.
std::atomic<std::uint32_t> g_workersInProgram{0};
std::atomic<bool> g_exiting{false};

thread_local bool t_worker = false;   // started by the kernel
thread_local int t_callDepth = 0;     // platform calls the thread is in

[[noreturn]] void Park() {
    for (;;) ::pause();
}

void IntoPlatform() {
    g_workersInProgram.fetch_sub(1);
    if (g_exiting.load()) {
        FutexWakeAll(g_workersInProgram);
        Park();
    }
}

void BackToProgram() {
    g_workersInProgram.fetch_add(1);
    if (g_exiting.load()) IntoPlatform();
}

}  // namespace

PlatformCall::PlatformCall() {
    if (t_worker && t_callDepth++ == 0) IntoPlatform();
}

PlatformCall::~PlatformCall() {
    if (t_worker && --t_callDepth == 0) BackToProgram();
}

void EnterProcedure() {
    t_worker = true;
    t_callDepth = 0;
    BackToProgram();
}

void LeaveProcedure() {
    t_callDepth = 1;  // the rest of the thread's life is the kernel's
    IntoPlatform();
}

void BeginProcessExit() {
    g_exiting.store(true);
    for (std::uint32_t n; (n = g_workersInProgram.load()) != 0;) FutexWait(g_workersInProgram, n, nullptr);
}

}  // namespace kernel
