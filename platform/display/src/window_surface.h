// The desktop window that shows one of our top-level windows. It draws everything itself from
// the window's last snapshot, and hands every mouse and key event to the input queue.
#pragma once

#include <QFont>
#include <QRasterWindow>

#include "input.h"
#include "user_driver.h"

namespace display {

class AccessibleWindow;

class WindowSurface : public QRasterWindow {
public:
    WindowSurface(HWND hwnd, InputQueue& input);
    ~WindowSurface() override;

    HWND Handle() const { return hwnd_; }
    const user::WindowSnapshot& Shown() const { return shown_; }
    const QFont& Font() const { return font_; }
    // Takes what the window looks like now; retitles, resizes and repaints only what changed.
    // False when nothing had.
    bool Show(user::WindowSnapshot snapshot);
    // What the window shows, drawn into an image at the window's device pixel ratio.
    QImage Render() const;
    // Notes a press and a release of the mouse at `at`, in the window, as a click gives them.
    void Click(QPoint at);

    // Its interface for screen readers, once Qt has asked for one; Qt's cache owns it.
    AccessibleWindow* Accessible() const { return accessible_; }
    void SetAccessible(AccessibleWindow* accessible) { accessible_ = accessible; }
    QAccessibleInterface* accessibleRoot() const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void AddMouse(Input::Kind kind, QMouseEvent* e);
    void AddKey(Input::Kind kind, QKeyEvent* e);

    HWND hwnd_;
    InputQueue& input_;
    user::WindowSnapshot shown_;
    bool hasSnapshot_ = false;
    QFont font_;
    AccessibleWindow* accessible_ = nullptr;
};

}  // namespace display
