// Timers: a message when the queue holds nothing else and the period has passed, the first
// about one period after the timer is set, never more than one pending, none piling up.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "kernel_testing.h"
#include "window_test.h"
#include "winuser.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Scales the kernel's time for this object's lifetime and puts 1.0 back in the destructor, so a
// failing ASSERT that leaves the test early still restores normal time.
struct ScaledClock {
    ScaledClock() { kernel::testing::SetTimeScale(0.05); }  // 1000 ms last 50 ms
    ~ScaledClock() { kernel::testing::SetTimeScale(1.0); }
};

TEST(Timers, FirstTickComesAboutOnePeriodAfterTheTimerIsSet) {
    ScaledClock scaled;
    const auto set = Clock::now();
    const UINT_PTR id = ::SetTimer(nullptr, 0, 1000, nullptr);
    ASSERT_NE(id, 0u);
    MSG msg{};
    ASSERT_TRUE(::GetMessageW(&msg, nullptr, 0, 0));
    const auto took = Clock::now() - set;
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(msg.wParam, id);
    // At the 0.05 scale a 1000 ms period is about 50 ms of real time, so 45 ms leaves 5 ms of
    // slack; 1000 ms is what an unscaled period would reach.
    EXPECT_GE(took, 45ms);
    EXPECT_LT(took, 1000ms);
    ::KillTimer(nullptr, id);
}

