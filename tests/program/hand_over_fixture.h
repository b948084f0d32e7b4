// A fresh process's program state, a scaled clock, the log and the real dialog, for driving the
// two hand-overs through the real handlers and workers as the user interface thread would.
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

// The program's dialog, which runs a scenario in its modal loop once its own initialisation
// is done.
class HandOverDlg : public CQuellorDlg {
public:
    std::function<void()> scenario;

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static constexpr UINT kRunScenario = WM_USER + 0x100;
};

class HandOverTest : public ::testing::Test {
public:
    // Platform time runs at a tenth: the 2000 ms hold lasts about 200 ms.
    static constexpr double kTimeScale = 0.1;
    static constexpr auto kHold = std::chrono::milliseconds(200);

protected:
    using Clock = std::chrono::steady_clock;

    void SetUp() override;
    void TearDown() override;

    // Runs `scenario` on the user interface thread in the real dialog: made from its template
    // and initialised by its own OnInitDialog (which starts the increment side), as the
    // application runs it. The dialog ends when the scenario returns.
    void InDialog(const std::function<void()>& scenario);
    // Waits until the increment worker that the dialog's creation started waits for the kernel
    // mutex, having written its first line.
    void WaitForIncrementWorker();

    // Presses a button as the user interface thread, through the dialog's window and its
    // message map, and returns how long the handler took.
    Clock::duration PressPlus();
    Clock::duration PressMinus();

    // While the next "--" handler sleeps its 1 ms, waits until `waiters` threads wait for the
    // mutex object, or until a new worker owns it when `waiters` is 0, so the worker's lock comes
    // before the handler's unlock.
    void LetNextMinusWorkerReachItsLock(std::size_t waiters);

    void ExpectWaiters(HANDLE h, std::size_t count);

    // The log from a mark on: a scenario that leaves the increment worker's first line out of
    // its count marks the log once that line is there.
    void MarkLog();
    bool WaitForLines(std::size_t count);
    std::vector<std::string> LinesFrom(std::size_t first);
    std::vector<LogCapture::Line> TimedLines();

    CWinApp app_;  // the dialog loads its icon through the application
    HandOverDlg dlg_;
    LogCapture* log_ = nullptr;

private:
    Clock::duration Press(int id);

    std::function<void()> onMinusSleep_;
    std::size_t mark_ = 0;
};

// The handler blocked for about `holds` times the worker's 2000 ms hold.
::testing::AssertionResult BlockedFor(std::chrono::steady_clock::duration took, int holds);
::testing::AssertionResult DidNotBlock(std::chrono::steady_clock::duration took);

// `lines` in any order equals `expected` in any order.
::testing::AssertionResult SameLines(std::vector<std::string> lines,
                                     std::vector<std::string> expected);

}  // namespace test_support
