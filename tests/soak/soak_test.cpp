// A soak of the real dialog: CQuellorDlg run modally by the class library on the display (Qt's
// offscreen platform), given thousands of seeded random events by a random user on another
// thread, on a scaled clock. After every tick, tap and OK, and after every dialog, the counter
// must be what the log says, the log only whole lines of the six texts, and the mutexes where
// the hand-overs leave them; a watchdog ends a stalled run with its seed.
//
// A storing OK ends the dialog, as it ends the program; the soak then runs the dialog again,
// which starts from 0 with a new increment worker, as the program's next start would. Decrement
// workers left waiting by a late "--" stay, and a later dialog's "--" serves them.
//
// QUELLOR_SOAK_SEED and QUELLOR_SOAK_EVENTS (read here only) repeat or lengthen a run.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "CounterLocks.h"
#include "input_injector.h"
#include "display_testing.h"
#include "kernel_testing.h"
#include "ledger.h"
#include "log_capture.h"
#include "random_user.h"
#include "resource.h"
#include "soak_dialog.h"
#include "soak_run.h"
#include "wait_until.h"

namespace soak {
namespace {

// Platform time runs at a hundredth: the 2000 ms hold lasts 20 ms and the timer ticks every
// 10 ms, so that ten thousand events fit in CI, ThreadSanitizer included.
constexpr double kTimeScale = 0.005;
constexpr Pace kPace{std::chrono::microseconds(5'000), std::chrono::microseconds(10'000)};
constexpr std::uint64_t kDefaultSeed = 20261216;
constexpr int kDefaultEvents = 10'000;
// No progress at all for this long is a deadlock: far beyond the longest legitimate block.
constexpr auto kStall = std::chrono::seconds(60);

// On the device the increment worker's 2000 ms hold always outlasts the few steps the "++"
// handler takes from its release to its wait; a hundredth of it may not, when this thread is
// kept off a loaded CPU, and the worker would then take the mutex back for a second increment.
// So the hold lasts at least until the handler waits, as it does in real time.
void HoldUntilTheHandlerWaits(SoakRun& run) {
    kernel::testing::SetSleepHook([&run](DWORD ms) {
        const HANDLE mutex = run.kernelMutex.load();
        if (ms != 2000 || mutex == nullptr ||
            kernel::testing::MutexOwnerId(mutex) != GetCurrentThreadId()) {
            return;
        }
        test_support::WaitUntil([mutex] { return kernel::testing::WaiterCount(mutex) > 0; },
                                std::chrono::seconds(20));
    });
}

std::uint64_t Seed() {
    const char* s = std::getenv("QUELLOR_SOAK_SEED");
    return s && *s ? std::strtoull(s, nullptr, 0) : kDefaultSeed;
}

int Events() {
    const char* s = std::getenv("QUELLOR_SOAK_EVENTS");
    return s && *s ? std::atoi(s) : kDefaultEvents;
}

// Ends the process, with the seed and what the threads were doing, when the run stops moving.
class Watchdog {
public:
    explicit Watchdog(SoakRun& run) : run_(run), thread_([this] { Watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard guard(lock_);
            stop_ = true;
        }
        stopped_.notify_all();
        thread_.join();
    }

private:
    void Watch() {
        std::unique_lock guard(lock_);
        std::uint64_t beats = run_.Beats();
        auto last = std::chrono::steady_clock::now();
        while (!stopped_.wait_for(guard, std::chrono::seconds(1), [this] { return stop_; })) {
            const auto now = std::chrono::steady_clock::now();
            if (run_.Beats() != beats) {
                beats = run_.Beats();
                last = now;
                continue;
            }
            if (now - last < kStall) continue;
            const HANDLE kernelMutex = run_.kernelMutex.load();
            const HANDLE lock = g_counterLock.m_hObject;  // made at start-up, never changed
            std::fprintf(stderr,
                         "soak: DEADLOCK, no progress for %lld s [%s]; the user interface thread "
                         "is in %s%s after %ld handlers; kernel mutex: owner %u, %zu waiting; "
                         "mutex object: owner %u, %zu waiting\n",
                         static_cast<long long>(kStall.count()), run_.Where().c_str(),
                         run_.inHandler.load() == 0          ? "no handler"
                         : run_.inHandler.load() == IDC_PLUS ? "the \"++\" handler"
                                                             : "the \"--\" handler",
                         run_.inPrompt.load() ? ", an OK prompt" : "", run_.handlersRun.load(),
                         static_cast<unsigned>(kernel::testing::MutexOwnerId(kernelMutex)),
                         kernel::testing::WaiterCount(kernelMutex),
                         static_cast<unsigned>(kernel::testing::MutexOwnerId(lock)),
                         kernel::testing::WaiterCount(lock));
            std::fflush(stderr);
            std::_Exit(3);
        }
    }

