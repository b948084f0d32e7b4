// The main dialog run modally: creation, refresh, data exchange, OK, Cancel and the keyboard.
#include <climits>

#include "dialog_fixture.h"
#include "user_internal.h"
#include "wait_until.h"

namespace {

using test_support::DialogTest;
using test_support::ScriptedDlg;

TEST_F(DialogTest, CreationShowsZeroSetsIconsFocusesPlusAndStartsTheWorker) {
    const INT_PTR result = Run({
        [](ScriptedDlg& d) {
            EXPECT_EQ(d.Text(IDC_COUNTER), u"0");
            EXPECT_EQ(::GetFocus(), d.Item(IDC_PLUS));
            const auto big = ::SendMessageW(d.m_hWnd, WM_GETICON, ICON_BIG, 0);
            EXPECT_NE(big, 0);
            EXPECT_EQ(big, ::SendMessageW(d.m_hWnd, WM_GETICON, ICON_SMALL, 0));
            EXPECT_TRUE(::IsWindowVisible(d.m_hWnd));
            // Pocket PC: full screen, with the Done button and the empty menu bar.
            const user::Frame frame = user::Snapshot(d.m_hWnd).frame;
            EXPECT_EQ(frame.width, user::kScreenWidth);
            EXPECT_EQ(frame.height, user::kScreenHeight);
            EXPECT_FALSE(frame.okButton.Empty());
            EXPECT_FALSE(frame.menuBar.Empty());
            // Right after creation the user interface thread owns the counter mutex, which is why
            // the increment worker ends up waiting on it.
            EXPECT_EQ(kernel::testing::MutexOwnerId(g_hCounterMutex), GetCurrentThreadId());
        },
        [this](ScriptedDlg& d) {
            // The step waits for the increment worker to wait on the mutex and for its single log
            // line, then cancels. The counter stays 0 because no increment got through.
            ASSERT_TRUE(test_support::WaitUntil([] { return kernel::testing::WaiterCount(g_hCounterMutex) == 1; }));
            ASSERT_TRUE(log_->WaitForLines(1));
            EXPECT_EQ(log_->Texts(), std::vector<std::string>{LOG_INCREMENT_BLOCKED});
            ::PostMessageW(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        },
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(g_counter, 0);
}

TEST_F(DialogTest, RefreshShowsTheCounterOnEveryTimerMessageWhateverItsIdentifier) {
    int setTexts = 0;
    // These are static so the capture-free countingProc can reach them; unary plus below turns
    // that lambda into a window procedure pointer.
    static int* counted = nullptr;
    counted = &setTexts;
    static WNDPROC editProc = nullptr;
    // Counts what reaches the edit box, to tell a rewrite from leaving it alone.
    auto countingProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_SETTEXT) ++*counted;
        return ::CallWindowProcW(editProc, h, m, w, l);
    };
    struct Case {
        int counter;
        const char16_t* shown;
    };
    // The extreme values check the sign and all ten digits. 7 comes last so the later steps start
    // from a box that shows 7.
    const Case kCases[] = {{-1, u"-1"}, {INT_MAX, u"2147483647"}, {INT_MIN, u"-2147483648"}, {7, u"7"}};
    std::vector<ScriptedDlg::Step> steps;
    steps.push_back([&](ScriptedDlg& d) {
        editProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
            d.Item(IDC_COUNTER), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+countingProc)));
    });
    for (const Case& c : kCases) {
        const WPARAM timerId = &c == &kCases[0] ? 7 : 1;  // any identifier refreshes
        // Each case takes two steps: set the counter and post a timer message, then read the box
        // once that message has been handled.
        steps.push_back([&c, timerId](ScriptedDlg& d) {
            g_counter = c.counter;  // the user interface thread owns both mutexes here
            ::PostMessageW(d.m_hWnd, WM_TIMER, timerId, 0);
        });
        steps.push_back([&c](ScriptedDlg& d) { EXPECT_EQ(d.Text(IDC_COUNTER), c.shown); });
    }
    steps.push_back([&](ScriptedDlg& d) {
        // The box already shows 7: the refresh leaves it alone.
        setTexts = 0;
        ::PostMessageW(d.m_hWnd, WM_TIMER, 1, 0);
    });
    // Writing 007 changes the text but not its value. The single WM_SETTEXT that follows shows
    // that the refresh compares texts, not numbers.
    steps.push_back([&](ScriptedDlg& d) {
        EXPECT_EQ(setTexts, 0);
        ::SetWindowTextW(d.Item(IDC_COUNTER), u"007");
        setTexts = 0;
        ::PostMessageW(d.m_hWnd, WM_TIMER, 1, 0);
    });
    steps.push_back([&](ScriptedDlg& d) {
        EXPECT_EQ(setTexts, 1);
        EXPECT_EQ(d.Text(IDC_COUNTER), u"7");
        ::PostMessageW(d.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(Run(steps), IDCANCEL);
}

TEST_F(DialogTest, OkStoresTheTextsIntegerAndEndsTheDialog) {
    // Parsing skips leading spaces, accepts an optional sign and stops at the first non-digit. So
    // 12abc gives 12, 0x1A gives 0, and 12 followed by 70 letters still gives 12.
    const struct {
        std::u16string text;
        int stored;
    } kCases[] = {{u"12", 12},      {u"12abc", 12}, {u"  7", 7}, {u"+5", 5},
                  {u"-0", 0},       {u"0x1A", 0},   {u"-2147483648", INT_MIN},
                  {u"12" + std::u16string(70, u'q'), 12}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        // Each case runs a fresh dialog; Run waits for the previous dialog's worker before it
        // returns.
        const INT_PTR result = Run({[&](ScriptedDlg& d) {
            ::SetWindowTextW(d.Item(IDC_COUNTER), c.text.c_str());
            // The caption's OK button gives IDOK.
            ::PostMessageW(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }});
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(g_counter, c.stored);
    }
}

TEST_F(DialogTest, OkWithTextThatIsNoIntegerPromptsAndKeepsTheDialogOpen) {
    // None of these texts holds an integer the dialog accepts: nothing, only spaces, letters, a
    // sign without digits, a space between sign and digit, a digit after 63 spaces, and a value
    // beyond the int range.
    const std::u16string kBad[] = {u"",   u"   ", u"abc",       u"-", u"- 5",
                                   std::u16string(63, u' ') + u"5", u"99999999999"};
    for (const std::u16string& bad : kBad) {
        SCOPED_TRACE(std::string(bad.begin(), bad.end()));
        HWND dialog = nullptr;
        const INT_PTR result = Run({
            [&](ScriptedDlg& d) {
                dialog = d.m_hWnd;
                // 41 marks the counter, so any store at all would show.
                g_counter = 41;
                ::SetWindowTextW(d.Item(IDC_COUNTER), bad.c_str());
                ::PostMessageW(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            },
            // Runs inside the prompt's own loop.
            [&](ScriptedDlg& d) {
                // This step's message was posted after OK's command. OK's handler has therefore
                // already opened the prompt, and the prompt's own loop delivers this message.
                const HWND box = test_support::OpenMessageBox();
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(test_support::MessageBoxText(box), u"Tapez un nombre entier.");
                WCHAR caption[32];
                ::GetWindowTextW(box, caption, 32);
                // Quellor is the application name that SetUp gives the fixture's application.
                EXPECT_EQ(std::u16string(caption), u"Quellor");
                EXPECT_EQ(user::MessageBoxType(box), static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND));
                EXPECT_EQ(::GetParent(box), dialog);
                // The prompt disables its owner dialog while it is up.
                EXPECT_FALSE(::IsWindowEnabled(dialog));
                // A timer message still reaches the dialog, but starts no second transfer.
                ::PostMessageW(d.m_hWnd, WM_TIMER, 1, 0);
            },
            [&](ScriptedDlg& d) {
                // The timer message left the typed text untouched.
                EXPECT_EQ(d.Text(IDC_COUNTER), bad);
                d.Key(VK_RETURN);  // closes the prompt
            },
            [&](ScriptedDlg& d) {
                EXPECT_EQ(test_support::OpenMessageBox(), nullptr);
                EXPECT_TRUE(::IsWindowEnabled(dialog));
                // The counter is still 41 because the failed transfer stored nothing.
                EXPECT_EQ(g_counter, 41);
                EXPECT_EQ(::GetFocus(), d.Item(IDC_COUNTER));
                // The whole text is selected, so typing replaces it; for abc the selection is (0,
                // 3).
                EXPECT_EQ(d.Selection(IDC_COUNTER), std::make_pair(0, static_cast<int>(bad.size())));
                EXPECT_EQ(d.Text(IDC_COUNTER), bad);
                // A corrected text and a second OK succeed.
                ::SetWindowTextW(d.Item(IDC_COUNTER), u"8");
                ::PostMessageW(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            },
        });
        EXPECT_EQ(result, IDOK);
        // The second OK stores 8 and ends the dialog with IDOK.
        EXPECT_EQ(g_counter, 8);
    }
}

TEST_F(DialogTest, CancelEndsWithoutReadingTheBox) {
    const INT_PTR result = Run({[](ScriptedDlg& d) {
        g_counter = 3;
        ::SetWindowTextW(d.Item(IDC_COUNTER), u"99");
        // Escape ends the dialog with IDCANCEL and the 99 in the box is never read, so the counter
        // keeps 3.
        d.Key(VK_ESCAPE);
    }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(g_counter, 3);
}

TEST_F(DialogTest, CloseRequestIsCancel) {
    // A close request ends the modal loop with IDCANCEL, the same as Cancel.
    EXPECT_EQ(Run({[](ScriptedDlg& d) { ::PostMessageW(d.m_hWnd, WM_CLOSE, 0, 0); }}), IDCANCEL);
}

TEST_F(DialogTest, TabMovesThroughTheControlsInTemplateOrder) {
    // Tab goes from plus to minus to the edit box and wraps back to plus; Shift+Tab walks back
    // from plus to the box and then to minus.
    const INT_PTR result = Run({
        [](ScriptedDlg& d) { d.Key(VK_TAB); },
        [](ScriptedDlg& d) {
            EXPECT_EQ(::GetFocus(), d.Item(IDC_MINUS));
            d.Key(VK_TAB);
        },
        [](ScriptedDlg& d) {
            // Tabbing into the edit box selects all of its text.
            EXPECT_EQ(::GetFocus(), d.Item(IDC_COUNTER));
            // The box shows one character, 0, so selecting all of it gives (0, 1).
            EXPECT_EQ(d.Selection(IDC_COUNTER), std::make_pair(0, 1));
            d.Key(VK_TAB);
        },
        [](ScriptedDlg& d) {
            EXPECT_EQ(::GetFocus(), d.Item(IDC_PLUS));
            d.ShiftTab();
        },
        [](ScriptedDlg& d) {
            EXPECT_EQ(::GetFocus(), d.Item(IDC_COUNTER));
            d.ShiftTab();
        },
        [](ScriptedDlg& d) {
            EXPECT_EQ(::GetFocus(), d.Item(IDC_MINUS));
            d.Key(VK_ESCAPE);
        },
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogTest, EnterClicksTheFocusedButtonAndIsOkInTheEditBox) {
    const INT_PTR result = Run({
        [](ScriptedDlg& d) {
            // Enter is pressed only once the increment worker is waiting on the mutex; the next
            // step then finds the counter at 1.
            ASSERT_TRUE(test_support::WaitUntil([] { return kernel::testing::WaiterCount(g_hCounterMutex) == 1; }));
            d.Key(VK_RETURN);  // on "++"
        },
        [](ScriptedDlg& d) {
            // Enter on the focused ++ button ran its handler once, and the counter went from 0 to
            // 1.
            EXPECT_EQ(d.handlers.size(), 1u);
            EXPECT_EQ(g_counter, 1);
            d.Key(VK_TAB);
        },
        [](ScriptedDlg& d) { d.Key(VK_TAB); },
        [](ScriptedDlg& d) {
            EXPECT_EQ(::GetFocus(), d.Item(IDC_COUNTER));
            d.Type(u"5");  // replaces the selected text
        },
        [](ScriptedDlg& d) { d.Key(VK_RETURN); },
    });
    // Enter in the edit box acts as OK, and the 5 now shown in the box is stored.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(g_counter, 5);
}

TEST_F(DialogTest, SpaceOnAFocusedButtonClicksIt) {
    const INT_PTR result = Run({
        [](ScriptedDlg& d) { d.Key(VK_TAB); },
        [](ScriptedDlg& d) {
            EXPECT_EQ(::GetFocus(), d.Item(IDC_MINUS));
            d.Type(u" ");  // one decrement
        },
        [this](ScriptedDlg& d) {
            // One "--" handler ran; whether its worker was in time for it is the scheduler's.
            EXPECT_EQ(d.handlers.size(), 1u);
            // The handler has written both of its lines; the reader may still be on its way.
            EXPECT_TRUE(test_support::WaitUntil([this] { return log_->Count(LOG_DISPLAY_REFRESHED) == 1; }));
            // The one click makes the handler log one blocked line and one refreshed line.
            EXPECT_EQ(log_->Count(LOG_DISPLAY_BLOCKED), 1u);
            d.Key(VK_ESCAPE);
        },
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogTest, InputGivenDuringABlockIsHandledAfterItInOrder) {
    std::atomic<ScriptedDlg::Clock::rep> postedAt{0};
    const INT_PTR result = Run({
        [&](ScriptedDlg& d) {
            ASSERT_TRUE(test_support::WaitUntil([] { return kernel::testing::WaiterCount(g_hCounterMutex) == 1; }));
            // The click is posted, so the plus handler runs after this step returns; the helper
            // thread then posts its input while that handler is blocked.
            d.Click(IDC_PLUS);
            // Typed by the user while the handler blocks: the display queues it meanwhile.
            const HWND edit = d.Item(IDC_COUNTER);
            const DWORD ui = GetCurrentThreadId();
            std::thread([edit, ui, &postedAt] {
                // The worker holds the mutex and the user interface thread waits for it.
                test_support::WaitUntil([ui] {
                    const DWORD owner = kernel::testing::MutexOwnerId(g_hCounterMutex);
                    return owner != 0 && owner != ui && kernel::testing::WaiterCount(g_hCounterMutex) == 1;
                });
                // The time is taken just before posting, so the check below places the input
                // inside the handler's span.
                postedAt = ScriptedDlg::Clock::now().time_since_epoch().count();
                ::PostMessageW(edit, WM_LBUTTONDOWN, 0, 0);
                for (char16_t c : std::u16string(u"42")) ::PostMessageW(edit, WM_CHAR, c, 0);
                ::PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
            }).detach();
        },
        [&](ScriptedDlg& d) {
            // This step runs again until the helper has posted and the handler has been timed.
            if (postedAt == 0 || d.handlers.empty()) return d.RunAgain();
            const auto posted = ScriptedDlg::Clock::time_point(ScriptedDlg::Clock::duration(postedAt.load()));
            // The posting time lies between the handler's begin and end, so the input was queued
            // while the handler was running.
            EXPECT_GT(posted, d.handlers[0].begin);
            EXPECT_LT(posted, d.handlers[0].end);
        },
    });
    // The click, the two characters and Escape, each after the block and in their order.
    EXPECT_EQ(result, IDCANCEL);
    // The typed 42 is never stored because Escape cancels; the click's single increment leaves the
    // counter at 1.
    EXPECT_EQ(g_counter, 1);
}

TEST_F(DialogTest, NoRefreshDuringABlockAndOneSoonAfterIt) {
    ScriptedDlg::Span block{};
    std::vector<ScriptedDlg::Clock::time_point> ticks;
    const INT_PTR result = Run({
        [](ScriptedDlg& d) {
            ASSERT_TRUE(test_support::WaitUntil([] { return kernel::testing::WaiterCount(g_hCounterMutex) == 1; }));
            d.Click(IDC_PLUS);
        },
        [&](ScriptedDlg& d) {
            // This step runs again until the click's handler has been timed and a timer message
            // has arrived after it ended.
            if (d.handlers.empty()) return d.RunAgain();
            block = d.handlers[0];
            if (d.ticks.empty() || d.ticks.back() < block.end) return d.RunAgain();
            ticks = d.ticks;
            d.Key(VK_ESCAPE);
        },
    });
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_FALSE(ticks.empty());
    // No tick may fall strictly inside the block, since the user interface thread was inside the
    // handler the whole time.
    for (auto t : ticks) EXPECT_FALSE(t > block.begin && t < block.end) << "a refresh ran during the block";
    const auto firstAfter = std::find_if(ticks.begin(), ticks.end(), [&](auto t) { return t >= block.end; });
    ASSERT_NE(firstAfter, ticks.end());
    // Due during the block, so it comes as soon as the loop runs again.
    EXPECT_LT(*firstAfter - block.end, kTick * 3);
    // The handler must have blocked for at least 90 ms, nine tenths of kHold's 100 ms. The first
    // tick after the block must come within 150 ms, three ticks of 50 ms.
    EXPECT_GE(block.end - block.begin, kHold * 9 / 10);
}

}  // namespace

namespace {

// An exception of the class library's other than the user's, with or without its own message.
class CExplainedException : public CException {
public:
    // Copies at most nMaxError - 1 characters of its message, ends them with a terminator, and
    // reports help context 0.
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) override {
        if (pnHelpContext) *pnHelpContext = 0;
        const std::u16string text = u"Plus de m\u00e9moire.";
        const std::size_t n = std::min<std::size_t>(text.size(), nMaxError - 1);
        std::copy_n(text.data(), n, lpszError);
        lpszError[n] = 0;
        return TRUE;
    }
};

// When make is set, DoDataExchange throws whatever make returns, before any data is exchanged.
class ThrowingDlg : public test_support::ScriptedDlg {
public:
    CException* (*make)() = nullptr;
    void DoDataExchange(CDataExchange* pDX) override {
        if (make != nullptr) throw make();
        ScriptedDlg::DoDataExchange(pDX);
    }
};

TEST_F(DialogTest, AnotherExceptionInATransferIsShownAndTheTransferFails) {
    // The first exception supplies its own message; the CResourceException case checks the text
    // shown for it instead.
    const struct {
        CException* (*make)();
        const char16_t* shown;
    } kCases[] = {
        {[]() -> CException* { return new CExplainedException; }, u"Plus de m\u00e9moire."},
        {[]() -> CException* { return new CResourceException; }, u"Erreur d'application interne."},
    };
    for (const auto& c : kCases) {
        ThrowingDlg dlg;
        BOOL transferred = TRUE;
        const INT_PTR result = Run(dlg, {
            [&](ScriptedDlg& d) {
                dlg.make = c.make;
                // Continue posts the next step before UpdateData opens the box, so that step runs
                // inside the box's own loop.
                d.Continue();
                transferred = dlg.UpdateData(TRUE);  // returns once the box is closed
                dlg.make = nullptr;
            },
            [&](ScriptedDlg& d) {  // in the box's loop
                const HWND box = test_support::OpenMessageBox();
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(test_support::MessageBoxText(box), c.shown);
                EXPECT_EQ(user::MessageBoxType(box) & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
                d.Key(VK_ESCAPE);  // Escape closes the box too
            },
            [&](ScriptedDlg& d) {
                // This step was posted after step two's Escape. It runs once the box has closed,
                // UpdateData has returned FALSE and the first step has ended.
                EXPECT_FALSE(transferred);
                EXPECT_EQ(test_support::OpenMessageBox(), nullptr);
                d.Key(VK_ESCAPE);
            },
        });
        // Each case ends with IDCANCEL from the final Escape.
        EXPECT_EQ(result, IDCANCEL);
    }
}

}  // namespace
