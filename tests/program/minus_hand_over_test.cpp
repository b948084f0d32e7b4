// "--": each press starts a decrement worker and hands it the mutex object.
#include <climits>

#include "hand_over_fixture.h"

namespace {

using test_support::BlockedFor;
using test_support::DidNotBlock;
using test_support::SameLines;

class MinusHandOver : public test_support::HandOverTest {
protected:
    // Runs `scenario` in the dialog once its increment worker waits, counting the log's lines
    // from there.
    void InInitialisedDialog(const std::function<void()>& scenario) {
        InDialog([&] {
            WaitForIncrementWorker();
            MarkLog();
            scenario();
        });
    }
    // The first press, with its worker taking the free mutex object within the 1 ms pause.
    void FirstPress() {
        LetNextMinusWorkerReachItsLock(0);
        EXPECT_TRUE(BlockedFor(PressMinus(), 1));
        ASSERT_TRUE(WaitForLines(4));
    }
    // A press whose new worker waits before the handler unlocks; `waiting` counts the earlier
    // workers still waiting.
    std::chrono::steady_clock::duration UsualPress(std::size_t waiting = 0) {
        LetNextMinusWorkerReachItsLock(waiting + 1);
        return PressMinus();
    }
};

TEST_F(MinusHandOver, FirstPressUnlocksInVainThenWaitsForTheWorker) {
    InInitialisedDialog([&] {
        g_counter = 0;
        LetNextMinusWorkerReachItsLock(0);
        SetLastError(0);
        EXPECT_TRUE(BlockedFor(PressMinus(), 1));
        EXPECT_EQ(g_counter, -1);
        // From the end of the first press on, the user interface thread owns the mutex object.
        EXPECT_EQ(kernel::testing::MutexOwnerId(g_counterLock), GetCurrentThreadId());
        ASSERT_TRUE(WaitForLines(4));
        const auto lines = LinesFrom(0);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], LOG_DECREMENT_BLOCKED);
        EXPECT_EQ(lines[1], LOG_DISPLAY_BLOCKED);
        EXPECT_TRUE(SameLines({lines[2], lines[3]}, {LOG_DECREMENT_DONE, LOG_DISPLAY_REFRESHED}));
    });
}

TEST_F(MinusHandOver, UsualCourseGivesOneDecrementAndBlocksForTheHold) {
    InInitialisedDialog([&] {
        g_counter = 0;
        FirstPress();
        EXPECT_TRUE(BlockedFor(UsualPress(), 1));
        EXPECT_EQ(g_counter, -2);
        EXPECT_EQ(kernel::testing::MutexOwnerId(g_counterLock), GetCurrentThreadId());
        ASSERT_TRUE(WaitForLines(8));
        const auto press = LinesFrom(4);
        ASSERT_EQ(press.size(), 4u);
        EXPECT_EQ(press[0], LOG_DECREMENT_BLOCKED);
        EXPECT_EQ(press[1], LOG_DISPLAY_BLOCKED);
        EXPECT_TRUE(SameLines({press[2], press[3]}, {LOG_DECREMENT_DONE, LOG_DISPLAY_REFRESHED}));
    });
}

TEST_F(MinusHandOver, LatePressLeavesItsWorkerWaitingForTheNextPressWhichServesTwo) {
    InInitialisedDialog([&] {
        g_counter = 0;
        FirstPress();

        // The gate holds the new worker, so the handler's lock comes first.
        kernel::testing::CloseStartGate();
        EXPECT_TRUE(DidNotBlock(PressMinus()));
        EXPECT_EQ(g_counter, -1);
        ASSERT_TRUE(WaitForLines(6));
        EXPECT_EQ(LinesFrom(4),
                  (std::vector<std::string>{LOG_DISPLAY_BLOCKED, LOG_DISPLAY_REFRESHED}));
        kernel::testing::OpenStartGate();
        ExpectWaiters(g_counterLock, 1);
        ASSERT_TRUE(WaitForLines(7));
        EXPECT_EQ(LinesFrom(6), std::vector<std::string>{LOG_DECREMENT_BLOCKED});
        EXPECT_EQ(g_counter, -1);

        // The earlier worker first, then the new one, then the user interface thread.
        EXPECT_TRUE(BlockedFor(UsualPress(1), 2));
        EXPECT_EQ(g_counter, -3);
        ASSERT_TRUE(WaitForLines(12));
        const auto press = LinesFrom(7);
        ASSERT_EQ(press.size(), 5u);
        EXPECT_EQ(press[0], LOG_DECREMENT_BLOCKED);
        EXPECT_EQ(press[1], LOG_DISPLAY_BLOCKED);
        EXPECT_EQ(press[2], LOG_DECREMENT_DONE);
        EXPECT_TRUE(SameLines({press[3], press[4]}, {LOG_DECREMENT_DONE, LOG_DISPLAY_REFRESHED}));
        const auto lines = TimedLines();
        // The two decrements are a hold apart.
        EXPECT_GE(lines[11].at - lines[7].at, kHold * 9 / 10);
    });
}

TEST_F(MinusHandOver, PressWhoseThreadStartFailsHasNoWorkerOfItsOwn) {
    InInitialisedDialog([&] {
        g_counter = 0;
        FirstPress();
        kernel::testing::FailNextThreadStart();
        EXPECT_TRUE(DidNotBlock(PressMinus()));
        EXPECT_EQ(g_counter, -1);
        ASSERT_TRUE(WaitForLines(6));
        EXPECT_EQ(LinesFrom(4),
                  (std::vector<std::string>{LOG_DISPLAY_BLOCKED, LOG_DISPLAY_REFRESHED}));
        EXPECT_EQ(kernel::testing::MutexOwnerId(g_counterLock), GetCurrentThreadId());
    });
}

TEST_F(MinusHandOver, PressesInSequenceEachGiveOneDecrement) {
    constexpr int kPresses = 4;
    InInitialisedDialog([&] {
        g_counter = 0;
        FirstPress();
        for (int i = 1; i < kPresses; ++i) {
            EXPECT_TRUE(BlockedFor(UsualPress(), 1)) << "press " << i;
        }
        EXPECT_EQ(g_counter, -kPresses);
        ASSERT_TRUE(WaitForLines(4 * kPresses));
        for (const char* text : {LOG_DECREMENT_BLOCKED, LOG_DECREMENT_DONE, LOG_DISPLAY_BLOCKED,
                                 LOG_DISPLAY_REFRESHED}) {
            EXPECT_EQ(log_->Count(text), static_cast<std::size_t>(kPresses)) << text;
        }
        EXPECT_EQ(kernel::testing::WaiterCount(g_counterLock), 0u);
    });
}

TEST_F(MinusHandOver, CounterWrapsFromTheSmallestToTheLargestValue) {
    InInitialisedDialog([&] {
        g_counter = INT_MIN;
        FirstPress();
        EXPECT_EQ(g_counter, INT_MAX);
    });
}

}  // namespace
