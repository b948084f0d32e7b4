/*
 * Implements the dialog fixtures: SetUp clears the message log, the focus and the thread's queue,
 * so nothing from an earlier case leaks in. MakeDialog builds a dialog from a template resource
 * under message_log::DialogProc and records it for TearDown to destroy. The input helpers post to
 * whichever window has the focus at posting time, or to the dialog when none does, and pump after
 * each step, so a key up reaches the focus as its key down left it. ButtonsDialogTest adds a ready
 * IDD_BUTTONS dialog and a drain that logs messages without dispatching them.
 */
#include "window_test.h"

namespace test_support {

namespace {

void PostToFocus(HWND fallback, UINT msg, WPARAM wParam) {
    const HWND focus = GetFocus();
    PostMessageW(focus ? focus : fallback, msg, wParam, 0);
}

}  // namespace

void WindowTest::SetUp() {
    message_log::Reset();
    SetFocus(nullptr);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

void WindowTest::TearDown() {
    message_log::React(nullptr);
    for (HWND h : made_) {
        if (IsWindow(h)) DestroyWindow(h);
    }
}

HWND WindowTest::MakeDialog(WORD id, HWND owner, LPARAM param) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCE(id), RT_DIALOG);
    // When FindResourceW fails, bytes stays null and LoadResource is not called.
    const LPCVOID bytes = found ? LockResource(LoadResource(module, found)) : nullptr;
    EXPECT_NE(bytes, nullptr) << "no template " << id;
    dlg_ = CreateDialogIndirectParamW(module, bytes, owner, &message_log::DialogProc, param);
    EXPECT_NE(dlg_, nullptr);
    made_.push_back(dlg_);
    return dlg_;
}

void WindowTest::Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessageW(dlg_, &msg)) DispatchMessageW(&msg);
    }
}

void WindowTest::Key(WPARAM vk, char16_t ch) {
    PostToFocus(dlg_, WM_KEYDOWN, vk);
    if (ch != 0) PostToFocus(dlg_, WM_CHAR, ch);
    Pump();
    PostToFocus(dlg_, WM_KEYUP, vk);
    Pump();
}

void WindowTest::ShiftTab() {
    PostToFocus(dlg_, WM_KEYDOWN, VK_SHIFT);
    Pump();
    Key(VK_TAB, u'\t');
    PostToFocus(dlg_, WM_KEYUP, VK_SHIFT);
    Pump();
}

void WindowTest::Type(const std::u16string& text) {
    for (char16_t c : text) PostToFocus(dlg_, WM_CHAR, c);
    Pump();
}

void WindowTest::Click(HWND h, POINT down, POINT up) {
    PostMessageW(h, WM_LBUTTONDOWN, 1, MAKELPARAM(down.x, down.y));
    Pump();
    PostMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
    Pump();
}

std::u16string WindowTest::Text(HWND h) {
    WCHAR buffer[256];
    const int n = GetWindowTextW(h, buffer, 256);
    // GetWindowTextW returns 0 for empty text or on failure, giving an empty string; text past 255
    // characters is cut off.
    return std::u16string(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
}

std::pair<int, int> WindowTest::Selection(HWND edit) {
    const LRESULT sel = SendMessageW(edit, EM_GETSEL, 0, 0);
    // EM_GETSEL packs the start in the low word and the end in the high word.
    return {LOWORD(sel), HIWORD(sel)};
}

RECT WindowTest::RectOf(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
}

void ButtonsDialogTest::SetUp() {
    WindowTest::SetUp();
    ASSERT_NE(MakeDialog(IDD_BUTTONS), nullptr);
    // Clearing after the dialog is made drops its creation messages, so each case's log starts
    // empty.
    message_log::Clear();
}

void ButtonsDialogTest::TakeAll(HWND hwnd, UINT first, UINT last) {
    MSG msg;
    while (PeekMessageW(&msg, hwnd, first, last, PM_REMOVE)) message_log::Taken(msg);
}

}  // namespace test_support
