// The desktop window that shows one of our top-level windows. It draws everything itself from
// its copy of the window, and hands every mouse and key event to the input queue.
#pragma once

#include <QWidget>

#include "input.h"
#include "view.h"

namespace display {

class WindowWidget : public QWidget {
public:
    WindowWidget(HWND hwnd, InputQueue& input);

    HWND Handle() const { return hwnd_; }
    // Takes what the window looks like now; repaints, renames, resizes only what changed.
    // False when nothing had.
    bool Show(WindowView view);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void AddMouse(Input::Kind kind, QMouseEvent* e);
    void AddKey(Input::Kind kind, QKeyEvent* e);

    HWND hwnd_;
    InputQueue& input_;
    WindowView view_;
    bool hasView_ = false;
};

}  // namespace display
