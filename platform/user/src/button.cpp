// Push buttons: a click is a press and a release over the button, BM_CLICK or Space.
#include "user_window.h"

namespace user {

LRESULT CALLBACK ButtonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto w = Find(hWnd);
    if (!w) return 0;
    switch (msg) {
        case WM_GETDLGCODE:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case WM_LBUTTONUP: {
            // A click is a release over the button (the press came to it first); the point is
            // relative to the button and may lie outside it, so its halves are signed.
            const int x = static_cast<short>(LOWORD(lParam));
            const int y = static_cast<short>(HIWORD(lParam));
            if (x >= 0 && y >= 0 && x < w->cx && y < w->cy) NotifyParent(*w, BN_CLICKED);
            return 0;
        }
        case BM_CLICK:
            NotifyParent(*w, BN_CLICKED);
            return 0;
        case WM_CHAR:
            if (wParam == VK_SPACE) NotifyParent(*w, BN_CLICKED);
            return 0;
        case WM_LBUTTONDOWN:
            SetFocus(hWnd);
            return 0;
        default:
            return DefWindowProcW(hWnd, msg, wParam, lParam);
    }
}

}  // namespace user
