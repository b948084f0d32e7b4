// The program's dialog, made from its template on the display, and the desktop input that a
// person would give it.
#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWindow>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "winuser.h"

namespace test_support {

// The device's caption bar above a dialog's client area, as the display draws it.
constexpr int kCaption = 26;

// A message as the user interface thread took it from its queue, or a command the dialog got.
struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Seen& s);

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program's dialog from its template, with the program's icon; full screen as the
    // shell lays it out, or at its template size.
    HWND MakeDialog(bool fullScreen = false);
    HWND Item(int id) const { return GetDlgItem(dlg_, id); }
    QWindow* Widget() const;
    // Where a child lies in the dialog's widget.
    QRect RectOf(HWND child) const;

    // Takes and handles messages as the dialog's modal loop does, until `done` or `timeout`.
    bool Pump(const std::function<bool()>& done,
              std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Until the display has had a turn: what was noted is drawn, what was given is posted.
    void Settle();

    // Desktop input, delivered to the widget at once as the window system would.
    static void Press(QWindow* w, QPoint at);
    static void Release(QWindow* w, QPoint at);
    static void Click(QWindow* w, QPoint at) {
        Press(w, at);
        Release(w, at);
    }
    static void KeyDown(QWindow* w, int key, const QString& text = {},
                        Qt::KeyboardModifiers mods = {});
    static void KeyUp(QWindow* w, int key, const QString& text = {},
                      Qt::KeyboardModifiers mods = {});
    static void Key(QWindow* w, int key, const QString& text = {},
                    Qt::KeyboardModifiers mods = {}) {
        KeyDown(w, key, text, mods);
        KeyUp(w, key, text, mods);
    }
    static void Type(QWindow* w, const QString& text);

    // The input messages taken, and the commands and closes the dialog procedure got, in order.
    std::vector<Seen> input_;
    static std::vector<Seen> commands_;
    // Run inside the dialog procedure for every message it gets (after it is recorded).
    static std::function<void(HWND, UINT, WPARAM, LPARAM)> onMessage_;

    HWND dlg_ = nullptr;
    static INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);
};

std::u16string TextOf(HWND h);

}  // namespace test_support