    SoakRun& run_;
    std::mutex lock_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread thread_;  // last: starts once the rest exists
};

TEST(Soak, RandomInputKeepsTheCounterTheLogAndTheLocksInStep) {
    ASSERT_TRUE(test_support::LogCapture::FirstScenarioInProcess())
        << "one scenario per process: run through ctest or with --gtest_filter";
    setenv("QT_QPA_PLATFORM", "offscreen", 0);  // ctest sets it; by hand another may be chosen
    ASSERT_TRUE(display::testing::Start());
    kernel::testing::SetTimeScale(kTimeScale);
    test_support::LogCapture& log = test_support::LogCapture::Install();
    CWinApp app;
    app.m_pszAppName = AfxCopyText(u"Quellor");  // the prompt's caption

    SoakRun run(Seed(), Events());
    // Standard output is the log under test: reports go to standard error.
    std::fprintf(stderr, "soak: seed %llu, %d events (QUELLOR_SOAK_SEED, QUELLOR_SOAK_EVENTS)\n",
                 static_cast<unsigned long long>(run.Seed()), run.Events());
    Ledger ledger(run, log);
    InputInjector input(run);
    RandomUser user(run, input, kPace);
    Watchdog watchdog(run);
    HoldUntilTheHandlerWaits(run);
    const auto start = std::chrono::steady_clock::now();
    std::thread player([&] { user.Play(); });

    int dialogs = 0, ticks = 0, promptTicks = 0, prompts = 0;
    std::u16string shown = u"0";  // the counter's value at load
    for (;;) {
        SoakDlg dlg(run, ledger, input, shown);
        app.m_pMainWnd = &dlg;
        const INT_PTR result = dlg.DoModal();
        ++dialogs;
        ticks += dlg.Ticks();
        promptTicks += dlg.PromptTicks();
        prompts += dlg.Prompts();
        if (app.m_pMainWnd != nullptr) run.Fail("the ended dialog is still the main window");
        // Every change the log shows after the last store counts, and only those.
        ledger.CheckCounter("the end of a dialog");
        shown = Shown(g_counter);
        const bool finishing = run.Snapshot().finishing;
        if (result == IDOK) {
            if (!dlg.Stored()) run.Fail("the dialog ended with IDOK, but no OK stored");
            continue;
        }
        if (result != IDCANCEL) run.Fail("the dialog ended with " + std::to_string(result));
        if (!finishing && !run.Failed())
            run.Fail("the dialog ended before the random user's Cancel");
        break;
    }
    run.Publish([](Facts& f) { f.over = true; });
    player.join();
    ledger.CheckEnd();
    kernel::testing::SetSleepHook(nullptr);

    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    std::fprintf(stderr,
                 "soak: seed %llu, %d events in %.1f s: %s; %s; %d dialogs, %d prompts, %d ticks "
                 "checked, %d ticks during prompts; counter at the end %d\n",
                 static_cast<unsigned long long>(run.Seed()), run.Events(), took.count() / 1000.0,
                 user.Summary().c_str(), ledger.Summary().c_str(), dialogs, prompts, ticks,
                 promptTicks, g_counter);
}

}  // namespace
}  // namespace soak
