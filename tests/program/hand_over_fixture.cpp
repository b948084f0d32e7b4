/*
 * Sets up each hand-over scenario. SetUp scales platform time, installs the one log capture and
 * hooks the platform sleep so that a pending action runs inside the next 1 ms sleep on the user
 * interface thread. InDialog runs a scenario from a message posted into the real dialog's modal
 * loop, and Press sends button clicks through the dialog's window while timing the handler.
 * MarkLog records a line count that WaitForLines, LinesFrom and TimedLines count from. BlockedFor,
 * DidNotBlock and SameLines turn durations and sets of lines into gtest assertion results.
 */
#include "hand_over_fixture.h"

#include <algorithm>
#include <atomic>

#include "resource.h"
#include "wait_until.h"

namespace test_support {

void HandOverTest::SetUp() {
    // FirstScenarioInProcess counts its calls, so this fails for every scenario after the first
    // one run in the same process.
    ASSERT_TRUE(LogCapture::FirstScenarioInProcess())
        << "one scenario per process: run through ctest or with --gtest_filter";
    kernel::testing::SetTimeScale(kTimeScale);
    log_ = &LogCapture::Install();
    // The thread that runs SetUp is captured so that the hook acts only on that thread's sleeps
    // and ignores the workers' sleeps.
    const DWORD ui = GetCurrentThreadId();
    kernel::testing::SetSleepHook([this, ui](DWORD ms) {
        if (ms == 1 && GetCurrentThreadId() == ui && onMinusSleep_) {
            // The action is moved out and cleared before it runs, so it fires once, and a 1 ms
            // sleep made inside it cannot run it again.
            auto action = std::move(onMinusSleep_);
            onMinusSleep_ = nullptr;
            action();
        }
    });
}

void HandOverTest::TearDown() {
    // The hook captures `this`, so it is removed before the fixture goes away.
    kernel::testing::SetSleepHook(nullptr);
    // Releases any worker that a scenario left held behind a closed start gate.
    kernel::testing::OpenStartGate();
}

BOOL HandOverDlg::OnInitDialog() {
    const BOOL result = CQuellorDlg::OnInitDialog();
    ::PostMessageW(m_hWnd, kRunScenario, 0, 0);
    return result;
}

LRESULT HandOverDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kRunScenario) return CQuellorDlg::WindowProc(message, wParam, lParam);
    if (scenario) scenario();
    // Ends the modal loop with IDCANCEL, the result InDialog expects from DoModal.
    EndDialog(IDCANCEL);
    return 0;
}

void HandOverTest::InDialog(const std::function<void()>& scenario) {
    dlg_.scenario = scenario;
    app_.m_pMainWnd = &dlg_;
    EXPECT_EQ(dlg_.DoModal(), IDCANCEL);
    // Drops the scenario so that whatever it captured by reference is no longer held once InDialog
    // returns.
    dlg_.scenario = nullptr;
}

void HandOverTest::WaitForIncrementWorker() {
    // The increment worker counts as waiting once one thread waits on the counter mutex; its first
    // log line may come later, so that is awaited separately.
    ExpectWaiters(g_hCounterMutex, 1);
    // An absolute count of one line, independent of any mark.
    EXPECT_TRUE(log_->WaitForLines(1));
}

HandOverTest::Clock::duration HandOverTest::Press(int id) {
    EXPECT_NE(dlg_.m_hWnd, nullptr) << "a press outside the dialog";
    const HWND button = ::GetDlgItem(dlg_.m_hWnd, id);
    // SendMessageW returns only after the handler has run, so the time between the two clock reads
    // covers the whole handler.
    const auto start = Clock::now();
    EXPECT_EQ(::SendMessageW(dlg_.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                             reinterpret_cast<LPARAM>(button)),
              1);
    return Clock::now() - start;
}

HandOverTest::Clock::duration HandOverTest::PressPlus() { return Press(IDC_PLUS); }

HandOverTest::Clock::duration HandOverTest::PressMinus() { return Press(IDC_MINUS); }

void HandOverTest::LetNextMinusWorkerReachItsLock(std::size_t waiters) {
    onMinusSleep_ = [waiters] {
        // The handle is read when the action runs inside the handler's sleep, not when it is
        // armed.
        HANDLE lock = g_counterLock.m_hObject;
        const DWORD ui = GetCurrentThreadId();
        const bool reached = WaitUntil([&] {
            // With waiters above zero, the expected number of threads must be queued on the lock;
            // with zero, some thread other than the user interface thread must own it.
            if (waiters > 0) return kernel::testing::WaiterCount(lock) == waiters;
            const DWORD owner = kernel::testing::MutexOwnerId(lock);
            return owner != 0 && owner != ui;
        });
        EXPECT_TRUE(reached) << "the new worker never reached its lock";
    };
}

void HandOverTest::ExpectWaiters(HANDLE h, std::size_t count) {
    EXPECT_TRUE(WaitUntil([&] { return kernel::testing::WaiterCount(h) == count; }))
        << "expected " << count << " waiters, have " << kernel::testing::WaiterCount(h);
}

// The mark is the number of lines captured so far; later counts and indices are taken relative to
// it.
void HandOverTest::MarkLog() { mark_ = log_->Texts().size(); }

bool HandOverTest::WaitForLines(std::size_t count) { return log_->WaitForLines(mark_ + count); }

std::vector<std::string> HandOverTest::LinesFrom(std::size_t first) {
    std::vector<std::string> texts = log_->Texts();
    first = std::min(mark_ + first, texts.size());
    texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(first));
    return texts;
}

std::vector<LogCapture::Line> HandOverTest::TimedLines() {
    std::vector<LogCapture::Line> lines = log_->Lines();
    // Indices into the result count from the mark, the same as LinesFrom's.
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(mark_, lines.size())));
    return lines;
}

::testing::AssertionResult BlockedFor(std::chrono::steady_clock::duration took, int holds) {
    using namespace std::chrono;
    const auto hold = duration_cast<nanoseconds>(HandOverTest::kHold);
    const auto ms = duration_cast<milliseconds>(took).count();
    // At least the hold itself, a little less for clock granularity; the upper bound only
    // catches a handler that waited for one hold too many.
    if (took >= hold * holds * 9 / 10 && took < hold * holds + hold * 8 / 10) {
        return ::testing::AssertionSuccess() << ms << " ms";
    }
    return ::testing::AssertionFailure() << "blocked " << ms << " ms, expected about " << holds
                                         << " holds of " << duration_cast<milliseconds>(hold).count()
                                         << " ms";
}

::testing::AssertionResult DidNotBlock(std::chrono::steady_clock::duration took) {
    using namespace std::chrono;
    // Anything under half a hold, 100 ms, counts as not blocking.
    if (took < HandOverTest::kHold / 2) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "blocked " << duration_cast<milliseconds>(took).count() << " ms";
}

::testing::AssertionResult SameLines(std::vector<std::string> lines,
                                     std::vector<std::string> expected) {
    // Both sides arrive by value and are sorted, so the order in which lines arrived does not
    // matter.
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    if (lines == expected) return ::testing::AssertionSuccess();
    auto result = ::testing::AssertionFailure() << "lines were:";
    // Each captured line ends with its line feed, which is cut off before printing.
    for (const auto& l : lines) result << " [" << l.substr(0, l.size() - 1) << "]";
    return result;
}

}  // namespace test_support
