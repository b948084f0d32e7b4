// Hand-over round trips between two threads: our kernel mutex beside a bare futex ping-pong,
// which is the least any blocking hand-over can cost here, and beside std::binary_semaphore.
// Each iteration is one round trip, timed on the wall clock: the partner's half runs on
// another thread, so CPU time of the timing thread would miss it.
#include <atomic>
#include <cstdint>
#include <semaphore>
#include <thread>

#include <benchmark/benchmark.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "winbase.h"

namespace {

// --- Our kernel mutex ----------------------------------------------------------------------
//
// Ownership decides the shape. Only the owner may release, so each thread must block on a
// mutex its partner owns, and hand over by releasing one its partner waits for.
//
// One mutex, the program's own pattern (release, then wait for the same mutex), is a strict
// round trip only if the partner has already queued when the owner releases. The program can
// count on that because its worker sleeps while it owns the mutex. Here nothing holds the
// partner back: when it wakes and releases before the other thread has queued again, the mutex
// falls free and the partner takes it straight back. On an 8-way VM that happened in a tenth
// to nearly half of the rounds, and in almost all of them with both threads on one CPU, so it is
// kept only as a second figure with its out-of-turn count.
//
// Two mutexes, one per direction, do no better: once a thread is handed one it owns both, and
// from then on the pair can only pass one mutex back and forth, the one-mutex pattern again.
//
// Three mutexes in a ring are strict. Before step j a thread owns m[j] and m[j+1]. It releases
// m[j], which its partner is waiting for, then waits for m[j+2], which the partner owns and
// releases only after it has been handed m[j]. Each thread still does one ReleaseMutex and one
// WaitForSingleObject per round trip. A release hands over directly to a queued partner, as
// in the program; a partner not queued yet finds the mutex free, as a futex wait finds the word
// already changed.

enum Side { kMain = 1, kPartner = 2 };

// Touched only by a thread that has just been handed a mutex. The hand-over orders the
// accesses, as it orders the program's counter.
struct TurnCheck {
    int lastOwner = kMain;
    long outOfTurn = 0;

    void Took(Side side) {
        if (lastOwner == side) ++outOfTurn;
        lastOwner = side;
    }
};

struct KernelRing {
    HANDLE m[3] = {};
    std::atomic<bool> partnerOwnsM2{false};
    bool stop = false;  // set by main before a hand-over, read by the partner after it
    TurnCheck turns;
};

DWORD WINAPI RingPartner(LPVOID parameter) {
    auto& r = *static_cast<KernelRing*>(parameter);
    if (WaitForSingleObject(r.m[2], INFINITE) != WAIT_OBJECT_0) return 1;
    r.partnerOwnsM2.store(true, std::memory_order_release);
    if (WaitForSingleObject(r.m[0], INFINITE) != WAIT_OBJECT_0) return 1;
    // Now owns m[2] and m[0]: step 2 of the ring.
    for (int j = 2;; j = (j + 1) % 3) {
        if (r.stop) {
            // Released, not abandoned, so that the end leaves no WAIT_ABANDONED behind.
            ReleaseMutex(r.m[j]);
            ReleaseMutex(r.m[(j + 1) % 3]);
            return 0;
        }
        r.turns.Took(kPartner);
        ReleaseMutex(r.m[j]);
        if (WaitForSingleObject(r.m[(j + 2) % 3], INFINITE) != WAIT_OBJECT_0) return 1;
    }
}

void BM_KernelMutex(benchmark::State& state) {
    KernelRing r;
    r.m[0] = CreateMutex(nullptr, TRUE, nullptr);
    r.m[1] = CreateMutex(nullptr, TRUE, nullptr);
    r.m[2] = CreateMutex(nullptr, FALSE, nullptr);
    HANDLE partner = (r.m[0] && r.m[1] && r.m[2])
                         ? CreateThread(nullptr, 0, RingPartner, &r, 0, nullptr)
                         : nullptr;
    if (!partner) {
        state.SkipWithError("cannot create the mutexes or the partner thread");
        for (HANDLE m : r.m) {
            if (m) CloseHandle(m);
        }
        return;
    }
    // Once, before timing: the ring needs the partner to own m[2] before main's first release.
    while (!r.partnerOwnsM2.load(std::memory_order_acquire)) std::this_thread::yield();

    int j = 0;
    bool failed = false;
    for (auto _ : state) {
        ReleaseMutex(r.m[j]);
        if (WaitForSingleObject(r.m[(j + 2) % 3], INFINITE) != WAIT_OBJECT_0) {
            failed = true;
            break;
        }
        r.turns.Took(kMain);
        j = (j + 1) % 3;
    }

    // Main owns m[j] and m[j+1]; the partner waits for m[j].
    if (!failed) {
        r.stop = true;
        ReleaseMutex(r.m[j]);
    }
    WaitForSingleObject(partner, INFINITE);
    CloseHandle(partner);
    if (!failed) ReleaseMutex(r.m[(j + 1) % 3]);
    for (HANDLE m : r.m) CloseHandle(m);
    if (failed) {
        state.SkipWithError("WaitForSingleObject did not return WAIT_OBJECT_0");
        return;
    }
    // 0 by construction; anything else means the ring was not strict.
    state.counters["out_of_turn"] = static_cast<double>(r.turns.outOfTurn);
}

// The program's one-mutex pattern: a round trip is strict only while out_of_turn stays 0.
struct KernelOneMutex {
    HANDLE mutex = nullptr;
    long partnerTurns = 0;  // like everything below, touched only by the owner
    bool stop = false;
    TurnCheck turns;
};

DWORD WINAPI OneMutexPartner(LPVOID parameter) {
    auto& p = *static_cast<KernelOneMutex*>(parameter);
    for (;;) {
        if (WaitForSingleObject(p.mutex, INFINITE) != WAIT_OBJECT_0) return 1;
        if (p.stop) break;
        p.turns.Took(kPartner);
        ++p.partnerTurns;
        ReleaseMutex(p.mutex);
    }
    ReleaseMutex(p.mutex);  // released, not abandoned
    return 0;
}

void BM_KernelMutexOneHandle(benchmark::State& state) {
    KernelOneMutex p;
    p.mutex = CreateMutex(nullptr, TRUE, nullptr);
    HANDLE partner = p.mutex ? CreateThread(nullptr, 0, OneMutexPartner, &p, 0, nullptr) : nullptr;
    if (!partner) {
        state.SkipWithError("cannot create the mutex or the partner thread");
        if (p.mutex) CloseHandle(p.mutex);
        return;
    }
    // Until the partner has had a few turns it may not have queued when we release, and we
    // would take the mutex straight back. These rounds are not timed.
    while (p.partnerTurns < 16) {
        ReleaseMutex(p.mutex);
        WaitForSingleObject(p.mutex, INFINITE);
        p.turns.lastOwner = kMain;
    }
    p.turns.outOfTurn = 0;

    bool failed = false;
    for (auto _ : state) {
        ReleaseMutex(p.mutex);  // ownership passes to the queued partner
        if (WaitForSingleObject(p.mutex, INFINITE) != WAIT_OBJECT_0) {
            failed = true;
            break;
        }
        p.turns.Took(kMain);
    }

    if (!failed) {
        p.stop = true;
        ReleaseMutex(p.mutex);
    }
    WaitForSingleObject(partner, INFINITE);
    CloseHandle(partner);
    CloseHandle(p.mutex);
    if (failed) {
        state.SkipWithError("WaitForSingleObject did not return WAIT_OBJECT_0");
        return;
    }
    state.counters["out_of_turn"] = static_cast<double>(p.turns.outOfTurn);
}

// --- Raw futex -----------------------------------------------------------------------------
//
// One 32-bit word says whose turn it is. Handing over is a store and one FUTEX_WAKE; waiting is
// FUTEX_WAIT for as long as the word says otherwise, without spinning. Both never wait at once,
// so a wake cannot reach the wrong thread.

enum : std::uint32_t { kMainTurn = 0, kPartnerTurn = 1, kStop = 2 };

long Futex(std::atomic<std::uint32_t>& word, int op, std::uint32_t value) {
    return syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), op | FUTEX_PRIVATE_FLAG,
                   value, nullptr, nullptr, 0);
}

