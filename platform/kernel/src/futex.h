// The two futex operations the kernel's waits are built on.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>

namespace kernel {

// Blocks while *word == expected, until woken, a signal, or the absolute CLOCK_MONOTONIC
// deadline (null: none). Returns false only when the deadline passed.
bool FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, const timespec* deadline);

void FutexWakeOne(std::atomic<std::uint32_t>& word);
void FutexWakeAll(std::atomic<std::uint32_t>& word);

}  // namespace kernel
