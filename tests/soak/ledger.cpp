/*
 * Keeps an account of what the counter should be, from the handlers' own reports and the log lines
 * that tally_ counts, and fails the run when the threads or the counter stray from it.
 * SessionBegan and Stored set a base: a counter value and the IncrementDone and DecrementDone
 * counts at that moment. Expected adds the change since then to the base. HandlerRan checks each
 * press's change against the waiting workers and keeps the last 30 handlers for failure messages.
 * CheckCounter and CheckEnd first Settle, waiting until every count agrees with the handlers and
 * the waiters.
 */
#include "ledger.h"

#include <sstream>

#include "CounterLocks.h"
#include "kernel_testing.h"
#include "wait_until.h"

namespace soak {

namespace {

using kernel::testing::MutexOwnerId;
using kernel::testing::WaiterCount;

// The handle of the lock object that the messages call "the mutex object".
HANDLE CounterLock() { return g_counterLock.m_hObject; }

}  // namespace

void Ledger::SessionBegan() {
    ++sessions_;
    // Settling first counts the earlier dialogs' lines before the base is taken. On failure the
    // old base stays.
    if (!Settle("dialog creation")) return;
    base_ = 0;
    changesSinceBase_ = 0;
    incrementsAtBase_ = tally_.Count(LogLine::IncrementDone);
    decrementsAtBase_ = tally_.Count(LogLine::DecrementDone);
    if (g_counter != 0)
        run_.Fail("dialog creation left the counter at " + std::to_string(g_counter));
}

void Ledger::HandlerRan(bool minus, std::size_t waiting, int before, int after,
                        std::chrono::steady_clock::duration took) {
    // The step is taken in unsigned arithmetic, so it stays small across the wrap. INT_MAX to
    // INT_MIN gives 1, and 0 to -1 gives 0xFFFFFFFF, read as -1.
    const std::uint32_t moved =
        static_cast<std::uint32_t>(after) - static_cast<std::uint32_t>(before);
    const long long change = static_cast<int>(moved);
    std::ostringstream out;
    out << (minus ? "--" : "++") << " with " << waiting << " waiting: " << before << " -> " << after
        << " in " << std::chrono::duration_cast<std::chrono::microseconds>(took).count() << " us";
    trail_.push_back(out.str());
    if (trail_.size() > 30) trail_.pop_front();
    // The release hands the mutex to a waiting thread before the handler's own wait can take
    // it, and the waiting threads are served in the order they began to wait. So a "++" that
    // finds the worker waiting gives exactly one increment, and one that does not, at most one;
    // a "--" serves every decrement worker that waited when it began, perhaps its own new one
    // and workers still on their way to their lock, and no more than exist.
    const std::size_t unserved = minusRuns_ - decrementsSeen_;  // started before this press
    // A "--" must move by between -waiting and -(unserved + 1): with 2 waiting and 3 unserved, -2
    // to -4. A "++" must move by exactly 1, or by 0 only when no one waited.
    const bool fits = minus ? change <= -static_cast<long long>(waiting) &&
                                  change >= -static_cast<long long>(unserved + 1)
                            : change == 1 || (change == 0 && waiting == 0);
    if (!fits) run_.Fail("a handler went wrong: " + out.str() + "; last handlers:" + Trail());
    // The counts change only after the check, so unserved counts earlier presses only.
    ++(minus ? minusRuns_ : plusRuns_);
    changesSinceBase_ += moved;
    if (change == 0) ++(minus ? minusWithoutDecrement_ : plusWithoutIncrement_);
    if (minus && change < -1) ++minusServingSeveral_;
    if (minus && change < 0) decrementsSeen_ += static_cast<std::size_t>(-change);
    if (!minus && change > 0) incrementsSeen_ += static_cast<std::size_t>(change);
}

std::string Ledger::Trail() const {
    std::string out;
    for (const std::string& t : trail_) out += "\n    " + t;
    return out;
}

// Lines that match none of the texts are reported, and are left out of the counts below.
bool Ledger::Settled() {
    for (const std::string& line : tally_.Poll()) {
        run_.Fail("a log line that is none of the six texts: \"" + Escaped(line) + "\"");
    }
    const std::size_t handlers = plusRuns_ + minusRuns_;
    // Every handler must have logged its two lines. The done lines must reach what the handlers
    // saw, and every dialog's increment worker must have logged one more "blocked" than "done".
    // One thread must wait on the kernel mutex. Each decrement worker must be either done or still
    // waiting for the lock object.
    return tally_.Count(LogLine::Blocked) == handlers &&
           tally_.Count(LogLine::Refreshed) == handlers &&
           tally_.Count(LogLine::IncrementDone) >= incrementsSeen_ &&
           tally_.Count(LogLine::DecrementDone) >= decrementsSeen_ &&
           // Each dialog's increment worker wrote its line before every wait, the first included.
           tally_.Count(LogLine::IncrementBlocked) ==
               static_cast<std::size_t>(sessions_) + tally_.Count(LogLine::IncrementDone) &&
           WaiterCount(g_hCounterMutex) == 1 &&
           tally_.Count(LogLine::DecrementBlocked) == minusRuns_ &&
           tally_.Count(LogLine::DecrementDone) + WaiterCount(CounterLock()) == minusRuns_;
}

// Polls Settled for up to 20 seconds. On timeout it reports the counts and waiters and returns
// false, so callers skip checks that would only repeat the failure.
bool Ledger::Settle(const std::string& where) {
    if (test_support::WaitUntil([this] { return Settled(); }, std::chrono::seconds(20)))
        return true;
    std::ostringstream out;
    out << where << ": the threads never settled; " << Summary()
        << "; waiting for the kernel mutex " << WaiterCount(g_hCounterMutex)
        << ", for the mutex object " << WaiterCount(CounterLock());
    run_.Fail(out.str());
    return false;
}

int Ledger::Expected() const {
    // Counts are taken as differences since the base and added mod 2^32, like the counter. For
    // example, base 0x7FFFFFFF plus one increment gives 0x80000000, which is INT_MIN.
    const std::uint32_t increments =
        static_cast<std::uint32_t>(tally_.Count(LogLine::IncrementDone) - incrementsAtBase_);
    const std::uint32_t decrements =
        static_cast<std::uint32_t>(tally_.Count(LogLine::DecrementDone) - decrementsAtBase_);
    return static_cast<int>(base_ + increments - decrements);  // wraps as the counter does
}

void Ledger::CheckCounter(const std::string& where) {
    // Log lines can lag the counter, so the comparison waits for settling.
    if (!Settle(where)) return;
    if (g_counter != Expected()) {
        run_.Fail(where + ": the counter is " + std::to_string(g_counter) + ", the log says " +
                  std::to_string(Expected()) + ", the handlers moved it by " +
                  std::to_string(static_cast<int>(changesSinceBase_)) + " since " +
                  std::to_string(static_cast<int>(base_)) + "; " + Summary() +
                  "; last handlers:" + Trail());
    }
    // Outside the handlers this thread holds the kernel mutex, and the mutex object once a
    // "--" press has ended.
    const DWORD self = GetCurrentThreadId();
    if (MutexOwnerId(g_hCounterMutex) != self) run_.Fail(where + ": the kernel mutex is not ours");
    if (minusRuns_ > 0 && MutexOwnerId(CounterLock()) != self) {
        run_.Fail(where + ": the mutex object is not ours after a \"--\" press");
    }
}

void Ledger::Stored(int value) {
    // A value put into the counter outside the handlers becomes the new base, and the done lines
    // are counted from this point.
    base_ = static_cast<std::uint32_t>(value);
    changesSinceBase_ = 0;
    incrementsAtBase_ = tally_.Count(LogLine::IncrementDone);
    decrementsAtBase_ = tally_.Count(LogLine::DecrementDone);
}

void Ledger::CheckEnd() {
    CheckCounter("the end");
    const std::string rest = log_.Unfinished();
    // A line still unfinished at the end means a write was cut short.
    if (!rest.empty()) run_.Fail("bytes after the last line feed: \"" + Escaped(rest) + "\"");
    std::size_t known = 0;
    // The LogLine values are taken as 0 through kLogLines - 1.
    for (std::size_t i = 0; i < kLogLines; ++i) known += tally_.Count(static_cast<LogLine>(i));
    if (known != tally_.Lines()) run_.Fail("not every line is one of the six texts");
}

// One line of every count, for failure messages.
std::string Ledger::Summary() const {
    std::ostringstream out;
    out << sessions_ << " dialogs, " << plusRuns_ << " \"++\" and " << minusRuns_
        << " \"--\" handlers; log: " << tally_.Lines() << " lines, "
        << tally_.Count(LogLine::IncrementBlocked) << " increment blocked, "
        << tally_.Count(LogLine::IncrementDone) << " increment done, "
        << tally_.Count(LogLine::DecrementBlocked) << " decrement blocked, "
        << tally_.Count(LogLine::DecrementDone) << " decrement done, "
        << tally_.Count(LogLine::Blocked) << " display blocked, "
        << tally_.Count(LogLine::Refreshed) << " refreshed; the handlers saw " << incrementsSeen_
        << " increments and " << decrementsSeen_ << " decrements (\"++\" without "
        << "an increment " << plusWithoutIncrement_ << ", \"--\" without a decrement "
        << minusWithoutDecrement_ << ", \"--\" serving several " << minusServingSeveral_ << ")";
    return out.str();
}

}  // namespace soak
