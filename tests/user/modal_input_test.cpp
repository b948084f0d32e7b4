// A disabled window takes no input from the host: the dialog behind its message box gets no
// close, no caption OK, no click and no key, and is as it was once the box is answered. What
// the dialog itself posts, and the dialog's timer, still reach it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "user_tests_res.h"
#include "user_driver.h"
#include "winuser.h"

namespace {

using namespace std::chrono_literals;

// A host that gives input as the display does: from inside the user interface thread's wait,
// one event's messages per wait. A turn returns false to be asked again at the next wait,
// after the null driver's wait of at most 10 ms.
std::deque<std::function<bool()>> g_turns;

void HostWait(std::optional<user::Clock::time_point> deadline) {
    if (g_turns.empty()) {
        ADD_FAILURE() << "the host was asked for more than it had";
        PostMessageW(nullptr, WM_QUIT, 0, 0);  // ends whatever loop waits
        return;
    }
    if (g_turns.front()()) {
        g_turns.pop_front();
        return;
    }
    const auto soon = user::Clock::now() + 10ms;
    user::NullDriver().wait(deadline ? std::min(*deadline, soon) : soon);
}

// One event's messages, given in one turn.
void Give(std::vector<MSG> messages) {
    g_turns.push_back([messages] {
        for (const MSG& m : messages) PostMessageW(m.hwnd, m.message, m.wParam, m.lParam);
        return true;
    });
}

struct Seen {
    UINT message;
    WPARAM wParam;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> g_seen;  // what the dialog procedure got, but its timer ticks

INT_PTR CALLBACK RecordingProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_COMMAND || msg == WM_CLOSE || msg == WM_TIMER) g_seen.push_back({msg, wParam});
    return msg == WM_INITDIALOG;
}

class ModalInput : public ::testing::Test {
protected:
    void SetUp() override {
        user::Driver host{};
        host.wait = &HostWait;
        user::SetDriver(host);
        ASSERT_TRUE(user::StartDriver());
        const HMODULE module = GetModuleHandleW(nullptr);
        const HRSRC found = FindResourceW(module, MAKEINTRESOURCE(IDD_TWO_BUTTONS_AND_BOX), RT_DIALOG);
        ASSERT_NE(found, nullptr);
        dlg_ = CreateDialogIndirectParamW(module, LockResource(LoadResource(module, found)), nullptr,
                                          &RecordingProc, 0);
        ASSERT_NE(dlg_, nullptr);
        edit_ = GetDlgItem(dlg_, IDC_BOX);
        SetWindowTextW(edit_, u"abc");
        SetFocus(edit_);
        SendMessageW(edit_, EM_SETSEL, 0, -1);
        g_seen.clear();
    }

    void TearDown() override {
        g_turns.clear();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        if (IsWindow(dlg_)) DestroyWindow(dlg_);
        user::SetDriver(user::NullDriver());
    }

    // The dialog's loop, until the host has given all it had.
    void RunDialog() {
        bool done = false;
        g_turns.push_back([&done] {
            done = true;
            return PostMessageW(nullptr, WM_NULL, 0, 0) != FALSE;  // the loop wakes to see it
        });
        MSG msg;
        while (!done && GetMessageW(&msg, nullptr, 0, 0)) {
            if (!IsDialogMessageW(dlg_, &msg)) DispatchMessageW(&msg);
        }
    }

    // The prompt over the dialog; the host answers it with Return once it has given the rest.
    int RunPrompt() {
        g_turns.push_back([] {
            PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 1);  // the box's OK has the focus
            return true;
        });
        return MessageBoxW(dlg_, u"Tapez un nombre entier.", u"Quellor", MB_ICONEXCLAMATION);
    }

    std::u16string EditText() const {
        WCHAR text[64];
        const int n = GetWindowTextW(edit_, text, 64);
        return std::u16string(text, static_cast<std::size_t>(std::max(n, 0)));
    }

    HWND dlg_ = nullptr;
    HWND edit_ = nullptr;
};

struct InputCase {
    const char* name;
    // The host's events, in turns; and what the enabled dialog gets from them.
    std::function<std::vector<std::vector<MSG>>(HWND dlg)> events;
    Seen reaction;
    friend void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }
};

MSG To(HWND h, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return MSG{h, message, wParam, lParam, 0, {0, 0}};
}

