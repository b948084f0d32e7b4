// Seams for tests. Only targets that link quellor_kernel_testing see this header; nothing in the
// program, its environment or its command line reaches them.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "windef.h"

namespace kernel::testing {

// Platform milliseconds last `factor` real milliseconds, for sleeps and wait time-outs.
void SetTimeScale(double factor);

// Called on the sleeping thread with the requested milliseconds before every Sleep; an empty
// function removes it.
void SetSleepHook(std::function<void(DWORD)> hook);

// While the gate is closed, every thread the kernel starts stops before its first step.
void CloseStartGate();
void OpenStartGate();  // lets every held thread go and keeps the gate open
// True once at least `count` threads are held; false after `timeout`.
bool WaitForHeldThreads(std::size_t count, std::chrono::milliseconds timeout);

// The next thread start, or the next mutex creation, fails as if the system had no memory.
void FailNextThreadStart();
void FailNextMutexCreate();

// How many threads wait for the object now; 0 for an invalid handle.
std::size_t WaiterCount(HANDLE h);
// The id of the thread that owns the mutex, or 0 when it is free or not a mutex.
DWORD MutexOwnerId(HANDLE h);

// Whether the file that shares `name` with the user's other processes exists now.
bool NameHasFile(const std::u16string& name);

}  // namespace kernel::testing
