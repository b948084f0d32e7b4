// What the random user, the dialog's hooks and the watchdog share in one soak run: where the
// run is, its failures, and the facts the user interface thread publishes for the random user.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace soak {

// Published by the dialog's hooks on the user interface thread, read by the random user.
struct Facts {
    int session = 0;          // dialogs created so far
    int markersSeen = 0;      // taps on the dialog's empty area handled in this session
    int focusAtMarker = 0;    // control id with the focus when the last tap was handled
    int pressesAtMarker = 0;  // button handlers run in this session when it was handled
    int oksBegun = 0;         // OK commands that reached the dialog, over the whole run
    int oksDone = 0;          // of those, the ones whose handling has returned
    bool lastOkJunk = false;  // the text the last OK read is no integer: the prompt comes
    bool finishing = false;   // the random user has given its last input, the Cancel
    bool over = false;        // the last dialog has ended
};

class SoakRun {
public:
    SoakRun(std::uint64_t seed, int events) : seed_(seed), events_(events) {}

    std::uint64_t Seed() const { return seed_; }
    int Events() const { return events_; }

    // The random user's place: the event it gives now, and the last event whose input has
    // been injected into the display (input is handled later, in order).
    void AtEvent(int i) {
        event_.store(i);
        Beat();
    }
    void Delivered(int i) { delivered_.store(i); }
    std::string Where() const;

    // A failed check: a test failure that names the seed and the event; the run winds down.
    void Fail(const std::string& what);
    bool Failed() const { return failed_.load(); }

    // Progress, for the watchdog: any thread that gets on bumps it.
    void Beat() { beats_.fetch_add(1, std::memory_order_relaxed); }
    std::uint64_t Beats() const { return beats_.load(std::memory_order_relaxed); }

    // For the watchdog's report: what the user interface thread is doing.
    std::atomic<int> inHandler{0};  // IDC_PLUS or IDC_MINUS while a button handler runs
    std::atomic<int> inPrompt{0};   // 1 while an OK command's prompt may be up
    std::atomic<long> handlersRun{0};
    std::atomic<void*> kernelMutex{nullptr};  // the dialog's, once made

    void Publish(const std::function<void(Facts&)>& change);
    Facts Snapshot();
    // Waits until `done` holds, for at most `timeout`; on time-out a failure that says `what`.
    bool WaitFor(const char* what, const std::function<bool(const Facts&)>& done,
                 std::chrono::milliseconds timeout);

private:
    const std::uint64_t seed_;
    const int events_;
    std::atomic<int> event_{-1};
    std::atomic<int> delivered_{-1};
    std::atomic<bool> failed_{false};
    std::atomic<std::uint64_t> beats_{0};

    std::mutex lock_;
    std::condition_variable changed_;
    Facts facts_;
};

}  // namespace soak