const InputCase kInputs[] = {
    {"CloseRequest", [](HWND dlg) { return std::vector<std::vector<MSG>>{{To(dlg, WM_CLOSE)}}; },
     {WM_CLOSE, 0}},
    {"CaptionOk",
     [](HWND dlg) {
         return std::vector<std::vector<MSG>>{{To(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED))}};
     },
     {WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)}},
    {"ClickOnMinus",
     [](HWND dlg) {
         const HWND minus = GetDlgItem(dlg, IDC_SECOND);
         return std::vector<std::vector<MSG>>{{To(minus, WM_LBUTTONDOWN, 1, MAKELPARAM(5, 5))},
                                              {To(minus, WM_LBUTTONUP, 0, MAKELPARAM(5, 5))}};
     },
     {WM_COMMAND, MAKEWPARAM(IDC_SECOND, BN_CLICKED)}},
    {"TypingInTheEditBox",
     [](HWND dlg) {
         const HWND edit = GetDlgItem(dlg, IDC_BOX);
         return std::vector<std::vector<MSG>>{
             {To(edit, WM_KEYDOWN, '7', 1), To(edit, WM_CHAR, u'7', 1)}, {To(edit, WM_KEYUP, '7', 0xC0000001)}};
     },
     {WM_COMMAND, MAKEWPARAM(IDC_BOX, EN_CHANGE)}},
    {"EscapeToTheDialog",
     [](HWND dlg) {
         return std::vector<std::vector<MSG>>{{To(dlg, WM_KEYDOWN, VK_ESCAPE, 1), To(dlg, WM_CHAR, 0x1B, 1)}};
     },
     {WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)}},
};

class HostInput : public ModalInput, public ::testing::WithParamInterface<InputCase> {};

TEST_P(HostInput, ReachesTheDialogOnlyWhenNoMessageBoxDisablesIt) {
    // Enabled, the dialog reacts: the host's input is real input.
    for (const std::vector<MSG>& event : GetParam().events(dlg_)) Give(event);
    RunDialog();
    EXPECT_NE(std::find(g_seen.begin(), g_seen.end(), GetParam().reaction), g_seen.end())
        << "the enabled dialog did not react";

    SetWindowTextW(edit_, u"abc");
    SetFocus(edit_);
    SendMessageW(edit_, EM_SETSEL, 0, -1);
    g_seen.clear();
    // Behind its message box, the same input changes nothing, then or after.
    bool boxWasUp = false;
    g_turns.push_back([&] {
        boxWasUp = !IsWindowEnabled(dlg_);
        return true;
    });
    for (const std::vector<MSG>& event : GetParam().events(dlg_)) Give(event);
    EXPECT_EQ(RunPrompt(), IDOK);
    EXPECT_TRUE(boxWasUp);
    RunDialog();  // nothing of it is left over either
    EXPECT_TRUE(g_seen.empty()) << "the dialog got message 0x" << std::hex << g_seen.front().message;
    EXPECT_TRUE(IsWindowEnabled(dlg_));
    EXPECT_EQ(GetFocus(), edit_);
    EXPECT_EQ(EditText(), u"abc");
    EXPECT_EQ(SendMessageW(edit_, EM_GETSEL, 0, 0), MAKELONG(0, 3));
}

INSTANTIATE_TEST_SUITE_P(Events, HostInput, ::testing::ValuesIn(kInputs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModalInput, TheProgramsOwnPostsAndTheTimerStillReachTheDisabledDialog) {
    SetTimer(dlg_, 7, 20, nullptr);
    std::thread worker;
    g_turns.push_back([&] {
        worker = std::thread([this] { PostMessageW(dlg_, WM_COMMAND, MAKEWPARAM(IDC_FIRST, BN_CLICKED), 0); });
        return true;
    });
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    g_turns.push_back([&] {
        const bool tick = std::find(g_seen.begin(), g_seen.end(), Seen{WM_TIMER, 7}) != g_seen.end();
        const bool post = std::find(g_seen.begin(), g_seen.end(),
                                    Seen{WM_COMMAND, MAKEWPARAM(IDC_FIRST, BN_CLICKED)}) != g_seen.end();
        return (tick && post) || std::chrono::steady_clock::now() > giveUp;
    });
    RunPrompt();
    worker.join();
    KillTimer(dlg_, 7);
    EXPECT_NE(std::find(g_seen.begin(), g_seen.end(), Seen{WM_TIMER, 7}), g_seen.end());
    EXPECT_NE(std::find(g_seen.begin(), g_seen.end(), Seen{WM_COMMAND, MAKEWPARAM(IDC_FIRST, BN_CLICKED)}),
              g_seen.end());
}

TEST_F(ModalInput, ShiftLetGoBehindTheBoxIsUpAfterIt) {
    // Shift goes down on the dialog, then the box comes; it goes up while the box is up.
    Give({To(edit_, WM_KEYDOWN, VK_SHIFT, 1)});
    RunDialog();
    ASSERT_LT(GetKeyState(VK_SHIFT), 0);
    Give({To(edit_, WM_KEYUP, VK_SHIFT, 0xC0000001)});
    RunPrompt();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "Shift stays down: Tab would go backwards";
}

}  // namespace
