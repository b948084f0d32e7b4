#include "input.h"

#include <algorithm>

#include "geometry.h"

namespace display {

namespace {

// Virtual keys and mouse key states the window system's header has no use for itself.
constexpr WPARAM kVkBack = 0x08;
constexpr WPARAM kVkControl = 0x11;
constexpr WPARAM kVkMenu = 0x12;
constexpr WPARAM kVkEnd = 0x23;
constexpr WPARAM kVkHome = 0x24;
constexpr WPARAM kVkLeft = 0x25;
constexpr WPARAM kVkUp = 0x26;
constexpr WPARAM kVkRight = 0x27;
constexpr WPARAM kVkDown = 0x28;
constexpr WPARAM kVkDelete = 0x2E;
constexpr WPARAM kVkNumpad0 = 0x60;
constexpr WPARAM kVkF1 = 0x70;
constexpr WPARAM kMkLButton = 0x0001;
constexpr WPARAM kMkShift = 0x0004;
constexpr WPARAM kMkControl = 0x0008;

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
            return kVkControl;
        case Qt::Key_Alt:
            return kVkMenu;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_Backspace:
            return kVkBack;
        case Qt::Key_Delete:
            return kVkDelete;
        case Qt::Key_Home:
            return kVkHome;
        case Qt::Key_End:
            return kVkEnd;
        case Qt::Key_Left:
            return kVkLeft;
        case Qt::Key_Up:
            return kVkUp;
        case Qt::Key_Right:
            return kVkRight;
        case Qt::Key_Down:
            return kVkDown;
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
    return (buttonDown ? kMkLButton : 0) | (in.shift ? kMkShift : 0) |
           (in.control ? kMkControl : 0);
}

LPARAM Point(QPoint p) { return MAKELPARAM(p.x(), p.y()); }

}  // namespace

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
        case Input::Kind::ButtonDown: {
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
            Emit(target, WM_LBUTTONDOWN, MouseKeys(in, true), Point(local));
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
        return;
    }
    // Shift+Tab comes as its own key; if Shift went down before our window had the keyboard,
    // the queue has not heard of it, so it is told around this one key.
    const bool backTab = vk == VK_TAB && (in.key == Qt::Key_Backtab || in.shift);
    const bool tellShift = backTab && !shiftDown_;
    const LPARAM flags = KeyFlags(false, in.autoRepeat);
    if (tellShift) Emit(target, WM_KEYDOWN, VK_SHIFT, KeyFlags(false, false));
    if (vk != 0) Emit(target, WM_KEYDOWN, vk, flags);
    if (vk == VK_SHIFT) shiftDown_ = true;
    if (!in.alt) {
        if (vk == kVkBack) {
            Emit(target, WM_CHAR, u'\b', flags);
        } else if (backTab) {
            Emit(target, WM_CHAR, u'\t', flags);
        } else {
            for (QChar c : in.text) {
                if (c.unicode() != 0 && c.unicode() != 0x7F)
                    Emit(target, WM_CHAR, c.unicode(), flags);
            }
        }
    }
    if (tellShift) Emit(target, WM_KEYUP, VK_SHIFT, KeyFlags(true, false));
}

}  // namespace display
