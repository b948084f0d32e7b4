// The two control classes the program's dialog uses: push buttons and single-line edits.
#include <algorithm>

#include "user_window.h"

namespace user {

namespace {

void NotifyParent(const Window& w, WORD code) {
    if (w.parent) {
        SendMessageW(w.parent, WM_COMMAND, MAKEWPARAM(w.id, code), reinterpret_cast<LPARAM>(w.handle));
    }
}

// The edit control's own state: the selection, in characters.
struct EditState : WindowExtra {
    int selStart = 0;
    int selEnd = 0;

    void Describe(ControlSnapshot& c) const override {
        c.selStart = selStart;
        c.selEnd = selEnd;
        c.caret = selEnd;
    }
};

}  // namespace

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

LRESULT CALLBACK EditProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto w = Find(hWnd);
    if (!w) return 0;
    EditState* e = ExtraOf<EditState>(*w);
    if (e == nullptr) return DefWindowProcW(hWnd, msg, wParam, lParam);
    const int length = static_cast<int>(w->text.size());
    switch (msg) {
        case WM_GETDLGCODE:
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case EM_SETSEL: {
            // -1 as the start takes the selection away; an end of -1 means the end of the text.
            int start = static_cast<int>(static_cast<LONG>(wParam));
            int end = static_cast<int>(static_cast<LONG>(lParam));
            if (start == -1) {
                e->selStart = e->selEnd = std::clamp(e->selEnd, 0, length);
                return 0;
            }
            if (end < 0 || end > length) end = length;
            start = std::clamp(start, 0, length);
            e->selStart = std::min(start, end);
            e->selEnd = std::max(start, end);
            Invalidate(hWnd);
            return 0;
        }
        case EM_GETSEL:
            return MAKELONG(e->selStart, e->selEnd);
        case WM_SETTEXT:
            DefWindowProcW(hWnd, msg, wParam, lParam);
            e->selStart = e->selEnd = 0;
            NotifyParent(*w, EN_CHANGE);
            return TRUE;
        case WM_CHAR: {
            const char16_t c = static_cast<char16_t>(wParam);
            if (c == u'\b') {
                if (e->selStart == e->selEnd && e->selStart > 0) --e->selStart;
                w->text.erase(static_cast<std::size_t>(e->selStart),
                              static_cast<std::size_t>(e->selEnd - e->selStart));
            } else if (c >= 0x20) {
                w->text.replace(static_cast<std::size_t>(e->selStart),
                                static_cast<std::size_t>(e->selEnd - e->selStart), 1, c);
                ++e->selStart;
            } else {
                return 0;
            }
            e->selEnd = e->selStart;
            Invalidate(hWnd);
            NotifyParent(*w, EN_CHANGE);
            return 0;
        }
        case WM_LBUTTONDOWN:
            SetFocus(hWnd);
            return 0;
        default:
            return DefWindowProcW(hWnd, msg, wParam, lParam);
    }
}

}  // namespace user
