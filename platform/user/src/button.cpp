// Push buttons: a click is a press and a release over the button, BM_CLICK or Space. While
// the mouse or Space holds it, the button is drawn pushed in.
#include "user_window.h"

namespace user {

namespace {

struct ButtonState : WindowExtra {
    bool pressed = false;    // drawn pushed in
    bool mouseHeld = false;  // the press came to it and the button is still down
    bool spaceHeld = false;

    void Describe(ControlSnapshot& c) const override { c.pressed = pressed; }
};

// The point is relative to the button and may lie outside it, so its halves are signed.
bool Over(const Window& w, LPARAM lParam) {
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    return x >= 0 && y >= 0 && x < w.cx && y < w.cy;
}

void SetPressed(HWND hWnd, ButtonState& b, bool pressed) {
    if (b.pressed == pressed) return;
    b.pressed = pressed;
    Invalidate(hWnd);
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto w = Find(hWnd);
    if (!w) return 0;
    ButtonState* b = ExtraOf<ButtonState>(*w);
    if (b == nullptr) return DefWindowProcW(hWnd, msg, wParam, lParam);
    switch (msg) {
        case WM_GETDLGCODE:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:  // a second press soon after the first is a press all the same
            SetFocus(hWnd);
            b->mouseHeld = true;
            SetPressed(hWnd, *b, true);
            return 0;
        case WM_MOUSEMOVE:
            // The release still comes here; off the button it is up, back over it down again.
            if (b->mouseHeld) SetPressed(hWnd, *b, Over(*w, lParam));
            return 0;
        case WM_LBUTTONUP: {
            // A click is a release over the button (the press came to it first).
            const bool held = b->mouseHeld;
            b->mouseHeld = false;
            SetPressed(hWnd, *b, b->spaceHeld);
            if (held && Over(*w, lParam)) NotifyParent(*w, BN_CLICKED);
            return 0;
        }
        case BM_CLICK:
            NotifyParent(*w, BN_CLICKED);
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE) {
                b->spaceHeld = true;
                SetPressed(hWnd, *b, true);
            }
            return 0;
        case WM_KEYUP:
            if (wParam == VK_SPACE) {
                b->spaceHeld = false;
                SetPressed(hWnd, *b, b->mouseHeld);
            }
            return 0;
        case WM_CHAR:
            if (wParam == VK_SPACE) NotifyParent(*w, BN_CLICKED);
            return 0;
        case WM_KILLFOCUS:
            b->mouseHeld = b->spaceHeld = false;
            SetPressed(hWnd, *b, false);
            return 0;
        default:
            return DefWindowProcW(hWnd, msg, wParam, lParam);
    }
}

}  // namespace user
