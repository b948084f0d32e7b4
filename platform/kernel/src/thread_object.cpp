/*
 * Starts kernel threads as detached pthreads that sit in a futex wait until Resume. Each then
 * applies its priority, passes the test start gate and runs its procedure between EnterProcedure
 * and LeaveProcedure. Afterwards it abandons any mutexes it still owns, and End signals the
 * object, waking every waiter with WAIT_OBJECT_0.
 */
#include "thread_object.h"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <pthread.h>
#include <unistd.h>

#include "futex.h"
#include "kernel_testing.h"
#include "process_exit.h"
#include "thread_record.h"

namespace kernel {

namespace {

// The exchange in Start clears this flag, so each FailNextThreadStart makes exactly one start
// fail.
std::atomic<bool> g_failNextStart{false};

// The start gate: threads that pass it while it is closed wait until it opens.
struct StartGate {
    std::mutex lock;
    std::condition_variable changed;
    bool closed = false;
    std::size_t held = 0;

    void Pass() {
        std::unique_lock guard(lock);
        if (!closed) return;
        ++held;
        // Notifying on each arrival lets WaitForHeldThreads count again, and the wait's predicate
        // guards against spurious wakeups.
        changed.notify_all();
        changed.wait(guard, [this] { return !closed; });
        --held;
    }
};

StartGate& Gate() {
    static StartGate* const gate = new StartGate;
    return *gate;
}

std::size_t StackSizeFor(DWORD requested) {
    if (requested == 0) return ThreadObject::kDefaultStackSize;
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t size = std::max<std::size_t>(requested, PTHREAD_STACK_MIN);
    // Raises the size to PTHREAD_STACK_MIN, then rounds it up to whole pages: with 4096-byte
    // pages, 70000 becomes 73728.
    return (size + page - 1) / page * page;
}

}  // namespace

ThreadObject::ThreadObject(LPTHREAD_START_ROUTINE procedure, LPVOID argument)
    : WaitableObject(Kind::Thread),
      procedure_(procedure), argument_(argument), record_(std::make_shared<ThreadRecord>()) {}

std::shared_ptr<ThreadObject> ThreadObject::Start(LPTHREAD_START_ROUTINE procedure,
                                                  LPVOID argument, DWORD stackSize) {
    if (g_failNextStart.exchange(false)) return nullptr;
    auto thread = std::make_shared<ThreadObject>(procedure, argument);
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return nullptr;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, StackSizeFor(stackSize));
    // The new thread holds its own reference until its procedure has returned.
    auto* ref = new std::shared_ptr<ThreadObject>(thread);
    pthread_t id;
    const int rc = pthread_create(&id, &attr, &ThreadObject::Run, ref);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        // Run will never get the heap reference, so it is freed here.
        delete ref;
        return nullptr;
    }
    return thread;
}

void* ThreadObject::Run(void* arg) {
    std::shared_ptr<ThreadObject> self = std::move(*static_cast<std::shared_ptr<ThreadObject>*>(arg));
    delete static_cast<std::shared_ptr<ThreadObject>*>(arg);
    AdoptThreadRecord(self->record_);
    while (self->resumed_.load(std::memory_order_acquire) == 0) FutexWait(self->resumed_, 0, nullptr);
    // This comes only after Resume, so a priority set while the thread was suspended takes effect
    // before its procedure's first step.
    self->record_->StartRunning(true);
    Gate().Pass();
    EnterProcedure();
    const DWORD exitCode = self->procedure_(self->argument_);
    LeaveProcedure();
    // Mutexes the procedure left owned are abandoned before End signals the thread.
    self->record_->AbandonAll();
    self->End(exitCode);
    return nullptr;
}

DWORD ThreadObject::Resume() {
    // Only the first call wakes the thread; every later call returns 0.
    if (resumed_.exchange(1, std::memory_order_release) != 0) return 0;
    FutexWakeOne(resumed_);
    return 1;
}

void ThreadObject::End(DWORD exitCode) {
    std::lock_guard guard(lock_);
    ended_ = true;
    exitCode_ = exitCode;
    while (!waiters_.empty()) FutexWakeOne(GrantFront(WAIT_OBJECT_0));
}

std::optional<DWORD> ThreadObject::TryAcquire(ThreadRecord&) {
    // Nothing resets ended_, so every wait on an ended thread succeeds at once.
    if (ended_) return WAIT_OBJECT_0;
    return std::nullopt;
}

std::optional<DWORD> ThreadObject::ExitCode() {
    std::lock_guard guard(lock_);
    if (!ended_) return std::nullopt;
    return exitCode_;
}

namespace testing {

void CloseStartGate() {
    std::lock_guard guard(Gate().lock);
    Gate().closed = true;
}

void OpenStartGate() {
    std::lock_guard guard(Gate().lock);
    Gate().closed = false;
    Gate().changed.notify_all();
}

bool WaitForHeldThreads(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock guard(Gate().lock);
    return Gate().changed.wait_for(guard, timeout, [count] { return Gate().held >= count; });
}

void FailNextThreadStart() { g_failNextStart.store(true); }

}  // namespace testing

}  // namespace kernel
