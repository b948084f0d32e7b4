// Runs the real main dialog modally on the in-memory window system, with a script of steps
// that run on the user interface thread between the messages the dialog handles.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "CounterLocks.h"
#include "LogLines.h"
#include "QuellorDlg.h"
#include "kernel_testing.h"
#include "log_capture.h"
#include "resource.h"

namespace test_support {

class ScriptedDlg : public CQuellorDlg {
public:
    using Clock = std::chrono::steady_clock;
    using Step = std::function<void(ScriptedDlg&)>;

    // Each step runs once the messages that the step before it posted have been handled.
    std::deque<Step> steps;
    // When each timer message reached the dialog, and when each button handler ran.
    std::vector<Clock::time_point> ticks;
    struct Span {
        Clock::time_point begin, end;
    };
    std::vector<Span> handlers;

    HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }
    std::u16string Text(int id) const;
    std::pair<int, int> Selection(int id) const;
    // Input as the display delivers it: to the window with the focus.
    void Key(WPARAM vk) const;
    void Type(const std::u16string& text) const;
    void Click(int id) const;
    void ShiftTab() const;
    // From a step: run this step again after the messages now queued, for a step that waits
    // for something the loop has yet to do.
    void RunAgain() { *again_ = true; }
    // From a step that is about to run a loop of its own (a prompt's): the next step runs in it.
    void Continue() { PostNextStep(); }

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static constexpr UINT kStep = WM_USER + 0x100;
    static constexpr UINT_PTR kAgainTimer = 0x5157;  // re-runs a step once the loop is idle
    bool* again_ = nullptr;
    bool stepPosted_ = false;  // one step message at a time in the queue
    void PostNextStep();
};

// The message box shown now (null when none), and its parts.
HWND OpenMessageBox();
std::u16string MessageBoxText(HWND box);

class DialogTest : public ::testing::Test {
protected:
    static constexpr double kTimeScale = 0.05;  // the one-second timer ticks every 50 ms
    static constexpr auto kTick = std::chrono::milliseconds(50);
    static constexpr auto kHold = std::chrono::milliseconds(100);

    void SetUp() override;

    // Runs the dialog as the application does, with `steps`; returns the modal result.
    INT_PTR Run(std::vector<ScriptedDlg::Step> steps);
    INT_PTR Run(ScriptedDlg& dlg, std::vector<ScriptedDlg::Step> steps);

    CWinApp app_;
    ScriptedDlg* dlg_ = nullptr;
    LogCapture* log_ = nullptr;
};

}  // namespace test_support