TEST(Timers, ABusyThreadFindsOneTickNotOnePerPeriodAndPostedMessagesComeFirst) {
    ScaledClock scaled;
    const UINT_PTR id = ::SetTimer(nullptr, 0, 1000, nullptr);
    std::this_thread::sleep_for(300ms);  // six periods without looking at the queue
    ASSERT_TRUE(::PostMessageW(nullptr, WM_USER, 1, 0));
    MSG msg{};
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));  // the queue held something else first
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_FALSE(::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "missed periods piled up";
    // The next one a whole period after the tick was taken.
    const auto taken = Clock::now();
    ASSERT_TRUE(::GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    // 40 ms against a 50 ms scaled period allows for jitter; a tick arriving at once would mean
    // the period was not counted from when the last tick was taken.
    EXPECT_GE(Clock::now() - taken, 40ms);
    EXPECT_TRUE(::KillTimer(nullptr, id));
    // The first KillTimer removed the id, so the second finds nothing to kill.
    EXPECT_FALSE(::KillTimer(nullptr, id));
}

TEST(Timers, LookingWithoutRemovingLeavesTheTickPending) {
    ScaledClock scaled;
    const UINT_PTR id = ::SetTimer(nullptr, 0, 1000, nullptr);
    // 80 ms is more than one 50 ms scaled period, so a tick is due when the queue is looked at.
    std::this_thread::sleep_for(80ms);
    MSG msg{};
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    // PM_NOREMOVE left the tick in place, so this peek takes the same tick, and after it nothing
    // is due until another period passes.
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_FALSE(::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    ::KillTimer(nullptr, id);
}

}  // namespace

namespace {

using test_support::kPosted;
using test_support::message;
using test_support::OkSequence;
using test_support::Role;
namespace message_log = test_support::message_log;

// scaled_ is constructed before gtest calls SetUp and destroyed after TearDown, so the whole case,
// dialog creation included, runs at the 0.05 scale.
class WindowTimers : public test_support::ButtonsDialogTest {
protected:
    ScaledClock scaled_;
};

TEST_F(WindowTimers, TickToTheirWindowsAfterEveryPostedMessageOneMessageEach) {
    ASSERT_EQ(SetTimer(dlg_, 7, 1000, nullptr), 7u);
    ASSERT_EQ(SetTimer(Item(IDC_ONE), 8, 1000, nullptr), 8u);
    std::this_thread::sleep_for(150ms);  // three periods of both
    PostMessageW(Item(IDC_EDIT), kPosted, 1, 0);
    PostMessageW(nullptr, kPosted, 2, 0);
    // TakeAll removes and logs without dispatching, so the log shows the exact order in which the
    // queue handed messages out: both posted messages before either due timer, and one WM_TIMER
    // per timer despite three periods.
    TakeAll();
    const message expected[] = {
        {Role::Edit, kPosted, 1},
        {Role::None, kPosted, 2},
        {Role::Dialog, WM_TIMER, 7},
        {Role::One, WM_TIMER, 8},
    };
    EXPECT_TRUE(OkSequence(expected, "two due timers behind two posted messages"));
}

TEST_F(WindowTimers, KillingTakesBackADueTickAndSettingAgainStartsThePeriodOver) {
    SetTimer(dlg_, 7, 1000, nullptr);
    std::this_thread::sleep_for(80ms);
    // 80 ms is past one 50 ms period, so a tick was due; TakeAll finding nothing shows the kill
    // withdrew it.
    EXPECT_TRUE(KillTimer(dlg_, 7));
    EXPECT_FALSE(KillTimer(dlg_, 7));
    TakeAll();
    EXPECT_TRUE(OkSequence({}, "a killed timer"));

    // 16000 ms last 800 ms here; the timer is set again halfway through its first period, and
    // looked at once that period is over, well before the new one is.
    constexpr auto kPeriod = 800ms;
    SetTimer(dlg_, 7, 16000, nullptr);
    std::this_thread::sleep_for(kPeriod / 2);
    SetTimer(dlg_, 7, 16000, nullptr);
    const auto reset = Clock::now();
    // With the first setting at 0 ms and the reset at 400 ms, looking at 960 ms falls after the
    // old period's end at 800 ms but before the new one's at 1200 ms.
    std::this_thread::sleep_for(kPeriod * 7 / 10);
    const auto looked = Clock::now();
    TakeAll();
    EXPECT_TRUE(OkSequence({}, "before the new period ends"));
    EXPECT_LT(looked - reset, kPeriod) << "slept too long for the check above to tell";
    MSG msg{};
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    // 0.9 of the period leaves 80 ms of slack for timing error.
    EXPECT_GE(Clock::now() - reset, kPeriod * 9 / 10);
    message_log::Clear();
}

int g_procTicks = 0;
HWND g_procWindow = nullptr;

// Counts only ticks of timer 9, but records the window of any call, so g_procWindow shows which
// window the procedure was handed.
void CALLBACK CountTick(HWND hwnd, UINT msg, UINT_PTR id, DWORD) {
    if (msg == WM_TIMER && id == 9) ++g_procTicks;
    g_procWindow = hwnd;
}

TEST_F(WindowTimers, ATimerProcedureTakesTheTickInsteadOfTheWindow) {
    SetTimer(dlg_, 9, 1, &CountTick);
    MSG msg{};
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(msg.hwnd, dlg_);
    EXPECT_EQ(msg.wParam, 9u);
    // The timer is killed before dispatching so no second tick can arrive; dispatching the taken
    // tick must then reach CountTick and not the dialog's procedure.
    KillTimer(dlg_, 9);
    DispatchMessageW(&msg);
    EXPECT_EQ(g_procTicks, 1);
    EXPECT_EQ(g_procWindow, dlg_);
    EXPECT_TRUE(OkSequence({}, "the window's procedures")) << "the window got the tick too";
}

TEST_F(WindowTimers, StopWithTheirWindow) {
    SetTimer(dlg_, 7, 1000, nullptr);
    SetTimer(Item(IDC_ONE), 8, 1000, nullptr);
    const HWND dlg = dlg_;
    DestroyWindow(dlg);
    // Clearing after the destruction leaves only what comes later to be checked.
    message_log::Clear();
    std::this_thread::sleep_for(80ms);
    TakeAll();
    EXPECT_TRUE(OkSequence({}, "timers of a destroyed dialog"));
    // The timer went with its window, so there is nothing left to kill.
    EXPECT_FALSE(KillTimer(dlg, 7));
}

}  // namespace
