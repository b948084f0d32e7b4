// "++": the user interface thread hands the kernel mutex to the increment worker and blocks.
#include <climits>

#include "hand_over_fixture.h"

namespace {

using test_support::BlockedFor;
using test_support::DidNotBlock;
using test_support::SameLines;

// Adds nothing to HandOverTest; every test here runs its steps on the dialog's thread through
// InDialog and uses the fixture's press, log and waiter helpers.
class PlusHandOver : public test_support::HandOverTest {};

TEST_F(PlusHandOver, UsualCourseGivesOneIncrementAndBlocksForTheHold) {
    InDialog([&] {
        WaitForIncrementWorker();
        // Before any press the worker has logged once, just before its first wait, and the counter
        // is untouched.
        EXPECT_EQ(log_->Texts(), std::vector<std::string>{LOG_INCREMENT_BLOCKED});
        EXPECT_EQ(g_counter, 0);

        // The press blocks while the worker holds the mutex, and the worker's single increment
        // takes the counter from 0 to 1.
        EXPECT_TRUE(BlockedFor(PressPlus(), 1));
        EXPECT_EQ(g_counter, 1);
        // Once the press returns, the user interface thread owns the kernel mutex again.
        EXPECT_EQ(kernel::testing::MutexOwnerId(g_hCounterMutex), GetCurrentThreadId());

        // One waiter means the worker is back at its wait, ready for the next hand-over.
        ExpectWaiters(g_hCounterMutex, 1);
        // There are five lines: the worker's first "blocked" line, then the press's "display
        // blocked", then three more in scheduler order.
        ASSERT_TRUE(log_->WaitForLines(5));
        const auto lines = log_->Texts();
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[1], LOG_DISPLAY_BLOCKED);
        // The rest of the press in an order the scheduler picks, the worker's two lines in theirs.
        EXPECT_TRUE(SameLines({lines.begin() + 2, lines.end()},
                              {LOG_DISPLAY_REFRESHED, LOG_INCREMENT_DONE, LOG_INCREMENT_BLOCKED}));
        // Searching for the worker's next "blocked" line only from its "done" line onward checks
        // that the worker logs "done" before it waits again.
        auto done = std::find(lines.begin() + 2, lines.end(), LOG_INCREMENT_DONE);
        EXPECT_NE(std::find(done, lines.end(), LOG_INCREMENT_BLOCKED), lines.end());
    });
}

TEST_F(PlusHandOver, PressBeforeTheWorkerFirstWaitsTakesTheMutexBackAtOnce) {
    // The gate holds the worker before it first waits, so the press below finds nobody waiting on
    // the mutex.
    kernel::testing::CloseStartGate();
    InDialog([&] {
        ASSERT_TRUE(kernel::testing::WaitForHeldThreads(1, std::chrono::seconds(10)));

        // With no waiter, the release hands the mutex to no one and the press's own wait takes it
        // back at once. Nothing is incremented, and only the display's two lines appear.
        EXPECT_TRUE(DidNotBlock(PressPlus()));
        EXPECT_EQ(g_counter, 0);
        ASSERT_TRUE(log_->WaitForLines(2));
        EXPECT_EQ(log_->Texts(),
                  (std::vector<std::string>{LOG_DISPLAY_BLOCKED, LOG_DISPLAY_REFRESHED}));

        // Opening the gate lets the worker reach its first wait, which logs its "blocked" line as
        // the third line.
        kernel::testing::OpenStartGate();
        ExpectWaiters(g_hCounterMutex, 1);
        ASSERT_TRUE(log_->WaitForLines(3));
        EXPECT_EQ(LinesFrom(2), std::vector<std::string>{LOG_INCREMENT_BLOCKED});

        // A later press finds the worker waiting and gives the normal hand-over.
        EXPECT_TRUE(BlockedFor(PressPlus(), 1));
        EXPECT_EQ(g_counter, 1);
    });
}

TEST_F(PlusHandOver, PressesInSequenceEachGiveOneIncrementAndTheirLines) {
    constexpr int kPresses = 3;
    InDialog([&] {
        WaitForIncrementWorker();
        for (int i = 0; i < kPresses; ++i) {
            EXPECT_TRUE(BlockedFor(PressPlus(), 1)) << "press " << i;
            // Each press must find the worker waiting again before the next one, or the next press
            // would not block.
            ExpectWaiters(g_hCounterMutex, 1);
        }
        EXPECT_EQ(g_counter, kPresses);
        // 1 + 4 * 3 = 13 lines: the worker's first "blocked" line, plus four per press (display
        // blocked, refreshed, increment done, increment blocked).
        ASSERT_TRUE(log_->WaitForLines(1 + 4 * kPresses));
        // 3 + 1 = 4 "blocked" lines from the worker: one before its first wait and one after each
        // increment.
        EXPECT_EQ(log_->Count(LOG_INCREMENT_BLOCKED), kPresses + 1u);
        EXPECT_EQ(log_->Count(LOG_INCREMENT_DONE), static_cast<std::size_t>(kPresses));
        EXPECT_EQ(log_->Count(LOG_DISPLAY_BLOCKED), static_cast<std::size_t>(kPresses));
        EXPECT_EQ(log_->Count(LOG_DISPLAY_REFRESHED), static_cast<std::size_t>(kPresses));
    });
}

TEST_F(PlusHandOver, CounterWrapsFromTheLargestToTheSmallestValue) {
    InDialog([&] {
        WaitForIncrementWorker();
        g_counter = INT_MAX;  // we own the kernel mutex: no worker can touch it now
        EXPECT_TRUE(BlockedFor(PressPlus(), 1));
        // One increment from INT_MAX is expected to land on INT_MIN.
        EXPECT_EQ(g_counter, INT_MIN);
    });
}

TEST_F(PlusHandOver, WithoutAWorkerPressesNeitherBlockNorIncrement) {
    // The worker thread fails to start, so no one ever waits on the mutex.
    kernel::testing::FailNextThreadStart();
    InDialog([&] {
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(DidNotBlock(PressPlus()));
        EXPECT_EQ(g_counter, 0);
        // Each of the two presses gives only the display's two lines, so there are four in all.
        ASSERT_TRUE(log_->WaitForLines(4));
        EXPECT_EQ(log_->Texts(),
                  (std::vector<std::string>{LOG_DISPLAY_BLOCKED, LOG_DISPLAY_REFRESHED,
                                            LOG_DISPLAY_BLOCKED, LOG_DISPLAY_REFRESHED}));
    });
}

}  // namespace
