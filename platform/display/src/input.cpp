#include "input.h"

#include <algorithm>

#include "geometry.h"

namespace display {

namespace {

// Virtual keys the window system's header has no use for itself.
constexpr WPARAM kVkMenu = 0x12;
constexpr WPARAM kVkNumpad0 = 0x60;
constexpr WPARAM kVkF1 = 0x70;

// 0 for a key the device has no virtual key for: it still types its text.
WPARAM VirtualKey(const Input& in) {
    const int k = in.key;
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        return in.keypad ? kVkNumpad0 + static_cast<WPARAM>(k - Qt::Key_0) : static_cast<WPARAM>(k);
    }
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<WPARAM>(k);  // the same codes
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return kVkF1 + static_cast<WPARAM>(k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CONTROL;
        case Qt::Key_Alt:
            return kVkMenu;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        default:
            return 0;
    }
}

// Repeat count 1; bit 30 says the key was down before, bit 31 that it is going up.
LPARAM KeyFlags(bool up, bool repeat) {
    DWORD flags = 1;
    if (up || repeat) flags |= 0x40000000u;
    if (up) flags |= 0x80000000u;
    return static_cast<LPARAM>(flags);
}

WPARAM MouseKeys(const Input& in, bool buttonDown) {
    return (buttonDown ? MK_LBUTTON : 0) | (in.shift ? MK_SHIFT : 0) |
           (in.control ? MK_CONTROL : 0);
}

LPARAM Point(QPoint p) { return MAKELPARAM(p.x(), p.y()); }

bool IsModifier(WPARAM vk) { return vk == VK_SHIFT || vk == VK_CONTROL || vk == kVkMenu; }

}  // namespace

void InputQueue::Add(Input input) {
    if (input.kind == Input::Kind::Move && !pending_.empty() &&
        pending_.back().kind == Input::Kind::Move && pending_.back().window == input.window) {
        pending_.back() = std::move(input);
        return;
    }
    if (input.kind == Input::Kind::DoubleClick) {
        // Qt tells of the second press first, then that it made a double click: the press
        // becomes the double click. A press already posted stays a press.
        if (!pending_.empty() && pending_.back().kind == Input::Kind::ButtonDown &&
            pending_.back().window == input.window)
            pending_.back().kind = Input::Kind::DoubleClick;
        return;
    }
    pending_.push_back(std::move(input));
}

bool InputQueue::PostNext() {
    while (!pending_.empty()) {
        const Input input = std::move(pending_.front());
        pending_.pop_front();
        posted_ = false;
        Post(input);
        if (posted_) return true;
    }
    return false;
}

void InputQueue::Emit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (PostMessageW(hwnd, message, wParam, lParam)) posted_ = true;
}

bool InputQueue::Takes(HWND window) {
    if (IsWindowEnabled(window)) return true;
    if (refused_ && IsWindow(window)) refused_(window);
    return false;
}

