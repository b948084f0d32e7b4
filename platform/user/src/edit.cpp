// Single-line edit boxes.
#include <algorithm>

#include "user_window.h"

namespace user {

namespace {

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
