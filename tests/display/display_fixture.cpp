/*
 * Builds the program's dialog from its resource template, records the commands and closes its
 * procedure gets, and turns the thread's message queue the way the dialog's loop would. SetUp
 * clears the command log and starts the display. MakeDialog creates the dialog and pumps until the
 * display has a window for it. Pump and Settle log each message they take, except their own timer
 * ticks, into input_ and route it through IsDialogMessageW or DispatchMessageW. The mouse and key
 * helpers send Qt events straight to that window, bypassing the queue.
 */
#include "display_fixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cstdlib>

#include "display_testing.h"
#include "resource.h"
#include "shell_frame.h"
#include "user_window.h"

namespace test_support {

// Static because DialogProc is a static callback with no fixture pointer; SetUp clears it so one
// test never sees another's entries.
std::vector<Seen> DisplayTest::commands_;
std::function<void(HWND, UINT, WPARAM, LPARAM)> DisplayTest::onMessage_;

std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{hwnd " << s.hwnd << ", message 0x" << std::hex << s.message << ", wParam 0x"
               << s.wParam << std::dec << "}";
}

std::u16string TextOf(HWND h) {
    WCHAR buffer[256];
    const int n = GetWindowTextW(h, buffer, 256);
    // GetWindowTextW gives 0 for empty text or failure, so the clamp yields an empty string;
    // longer text is cut to 255 characters, since the count includes the terminator.
    return std::u16string(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
}

void DisplayTest::SetUp() {
    // An overwrite argument of 0 keeps any value already set, so offscreen is only a default.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);  // ctest sets it; by hand another may be chosen
    commands_.clear();
    ASSERT_TRUE(display::testing::Start());
}

void DisplayTest::TearDown() {
    // A test may already have destroyed the dialog, hence the IsWindow check; clearing onMessage_
    // keeps a callback that captured this fixture from outliving it.
    if (dlg_ && IsWindow(dlg_)) DestroyWindow(dlg_);
    onMessage_ = nullptr;
}

INT_PTR CALLBACK DisplayTest::DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND || msg == WM_CLOSE) commands_.push_back({hDlg, msg, wParam});
    if (onMessage_) onMessage_(hDlg, msg, wParam, lParam);
    // Every other message returns FALSE, leaving it to the default dialog handling.
    return msg == WM_INITDIALOG;  // the first tab stop gets the focus
}

HWND DisplayTest::MakeDialog(bool fullScreen) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCE(IDD_QUELLOR_DIALOG), RT_DIALOG);
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const LPCVOID bytes = loaded ? LockResource(loaded) : nullptr;
    EXPECT_NE(bytes, nullptr);
    dlg_ = CreateDialogIndirectParamW(module, bytes, nullptr, &DialogProc, 0);
    EXPECT_NE(dlg_, nullptr);
    if (fullScreen) shell::ApplyShellFrame(dlg_, {true, true, true});
    const HICON icon = LoadIconW(module, MAKEINTRESOURCE(IDR_MAINFRAME));
    EXPECT_NE(icon, nullptr);
    SendMessageW(dlg_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(dlg_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    SetWindowTextW(Item(IDC_COUNTER), u"0");
    // Waits until the display has made a window for the dialog, so Widget is usable on return.
    EXPECT_TRUE(Pump([this] { return Widget() != nullptr; }));
    commands_.clear();  // the edit box's EN_CHANGE
    return dlg_;
}

QWindow* DisplayTest::Widget() const { return display::testing::WindowOf(dlg_); }

QRect DisplayTest::RectOf(HWND child) const {
    auto c = user::Find(child);  // full screen or not, the client area starts below the caption
    // A child at y 10 comes out at y 36 in the widget; an unknown child gives an empty QRect.
    return c ? QRect(c->x, c->y + kCaption, c->cx, c->cy) : QRect();
}

bool DisplayTest::Pump(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // A thread timer of our own, so that a wait never outlasts the time-out.
    const UINT_PTR tick = SetTimer(nullptr, 0, 10, nullptr);
    bool ok = done();
    while (!ok && std::chrono::steady_clock::now() < end) {
        MSG msg;
        GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW blocks, so the 10 ms tick guarantees a wake-up to recheck the deadline; the
        // tick is left out of input_.
        const bool ours = msg.message == WM_TIMER && msg.hwnd == nullptr;
        if (!ours) input_.push_back({msg.hwnd, msg.message, msg.wParam});
        // IsDialogMessageW handles dialog navigation keys itself and returns true; other messages,
        // or any once the dialog is gone, are dispatched directly.
        if (dlg_ == nullptr || !IsWindow(dlg_) || !IsDialogMessageW(dlg_, &msg))
            DispatchMessageW(&msg);
        ok = done();
    }
    KillTimer(nullptr, tick);
    return ok;
}

void DisplayTest::Settle() {
    // Two ticks of our timer: the waiter has run in between, and what it posted is handled.
    int ticks = 0;
    const UINT_PTR tick = SetTimer(nullptr, 0, 5, nullptr);
    while (ticks < 2) {
        MSG msg;
        GetMessageW(&msg, nullptr, 0, 0);
        // Ticks only count; they are neither logged nor dispatched.
        if (msg.message == WM_TIMER && msg.hwnd == nullptr) {
            ++ticks;
            continue;
        }
        input_.push_back({msg.hwnd, msg.message, msg.wParam});
        if (dlg_ == nullptr || !IsWindow(dlg_) || !IsDialogMessageW(dlg_, &msg))
            DispatchMessageW(&msg);
    }
    KillTimer(nullptr, tick);
}

void DisplayTest::Press(QWindow* w, QPoint at) {
    QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void DisplayTest::Release(QWindow* w, QPoint at) {
    // The button state is NoButton, as no button is held after the release.
    QMouseEvent e(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void DisplayTest::KeyDown(QWindow* w, int key, const QString& text, Qt::KeyboardModifiers mods) {
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &e);
}

void DisplayTest::KeyUp(QWindow* w, int key, const QString& text, Qt::KeyboardModifiers mods) {
    QKeyEvent e(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &e);
}

void DisplayTest::Type(QWindow* w, const QString& text) {
    for (QChar c : text) {
        // For 'b', toUpper gives 'B' and the key is Qt::Key_A + 1, which is Qt::Key_B. A
        // non-letter uses its code unit, so '1' becomes 0x31, which is Qt::Key_1.
        const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - u'A') : c.unicode();
        Key(w, key, QString(c));
    }
}

}  // namespace test_support