void PassTurn(std::atomic<std::uint32_t>& word, std::uint32_t to) {
    word.store(to, std::memory_order_release);
    Futex(word, FUTEX_WAKE, 1);
}

// Returns the word once it is `mine` or kStop.
std::uint32_t AwaitTurn(std::atomic<std::uint32_t>& word, std::uint32_t mine) {
    for (;;) {
        const std::uint32_t now = word.load(std::memory_order_acquire);
        if (now == mine || now == kStop) return now;
        Futex(word, FUTEX_WAIT, now);
    }
}

void BM_RawFutex(benchmark::State& state) {
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
    std::atomic<std::uint32_t> turn{kMainTurn};
    std::thread partner([&turn] {
        while (AwaitTurn(turn, kPartnerTurn) != kStop) PassTurn(turn, kMainTurn);
    });
    for (auto _ : state) {
        PassTurn(turn, kPartnerTurn);
        AwaitTurn(turn, kMainTurn);
    }
    PassTurn(turn, kStop);
    partner.join();
}

// --- std::binary_semaphore -----------------------------------------------------------------

void BM_BinarySemaphore(benchmark::State& state) {
    std::binary_semaphore toPartner{0};
    std::binary_semaphore toMain{0};
    std::atomic<bool> stop{false};  // ordered by toPartner's release and acquire
    std::thread partner([&] {
        for (;;) {
            toPartner.acquire();
            if (stop.load(std::memory_order_relaxed)) return;
            toMain.release();
        }
    });
    for (auto _ : state) {
        toPartner.release();
        toMain.acquire();
    }
    stop.store(true, std::memory_order_relaxed);
    toPartner.release();
    partner.join();
}

}  // namespace

BENCHMARK(BM_KernelMutex)->UseRealTime()->Unit(benchmark::kNanosecond);
BENCHMARK(BM_KernelMutexOneHandle)->UseRealTime()->Unit(benchmark::kNanosecond);
BENCHMARK(BM_RawFutex)->UseRealTime()->Unit(benchmark::kNanosecond);
BENCHMARK(BM_BinarySemaphore)->UseRealTime()->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
