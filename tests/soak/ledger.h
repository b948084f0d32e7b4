// The user interface thread's account of the run: which handlers ran, what the log says they
// did, and so what the counter must hold. Used on the user interface thread only, at moments
// when it is in no button handler, so no worker can change the counter meanwhile.
#pragma once

#include <cstddef>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

#include "log_capture.h"
#include "log_tally.h"
#include "soak_run.h"

namespace soak {

class Ledger {
public:
    Ledger(SoakRun& run, test_support::LogCapture& log) : run_(run), log_(log), tally_(log) {}

    // Dialog creation has started a new increment worker and set the counter to 0.
    void SessionBegan();
    // A button handler ran; `before` and `after` are the counter around it, which this thread
    // may read there, owning both mutexes (or no decrement worker existing yet), and `waiting`
    // the threads that waited for the handler's mutex when it began.
    void HandlerRan(bool minus, std::size_t waiting, int before, int after,
                    std::chrono::steady_clock::duration took);

    // Waits until every thread has written what it will write for the handlers run so far:
    // both lines of each handler, a done line for each change the handlers saw, the increment
    // worker back at its wait, and every decrement worker either done or waiting. False, with a
    // failure naming `where`, if that never comes (a line lost).
    bool Settle(const std::string& where);
    // Settles, then: the counter is the last stored value (0 at creation) plus the increments
    // minus the decrements the log shows since, and this thread owns the mutexes it should.
    void CheckCounter(const std::string& where);
    // An OK stored `value`; the log was settled just before, so only later lines count.
    void Stored(int value);
    int Expected() const;

    // After the last dialog: the log settled and whole, its counts in agreement.
    void CheckEnd();
    std::string Summary() const;
    // The last handlers, for a report.
    std::string Trail() const;

private:
    bool Settled();

    SoakRun& run_;
    test_support::LogCapture& log_;
    LogTally tally_;
    int sessions_ = 0;
    std::size_t plusRuns_ = 0;
    std::size_t minusRuns_ = 0;
    std::uint32_t base_ = 0;
    std::size_t incrementsAtBase_ = 0;
    std::size_t decrementsAtBase_ = 0;
    std::uint32_t changesSinceBase_ = 0;  // the counter's moves inside handlers since the base
    // Increments and decrements the handlers saw over the run. The log must come to show as
    // many: a worker's lines may still be on their way when the handler has returned, and
    // until they come, the log's counts look as consistent as they will once they have.
    std::size_t incrementsSeen_ = 0;
    std::size_t decrementsSeen_ = 0;
    std::deque<std::string> trail_;
    // How the presses went: the courses the scheduler chose.
    std::size_t plusWithoutIncrement_ = 0;
    std::size_t minusWithoutDecrement_ = 0;
    std::size_t minusServingSeveral_ = 0;
};

}  // namespace soak
