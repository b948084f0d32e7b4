// The single-copy check against a screen of made-up windows: which window counts as the running
// copy's, how many searches are made, and the priority the thread waits at between them.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "afx_internal.h"
#include "kernel_testing.h"
#include "user_driver.h"

namespace {

// Another process running this very executable, and one running another: the windows' owners.
class Process {
public:
    // Forks a child. A child on the same executable only pauses, because a fork keeps the test's
    // own image. For another executable, the child replaces itself with /bin/sleep, and the parent
    // polls /proc/<pid>/exe up to 200 times at 5 ms, about one second, until that link differs
    // from the test's own. Only then does the child count as another program.
    explicit Process(bool sameExecutable) {
        pid_ = fork();
        if (pid_ == 0) {
            if (!sameExecutable) execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
            for (;;) pause();
        }
        // Until the other program has replaced this one, /proc still shows ours.
        for (int i = 0; i < 200 && !sameExecutable && Exe() == Exe(getpid()); ++i) usleep(5000);
    }
    // SIGKILL ends the child whether it paused or slept, and waitpid reaps it so no zombie
    // outlives the test.
    ~Process() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    DWORD pid() const { return static_cast<DWORD>(pid_); }

private:
    // A p of 0 means the child. readlink writes no terminating zero, so the string is built from
    // the returned length n, and a failed read gives an empty string.
    std::string Exe(pid_t p = 0) const {
        char path[4096];
        const std::string link = "/proc/" + std::to_string(p ? p : pid_) + "/exe";
        const ssize_t n = readlink(link.c_str(), path, sizeof path);
        return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : "";
    }
    pid_t pid_;
};

// Supplies the driver's window listing and raising from fixed data. The members are static so that
// &Screen::List and &Screen::Raise can be handed to the driver without an object.
struct Screen {
    static std::vector<user::ScreenWindow> windows;
    static std::vector<std::uint64_t> raised;
    static int listings;
    // Each call is one search of the screen, and the tests count searches through listings.
    static std::vector<user::ScreenWindow> List() {
        ++listings;
        return windows;
    }
    // Records every raised window in order and always reports success.
    static bool Raise(std::uint64_t id) {
        raised.push_back(id);
        return true;
    }
};
std::vector<user::ScreenWindow> Screen::windows;
std::vector<std::uint64_t> Screen::raised;
int Screen::listings = 0;

class SingleCopy : public ::testing::Test {
protected:
    // The statics outlive each test, so they are cleared here. The time scale is lowered and then
    // restored in TearDown; the search tests ask for forty waits of 250 ms, ten seconds in all.
    void SetUp() override {
        TCHAR path[MAX_PATH];
        ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
        exePath = path;
        Screen::windows.clear();
        Screen::raised.clear();
        Screen::listings = 0;
        user::Driver screen{};
        screen.listScreenWindows = &Screen::List;
        screen.raiseScreenWindow = &Screen::Raise;
        user::SetDriver(screen);
        kernel::testing::SetTimeScale(0.01);
    }
    // Puts back the sleep hook, the time scale and the null driver, so later tests start from the
    // defaults.
    void TearDown() override {
        kernel::testing::SetSleepHook({});
        kernel::testing::SetTimeScale(1.0);
        user::SetDriver(user::NullDriver());
    }

    // A first copy holds the executable's name, as a running copy does.
    void FirstCopyRuns() {
        // Every backslash becomes a slash in the mutex's name. Per the first test,
        // AfxActivateRunningCopy claims the same name on a first start, so holding it here makes
        // the call see a running copy.
        std::u16string name = exePath;
        for (auto& c : name) c = c == u'\\' ? u'/' : c;
        firstCopy = CreateMutexW(nullptr, FALSE, name.c_str());
        ASSERT_NE(firstCopy, nullptr);
    }

    // A window that passes every check: visible, unowned, a captioned popup of class "Dialog".
    // Each case in the second test departs from it in exactly one property.
    user::ScreenWindow Window(std::uint64_t id, DWORD pid) {
        user::ScreenWindow w;
        w.id = id;
        w.processId = pid;
        w.visible = true;
        w.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
        w.className = u"Dialog";
        return w;
    }

