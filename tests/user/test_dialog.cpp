/*
 * Builds the two-buttons-and-box dialog straight from its template, with a procedure that only
 * appends each WM_COMMAND's wParam to the shared static list. It drives the dialog by draining the
 * queue, offering each message to IsDialogMessageW before DispatchMessageW. The constructor
 * empties that list, so a second TestDialog alive at the same time shares it and resets it.
 */
#include "test_dialog.h"

#include <gtest/gtest.h>

#include "user_tests_res.h"

namespace test_support {

std::vector<WPARAM> TestDialog::commands;

INT_PTR CALLBACK TestDialog::DialogProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_COMMAND) commands.push_back(wParam);
    return msg == WM_INITDIALOG;  // the first tab stop gets the focus
}

TestDialog::TestDialog() {
    commands.clear();
    const HINSTANCE module = GetModuleHandleW(nullptr);
    const HRSRC res = FindResourceW(module, MAKEINTRESOURCE(IDD_TWO_BUTTONS_AND_BOX), RT_DIALOG);
    const LPCVOID bytes = LockResource(LoadResource(module, res));
    dlg_ = CreateDialogIndirectParamW(module, bytes, nullptr, &DialogProc, 0);
    EXPECT_NE(dlg_, nullptr);
}

TestDialog::~TestDialog() {
    // IsWindow skips a dialog the test already destroyed or one that was never made.
    if (IsWindow(dlg_)) DestroyWindow(dlg_);
}

user::ControlSnapshot TestDialog::Shown(HWND control) const {
    for (const user::ControlSnapshot& c : user::Snapshot(dlg_).controls) {
        if (c.handle == control) return c;
    }
    ADD_FAILURE() << "no such control shown";
    return {};
}

void TestDialog::Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessageW(dlg_, &msg)) DispatchMessageW(&msg);
    }
}

}  // namespace test_support
