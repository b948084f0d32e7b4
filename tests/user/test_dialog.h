// A dialog of two buttons and an edit box from the window system's test template, on the
// null driver, and input posted to it as the
// display posts it: through the queue, then the dialog keyboard handling, then the control.
#pragma once

#include <vector>

#include "user_driver.h"
#include "winuser.h"

namespace test_support {

class TestDialog {
public:
    TestDialog();
    ~TestDialog();

    HWND Handle() const { return dlg_; }
    HWND Item(int id) const { return GetDlgItem(dlg_, id); }
    user::ControlSnapshot Shown(HWND control) const;

    void Post(HWND to, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        PostMessageW(to, message, wParam, lParam);
    }
    // Takes and handles what is queued, as the dialog's modal loop does, until nothing is.
    void Pump();

    // The commands the dialog got, in order: its controls' notifications among them.
    static std::vector<WPARAM> commands;

private:
    static INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);
    HWND dlg_ = nullptr;
};

}  // namespace test_support