    std::u16string exePath;
    HANDLE firstCopy = nullptr;
};

// No mutex holds the name yet, so the call returns FALSE without listing any windows. The name
// stays held within this process, so the second call finds window 1 and raises it.
TEST_F(SingleCopy, TheFirstStartRunsWithoutLookingForWindows) {
    EXPECT_FALSE(AfxActivateRunningCopy(exePath));
    EXPECT_EQ(Screen::listings, 0);
    // ... and it holds the name from then on: a second start looks.
    Process copy(true);
    Screen::windows = {Window(1, copy.pid())};
    EXPECT_TRUE(AfxActivateRunningCopy(exePath));
    EXPECT_EQ(Screen::raised, std::vector<std::uint64_t>{1});
}

// Windows 10 to 19 each fail one check, and 20 and 21 both fit. Only 20, the first fitting one in
// list order, is raised, and a single listing suffices because it matches at once.
TEST_F(SingleCopy, OnlyAnUnownedVisibleTopLevelWindowOfTheSameExecutableIsTheCopys) {
    FirstCopyRuns();
    Process copy(true);
    Process stranger(false);
    std::vector<user::ScreenWindow> passedOver;
    auto add = [&](std::uint64_t id, auto change) {
        user::ScreenWindow w = Window(id, copy.pid());
        change(w);
        passedOver.push_back(w);
    };
    add(10, [&](auto& w) { w.processId = stranger.pid(); });  // another program
    add(11, [](auto& w) { w.processId = 0; });                // a process nobody names
    add(12, [](auto& w) { w.visible = false; });
    add(13, [](auto& w) { w.style |= WS_CHILD; });
    add(14, [](auto& w) { w.exStyle |= WS_EX_TOOLWINDOW; });
    add(15, [](auto& w) { w.ownerId = 99; });
    add(16, [](auto& w) { w.className = u"shfind"; });
    add(17, [](auto& w) { w.className = u"static"; });
    add(18, [](auto& w) { w.className = u"STATIC"; });  // class names know no case
    add(19, [](auto& w) { w.className = u"CursorWindow"; });
    Screen::windows = passedOver;
    Screen::windows.push_back(Window(20, copy.pid()));
    Screen::windows.push_back(Window(21, copy.pid()));  // behind the first that fits

    EXPECT_TRUE(AfxActivateRunningCopy(exePath));
    EXPECT_EQ(Screen::raised, std::vector<std::uint64_t>{20});
    EXPECT_EQ(Screen::listings, 1);
}

// With no fitting window there are 40 listings, each followed by a 250 ms wait at idle priority.
// The priority returns to its earlier value, and FALSE means the caller goes on as the copy.
TEST_F(SingleCopy, FortySearchesAtIdlePriorityThenTheCopyRuns) {
    FirstCopyRuns();
    const int before = GetThreadPriority(GetCurrentThread());
    std::vector<int> prioritiesWhileWaiting;
    std::vector<DWORD> waits;
    kernel::testing::SetSleepHook([&](DWORD ms) {
        waits.push_back(ms);
        prioritiesWhileWaiting.push_back(GetThreadPriority(GetCurrentThread()));
    });
    EXPECT_FALSE(AfxActivateRunningCopy(exePath));
    EXPECT_EQ(Screen::listings, 40);
    EXPECT_EQ(waits, std::vector<DWORD>(40, 250));
    EXPECT_EQ(prioritiesWhileWaiting, std::vector<int>(40, THREAD_PRIORITY_IDLE));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), before);
    EXPECT_TRUE(Screen::raised.empty());
}

// The hook runs in the wait after each listing, and the window appears after the fifth listing.
// The sixth listing therefore finds it, and no further searches are made.
TEST_F(SingleCopy, AWindowThatAppearsDuringTheSearchesIsFound) {
    FirstCopyRuns();
    Process copy(true);
    kernel::testing::SetSleepHook([&](DWORD) {
        if (Screen::listings == 5) Screen::windows = {Window(7, copy.pid())};
    });
    EXPECT_TRUE(AfxActivateRunningCopy(exePath));
    EXPECT_EQ(Screen::listings, 6);
    EXPECT_EQ(Screen::raised, std::vector<std::uint64_t>{7});
}

}  // namespace
