// Timers: a message when the queue holds nothing else and the period has passed, the first
// about one period after the timer is set, never more than one pending, none piling up.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "kernel_testing.h"
#include "winuser.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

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
    EXPECT_GE(Clock::now() - taken, 40ms);
    EXPECT_TRUE(::KillTimer(nullptr, id));
    EXPECT_FALSE(::KillTimer(nullptr, id));
}

TEST(Timers, LookingWithoutRemovingLeavesTheTickPending) {
    ScaledClock scaled;
    const UINT_PTR id = ::SetTimer(nullptr, 0, 1000, nullptr);
    std::this_thread::sleep_for(80ms);
    MSG msg{};
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_FALSE(::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    ::KillTimer(nullptr, id);
}

}  // namespace
