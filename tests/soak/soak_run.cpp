/*
 * Holds the state one soak run shares across threads. Failures are reported with the run's
 * position and wake any waiter. Facts change under one mutex and each change notifies waiters.
 * WaitFor sleeps on that condition until its predicate or a failure holds.
 */
#include "soak_run.h"

#include <gtest/gtest.h>

namespace soak {

std::string SoakRun::Where() const {
    return "seed " + std::to_string(seed_) + ", event " + std::to_string(event_.load()) +
           " (input up to event " + std::to_string(delivered_.load()) + " given to the display)";
}

void SoakRun::Fail(const std::string& what) {
    // The first failures tell the story; the rest would bury them.
    static std::atomic<int> reported{0};
    if (reported.fetch_add(1) < 20) ADD_FAILURE() << what << " [" << Where() << "]";
    {
        std::lock_guard guard(lock_);  // a waiter between its look and its sleep still hears it
        failed_.store(true);
    }
    changed_.notify_all();
}

void SoakRun::Publish(const std::function<void(Facts&)>& change) {
    {
        std::lock_guard guard(lock_);
        change(facts_);
    }
    changed_.notify_all();
    Beat();
}

Facts SoakRun::Snapshot() {
    std::lock_guard guard(lock_);
    return facts_;
}

bool SoakRun::WaitFor(const char* what, const std::function<bool(const Facts&)>& done,
                      std::chrono::milliseconds timeout) {
    std::unique_lock guard(lock_);
    // The wait also ends as soon as any thread fails, so a waiter does not sit out its whole
    // timeout after the run has gone wrong.
    if (changed_.wait_for(guard, timeout, [&] { return done(facts_) || failed_.load(); })) {
        // Checked again because a failure alone can end the wait; then this returns false without
        // a second report.
        return done(facts_);
    }
    // Released first, because Fail takes lock_ itself and would otherwise block on this same
    // thread.
    guard.unlock();
    Fail(std::string("the dialog never got to this: ") + what);
    return false;
}

}  // namespace soak
