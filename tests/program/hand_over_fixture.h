// A fresh process's program state, a scaled clock, and the log, for driving the two hand-overs
// through the real handlers and workers as the user interface thread would.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "CounterLocks.h"
#include "LogLines.h"
#include "QuellorDlg.h"
#include "kernel_testing.h"
#include "log_capture.h"

namespace test_support {

class HandOverTest : public ::testing::Test {
public:
    // Platform time runs at a tenth: the 2000 ms hold lasts about 200 ms.
    static constexpr double kTimeScale = 0.1;
    static constexpr auto kHold = std::chrono::milliseconds(200);

protected:
    using Clock = std::chrono::steady_clock;

    void SetUp() override;
    void TearDown() override;

    // What dialog creation does for the increment side: the kernel mutex owned by this thread,
    // the counter at 0, the 1 ms pause and the increment worker.
    void StartIncrementSide();

    // Presses a button as the user interface thread, through the dialog's message map, and
    // returns how long the handler took.
    Clock::duration PressPlus();
    Clock::duration PressMinus();

    // While the next "--" handler sleeps its 1 ms, waits until `waiters` threads wait for the
    // mutex object, or until a new worker owns it when `waiters` is 0, so the worker's lock comes
    // before the handler's unlock.
    void LetNextMinusWorkerReachItsLock(std::size_t waiters);

    void ExpectWaiters(HANDLE h, std::size_t count);
    std::vector<std::string> LinesFrom(std::size_t first);

    CWinApp app_;  // the dialog loads its icon through the application
    CQuellorDlg dlg_;
    LogCapture* log_ = nullptr;

private:
    std::function<void()> onMinusSleep_;
};

// The handler blocked for about `holds` times the worker's 2000 ms hold.
::testing::AssertionResult BlockedFor(std::chrono::steady_clock::duration took, int holds);
::testing::AssertionResult DidNotBlock(std::chrono::steady_clock::duration took);

// `lines` in any order equals `expected` in any order.
::testing::AssertionResult SameLines(std::vector<std::string> lines,
                                     std::vector<std::string> expected);

}  // namespace test_support
