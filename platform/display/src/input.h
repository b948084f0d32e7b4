// The desktop's mouse and keyboard as our messages.
//
// Widgets only note each Qt event here, in the order they come. The waiter turns one noted
// event into messages at a time, and only when the queue has run dry: so every event is
// aimed (at the window under the mouse, at the focus) after all input before it has been
// handled, as the device's own input queue does, and nothing happens that the dialog keyboard
// handling and the controls do not do themselves. A disabled window takes none of it: input
// given to one (a dialog behind its message box) is refused, and the queue's owner is told, so
// that it can bring forward the window the user should answer.
#pragma once

#include <QPoint>
#include <QString>
#include <deque>
#include <functional>

#include "user_driver.h"
#include "winuser.h"

namespace display {

struct Input {
    // A double click is the second press of two in quick succession, in place of that press.
    enum class Kind { ButtonDown, DoubleClick, Move, ButtonUp, KeyDown, KeyUp, Close };
    Kind kind = Kind::Close;
    HWND window = nullptr;  // the top-level window whose widget got the event
    QPoint pos;             // mouse: in the widget
    int key = 0;            // keys: Qt::Key
    QString text;
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool keypad = false;
    bool autoRepeat = false;
};

class InputQueue {
public:
    // `refused` is told of each disabled top-level window that was given input.
    explicit InputQueue(std::function<void(HWND)> refused) : refused_(std::move(refused)) {}

    // Moves in a row are one move, to where the last one went.
    void Add(Input input);
    // Posts the messages of the oldest noted event that still has a window to go to; false
    // when none had.
    bool PostNext();
    bool Empty() const { return pending_.empty(); }

private:
    void Post(const Input& input);
    void PostKey(const Input& input);
    void Emit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Where the captured press's target lies in its window's widget; false when it is gone.
    bool CaptureOrigin(const user::WindowSnapshot& w, QPoint& origin) const;
    // False, and the owner told, when the window is disabled.
    bool Takes(HWND window);

    std::function<void(HWND)> refused_;
    std::deque<Input> pending_;
    bool posted_ = false;
    // The press went here; its release goes here too, wherever the mouse is by then.
    HWND captureWindow_ = nullptr;
    HWND captureTarget_ = nullptr;  // the window itself or one of its children
    bool captureOk_ = false;        // the press was on the caption's OK button
    bool shiftDown_ = false;        // as our queue has been told
    bool controlDown_ = false;
};

}  // namespace display
