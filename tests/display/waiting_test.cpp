// The waiter: input given while the user interface thread is busy comes afterwards, in order;
// timers end a wait at their time, posts from other threads at once, and waiting costs nothing.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPointingDevice>
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <time.h>

#include "display_fixture.h"
#include "resource.h"

namespace test_support {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Counts only this thread's CPU time, so time spent asleep in a wait adds nothing. 1 s and
// 500000000 ns give 1.5 s.
std::chrono::nanoseconds ThreadCpuTime() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

// The keyboard range WM_KEYDOWN to WM_CHAR, which takes in WM_KEYUP, plus left-button down and up.
bool IsInput(UINT m) {
    return (m >= WM_KEYDOWN && m <= WM_CHAR) || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP;
}

TEST_F(DisplayTest, InputGivenWhileBusyIsHandledAfterwardsInOrder) {
    MakeDialog();
    QWindow* w = Widget();
    const HWND plus = Item(IDC_PLUS), minus = Item(IDC_MINUS), edit = Item(IDC_COUNTER);
    const QPoint minusAt = RectOf(minus).center();
    std::size_t seenWhenBusy = 0;
    // Starts true, so the expectation fails if the busy handler never runs.
    bool queuedWhileBusy = true;
    bool busy = false;
    Clock::time_point busyEnd;
    onMessage_ = [&](HWND, UINT msg, WPARAM wParam, LPARAM) {
        // Only the first click on plus starts the busy spell; `busy` is never reset, so a later
        // click does not.
        if (msg != WM_COMMAND || wParam != MAKEWPARAM(IDC_PLUS, BN_CLICKED) || busy) return;
        busy = true;
        // Qt makes its default devices on first use, as children of the application: here.
        QPointingDevice::primaryPointingDevice();
        QInputDevice::primaryKeyboard();
        // The desktop's input comes on another thread while this one is in the handler.
        std::thread desktop([&] {
            auto key = [&](QEvent::Type type, int k, const char* text) {
                QCoreApplication::postEvent(w, new QKeyEvent(type, k, Qt::NoModifier, text));
            };
            for (int i = 0; i < 2; ++i) {
                key(QEvent::KeyPress, Qt::Key_Tab, "\t");
                key(QEvent::KeyRelease, Qt::Key_Tab, "\t");
            }
            key(QEvent::KeyPress, Qt::Key_5, "5");
            key(QEvent::KeyRelease, Qt::Key_5, "5");
            QCoreApplication::postEvent(
                w, new QMouseEvent(QEvent::MouseButtonPress, minusAt, w->mapToGlobal(minusAt),
                                   Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(
                w, new QMouseEvent(QEvent::MouseButtonRelease, minusAt, w->mapToGlobal(minusAt),
                                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        });
        // Joined so that every event is posted before the 200 ms of busy sleep.
        desktop.join();
        std::this_thread::sleep_for(200ms);  // still busy
        MSG peek;
        // PM_NOREMOVE only looks at the two input ranges, leaving the queue as it was.
        queuedWhileBusy = PeekMessageW(&peek, nullptr, WM_KEYDOWN, WM_CHAR, PM_NOREMOVE) ||
                          PeekMessageW(&peek, nullptr, WM_LBUTTONDOWN, WM_LBUTTONUP, PM_NOREMOVE);
        // Input recorded up to here predates the busy spell; only what follows is compared.
        seenWhenBusy = input_.size();
        busyEnd = Clock::now();
    };

    Click(w, RectOf(plus).center());
    // The minus click is the last input's effect, so the wait ends once every event has been
    // handled.
    const Seen minusClicked{dlg_, WM_COMMAND, MAKEWPARAM(IDC_MINUS, BN_CLICKED)};
    ASSERT_TRUE(Pump([&] {
        return std::find(commands_.begin(), commands_.end(), minusClicked) != commands_.end();
    }));
    Settle();

    EXPECT_FALSE(queuedWhileBusy) << "nothing reaches the queue while the thread does not wait";
    // Each Tab's down and char go to the control that has the focus, and its up to the next one
    // (plus, then minus, then edit). "5" lands in the edit box. 0x0001 is MK_LBUTTON on the down;
    // the up carries 0.
    const std::vector<Seen> expected = {
        {plus, WM_KEYDOWN, VK_TAB},      {plus, WM_CHAR, u'\t'},   {minus, WM_KEYUP, VK_TAB},
        {minus, WM_KEYDOWN, VK_TAB},     {minus, WM_CHAR, u'\t'},  {edit, WM_KEYUP, VK_TAB},
        {edit, WM_KEYDOWN, '5'},         {edit, WM_CHAR, u'5'},    {edit, WM_KEYUP, '5'},
        {minus, WM_LBUTTONDOWN, 0x0001}, {minus, WM_LBUTTONUP, 0},
    };
    std::vector<Seen> after;
    for (std::size_t i = seenWhenBusy; i < input_.size(); ++i) {
        if (IsInput(input_[i].message)) after.push_back(input_[i]);
    }
    EXPECT_EQ(after, expected);
    EXPECT_EQ(TextOf(edit), u"5");
    std::vector<Seen> clicks;
    // Only button clicks count, and they must come in order: plus, then minus.
    std::copy_if(commands_.begin(), commands_.end(), std::back_inserter(clicks), [](const Seen& s) {
        return s.message == WM_COMMAND && HIWORD(s.wParam) == BN_CLICKED;
    });
    const std::vector<Seen> expectedClicks = {
        {dlg_, WM_COMMAND, MAKEWPARAM(IDC_PLUS, BN_CLICKED)},
        {dlg_, WM_COMMAND, MAKEWPARAM(IDC_MINUS, BN_CLICKED)}};
    EXPECT_EQ(clicks, expectedClicks);
}

TEST_F(DisplayTest, ATimerEndsTheWaitAtItsTimeAndWaitingCostsNoCpu) {
    MakeDialog();
    Settle();  // drawn: nothing is left for the display to do
    constexpr auto kPeriod = 400ms;
    const auto start = Clock::now();
    const auto cpuStart = ThreadCpuTime();
    // The dialog's timer is the only thing left to end the wait.
    SetTimer(dlg_, 7, static_cast<UINT>(kPeriod.count()), nullptr);
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    const auto waited = Clock::now() - start;
    const auto cpu = ThreadCpuTime() - cpuStart;
    KillTimer(dlg_, 7);

    EXPECT_EQ(msg.hwnd, dlg_);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(msg.wParam, 7u);
    // Up to 5 ms early is allowed, and up to 2 s late.
    EXPECT_GE(waited, kPeriod - 5ms);
    EXPECT_LT(waited, kPeriod + 2s);
    // Asleep until the deadline: a polling wait would burn most of the period.
    EXPECT_LT(cpu, 100ms) << std::chrono::duration_cast<std::chrono::milliseconds>(cpu).count()
                          << " ms";
}

TEST_F(DisplayTest, APostFromAnotherThreadWakesTheWaitAtOnce) {
    MakeDialog();
    Settle();
    constexpr int kPosts = 5;
    // Written by the poster before each post and read by index wParam here, after GetMessageW
    // returns that post.
    std::array<Clock::time_point, kPosts> posted{};
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::thread poster([&] {
        for (int i = 0; i < kPosts; ++i) {
            std::this_thread::sleep_for(60ms);
            posted[static_cast<std::size_t>(i)] = Clock::now();
            // One post every 60 ms, numbered in wParam.
            PostMessageW(dlg_, WM_USER + 0x40, static_cast<WPARAM>(i), 0);
        }
    });
    // Without a wake the wait has no end (no timer is set): past a few seconds, Qt itself is
    // woken, so that a broken wake fails the latency check rather than hanging the test.
    std::thread watchdog([&] {
        std::unique_lock guard(lock);
        // wait_for returns false only when 5 s pass with done still false; then a queued no-op
        // wakes Qt.
        if (!finished.wait_for(guard, 5s, [&] { return done; })) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        }
    });
    for (int i = 0; i < kPosts; ++i) {
        MSG msg;
        ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
        // Latency runs from the time the poster recorded just before its post.
        const auto latency = Clock::now() - posted[msg.wParam];
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 0x40));
        EXPECT_EQ(msg.wParam, static_cast<WPARAM>(i));
        EXPECT_LT(latency, 500ms)
            << std::chrono::duration_cast<std::chrono::milliseconds>(latency).count() << " ms";
    }
    {
        std::lock_guard guard(lock);
        // Set under the lock and notified, so the watchdog ends without waking Qt.
        done = true;
    }
    finished.notify_all();
    poster.join();
    watchdog.join();
}

TEST_F(DisplayTest, AnotherThreadWaitsOnItsOwnQueueWithoutTheDisplay) {
    MakeDialog();
    std::atomic<bool> ticked{false};
    std::chrono::nanoseconds cpu{};
    std::thread worker([&] {
        const auto cpuStart = ThreadCpuTime();
        // A timer with no window is posted to this thread's own queue under the id SetTimer
        // returns.
        const UINT_PTR id = SetTimer(nullptr, 0, 300, nullptr);
        MSG msg;
        GetMessageW(&msg, nullptr, 0, 0);
        ticked = msg.message == WM_TIMER && msg.wParam == id;
        KillTimer(nullptr, id);
        cpu = ThreadCpuTime() - cpuStart;
    });
    worker.join();
    EXPECT_TRUE(ticked);
    // The worker's CPU time over its 300 ms wait must stay under 100 ms.
    EXPECT_LT(cpu, 100ms) << "it sleeps on its queue, and pumps nobody's events";
}

}  // namespace
}  // namespace test_support
