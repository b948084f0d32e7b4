// What the display shows of one top-level window: its frame, worked out from the window's
// styles and shell frame, and a copy of what is drawn, so that a window is repainted only when
// something on it changed (the window system tells nobody).
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <string>
#include <vector>

#include "user_window.h"

namespace display {

// The device's bars, in logical pixels.
constexpr int kCaptionHeight = 26;
constexpr int kMenuBarHeight = 26;

// Where the parts of a top-level window lie in its widget; an empty rectangle is a part the
// window does not have.
struct Frame {
    QSize size;
    QRect caption;
    QRect okButton;  // in the caption; gives IDOK
    QRect menuBar;
    QRect client;  // the area the window's children are placed in

    bool operator==(const Frame&) const = default;
};

// A full-screen dialog takes the device's screen, bars included. Any other window keeps its
// own size for its client area and gets its caption above it.
Frame FrameOf(const user::Window& w);

struct ControlView {
    enum class Kind { Button, Edit, Static, Other };
    Kind kind = Kind::Other;
    std::u16string text;
    DWORD style = 0;
    QRect rect;  // in the widget
    bool enabled = true;
    bool focused = false;
    int selStart = 0;
    int selEnd = 0;

    bool operator==(const ControlView&) const = default;
};

struct WindowView {
    std::u16string caption;
    Frame frame;
    bool enabled = true;
    UINT messageBoxIcon = 0;  // MB_ICONEXCLAMATION and so on; 0 for none
    std::u16string fontFace;
    int fontPointSize = 0;
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    std::vector<ControlView> controls;  // in creation order: the first lies on top

    bool operator==(const WindowView&) const = default;
};

// Reads `w` and its visible children; `focus` is the user interface thread's focus window.
WindowView ViewOf(const user::Window& w, HWND focus);

}  // namespace display
