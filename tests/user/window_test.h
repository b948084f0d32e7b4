// Dialogs made from the test module's templates on the in-memory window system, the loop that
// a dialog runs, and input as the keyboard and the mouse give it.
#pragma once

#include <gtest/gtest.h>

#include <winuser.h>

#include <string>
#include <utility>
#include <vector>

#include "message_log.h"
#include "user_tests_res.h"

namespace test_support {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The dialog of template `id`, run by message_log::DialogProc; the log holds its creation.
    HWND MakeDialog(WORD id, HWND owner = nullptr, LPARAM param = 0);
    HWND Item(int id) const { return GetDlgItem(dlg_, id); }

    // Takes and handles every queued message as a dialog's loop does.
    void Pump();
    // A key down with its character, if it has one, to the focus, and once they are handled the
    // key up to the focus as it is then.
    void Key(WPARAM vk, char16_t ch = 0);
    void ShiftTab();
    // Characters alone, to the focus.
    void Type(const std::u16string& text);
    // A press and a release over `h`, at points relative to it.
    void Click(HWND h, POINT down, POINT up);

public:
    static std::u16string Text(HWND h);
    static std::pair<int, int> Selection(HWND edit);
    static RECT RectOf(HWND h);

protected:
    HWND dlg_ = nullptr;  // the last dialog made

private:
    std::vector<HWND> made_;
};

// IDD_BUTTONS made before each case, with nothing logged yet; TakeAll takes what is queued for
// the log, without handling it.
class ButtonsDialogTest : public WindowTest {
protected:
    void SetUp() override;
    static void TakeAll(HWND hwnd = nullptr, UINT first = 0, UINT last = 0);
};

constexpr WPARAM Command(int id, int code) { return MAKEWPARAM(id, code); }

}  // namespace test_support
