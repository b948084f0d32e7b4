/*
 * Wraps the Linux futex system call for process-private waits on a 32-bit atomic word: a bitset
 * wait that takes an absolute CLOCK_MONOTONIC deadline, and wakes of one or of all waiters.
 */
#include "futex.h"

#include <cerrno>
#include <climits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kernel {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));

namespace {
long Futex(std::atomic<std::uint32_t>& word, int op, std::uint32_t value, const timespec* timeout,
           std::uint32_t bitset) {
    return syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), op | FUTEX_PRIVATE_FLAG,
                   value, timeout, nullptr, bitset);
}
}  // namespace

bool FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, const timespec* deadline) {
    long rc = Futex(word, FUTEX_WAIT_BITSET, expected, deadline, FUTEX_BITSET_MATCH_ANY);
    // Only a time-out gives false. EAGAIN (the word had already changed), EINTR and spurious wakes
    // give true, so callers must recheck the word in a loop.
    return !(rc == -1 && errno == ETIMEDOUT);
}

void FutexWakeOne(std::atomic<std::uint32_t>& word) { Futex(word, FUTEX_WAKE, 1, nullptr, 0); }

void FutexWakeAll(std::atomic<std::uint32_t>& word) { Futex(word, FUTEX_WAKE, INT_MAX, nullptr, 0); }

}  // namespace kernel