void InputQueue::Post(const Input& in) {
    switch (in.kind) {
        case Input::Kind::ButtonDown:
        case Input::Kind::DoubleClick: {
            captureWindow_ = nullptr;
            captureTarget_ = nullptr;
            captureOk_ = false;
            const user::WindowSnapshot w = user::Snapshot(in.window);
            if (w.handle == nullptr || !Takes(in.window)) return;
            captureWindow_ = in.window;
            if (ToQRect(w.frame.okButton).contains(in.pos)) {
                captureOk_ = true;  // it gives IDOK on a release over it
                return;
            }
            const QRect client = ToQRect(w.frame.client);
            if (!client.contains(in.pos)) return;  // the caption or the menu bar
            HWND target = in.window;
            QPoint local = in.pos - client.topLeft();
            for (const user::ControlSnapshot& c : w.controls) {  // the first child lies on top
                const QRect r = ToQRect(c.rect);
                if (r.contains(in.pos)) {
                    target = c.handle;
                    local = in.pos - r.topLeft();
                    break;
                }
            }
            captureTarget_ = target;
            const UINT message =
                in.kind == Input::Kind::DoubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
            Emit(target, message, MouseKeys(in, true), Point(local));
            return;
        }
        case Input::Kind::Move: {
            // Only while the button is held, to the window that took the press.
            if (captureTarget_ == nullptr || in.window != captureWindow_) return;
            const user::WindowSnapshot w = user::Snapshot(captureWindow_);
            QPoint origin;
            if (!CaptureOrigin(w, origin)) return;
            Emit(captureTarget_, WM_MOUSEMOVE, MouseKeys(in, true), Point(in.pos - origin));
            return;
        }
        case Input::Kind::ButtonUp: {
            const HWND window = captureWindow_;
            const HWND target = captureTarget_;
            const bool ok = captureOk_;
            captureWindow_ = captureTarget_ = nullptr;
            captureOk_ = false;
            if (window == nullptr || in.window != window) return;
            const user::WindowSnapshot w = user::Snapshot(window);
            if (w.handle == nullptr || !Takes(window)) return;  // disabled since the press
            if (ok) {
                if (ToQRect(w.frame.okButton).contains(in.pos))
                    Emit(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                return;
            }
            if (target == nullptr) return;
            // Relative to the window that took the press, wherever the mouse is now.
            QPoint origin = ToQRect(w.frame.client).topLeft();
            if (target != window) {
                const auto c = std::find_if(w.controls.begin(), w.controls.end(),
                                            [&](const user::ControlSnapshot& s) { return s.handle == target; });
                if (c == w.controls.end()) return;
                origin = ToQRect(c->rect).topLeft();
            }
            Emit(target, WM_LBUTTONUP, MouseKeys(in, false), Point(in.pos - origin));
            return;
        }
        case Input::Kind::KeyDown:
        case Input::Kind::KeyUp:
            PostKey(in);
            return;
        case Input::Kind::Close:
            if (Takes(in.window)) Emit(in.window, WM_CLOSE, 0, 0);
            return;
    }
}

bool InputQueue::CaptureOrigin(const user::WindowSnapshot& w, QPoint& origin) const {
    if (w.handle == nullptr) return false;
    origin = ToQRect(w.frame.client).topLeft();
    if (captureTarget_ == captureWindow_) return true;
    for (const user::ControlSnapshot& c : w.controls) {
        if (c.handle == captureTarget_) {
            origin = ToQRect(c.rect).topLeft();
            return true;
        }
    }
    return false;
}

void InputQueue::PostKey(const Input& in) {
    // Keys go to the focus of the user interface thread, as it is now that all input before
    // this key has been handled.
    HWND target = GetFocus();
    if (target == nullptr || !IsWindow(target)) target = in.window;
    const WPARAM vk = VirtualKey(in);
    // A key pressed on a disabled window is refused. Its release still goes to the focus, as
    // every release does: a key held down before goes up, and a release does nothing else.
    if (in.kind == Input::Kind::KeyDown && !Takes(in.window)) return;
    if (in.kind == Input::Kind::KeyUp) {
        if (vk == 0 || in.autoRepeat) return;  // a held key goes up once, at the end
        Emit(target, WM_KEYUP, vk, KeyFlags(true, false));
        if (vk == VK_SHIFT) shiftDown_ = false;
        if (vk == VK_CONTROL) controlDown_ = false;
        return;
    }
    // If Shift or Control went down before our window had the keyboard, the queue has not
    // heard of it, so it is told around this one key (Shift+Tab comes as a key of its own).
    const bool backTab = vk == VK_TAB && (in.key == Qt::Key_Backtab || in.shift);
    const bool tellShift = (backTab || in.shift) && !shiftDown_ && !IsModifier(vk);
    const bool tellControl = in.control && !controlDown_ && !IsModifier(vk);
    const LPARAM flags = KeyFlags(false, in.autoRepeat);
    if (tellShift) Emit(target, WM_KEYDOWN, VK_SHIFT, KeyFlags(false, false));
    if (tellControl) Emit(target, WM_KEYDOWN, VK_CONTROL, KeyFlags(false, false));
    if (vk != 0) Emit(target, WM_KEYDOWN, vk, flags);
    if (vk == VK_SHIFT) shiftDown_ = true;
    if (vk == VK_CONTROL) controlDown_ = true;
    if (!in.alt) {
        if (vk == VK_BACK) {
            Emit(target, WM_CHAR, u'\b', flags);
        } else if (backTab) {
            Emit(target, WM_CHAR, u'\t', flags);
        } else if (in.control) {
            // Control with a letter types that letter's control character, whatever text the
            // desktop gave; with any other key it types nothing.
            if (vk >= 'A' && vk <= 'Z') Emit(target, WM_CHAR, vk - 'A' + 1, flags);
        } else {
            for (QChar c : in.text) {
                if (c.unicode() != 0 && c.unicode() != 0x7F)
                    Emit(target, WM_CHAR, c.unicode(), flags);
            }
        }
    }
    if (tellControl) Emit(target, WM_KEYUP, VK_CONTROL, KeyFlags(true, false));
    if (tellShift) Emit(target, WM_KEYUP, VK_SHIFT, KeyFlags(true, false));
}

}  // namespace display
