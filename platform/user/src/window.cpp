/*
 * Keeps this process's windows in one table keyed by handle value and implements the window calls
 * over it. CreateWindowFrom fills a Window, gives it a handle under the table's lock, links it to
 * its parent and sends WM_CREATE, and DestroyWindow undoes those steps. Find holds the lock only
 * for the lookup and returns a shared_ptr, so the Window's fields are read and written without it.
 * Only top-level windows have a driver window; a change to a child repaints its root through
 * Invalidate.
 */
#include "user_window.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "user_internal.h"
#include "user_message_queue.h"

namespace user {

namespace {

// Handles start at 0x10010 and step by 4, so their two low bits are clear and no value is handed
// out twice. order keeps creation order, oldest first.
struct Table {
    std::mutex lock;
    std::unordered_map<std::uintptr_t, std::shared_ptr<Window>> windows;
    std::vector<HWND> order;
    std::uintptr_t next = 0x10010;
};

Table& Windows() {
    static Table* const table = new Table;  // never destroyed: used until the process ends
    return *table;
}

// ASCII letters only, so "BUTTON" and "Button" both become "button".
std::u16string Lower(std::u16string s) {
    for (char16_t& c : s) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return s;
}

}  // namespace

// A WS_CHILD window keeps the parent and drops the owner, and any other window keeps the owner and
// drops the parent. Without a proc, the class's built-in one is used.
HWND CreateWindowFrom(const CreateParams& params) {
    auto window = std::make_shared<Window>();
    window->className = params.className;
    window->text = params.text;
    window->style = params.style;
    window->exStyle = params.exStyle;
    window->id = params.id;
    window->parent = (params.style & WS_CHILD) ? params.parent : nullptr;
    window->owner = (params.style & WS_CHILD) ? nullptr : params.owner;
    window->x = params.x;
    window->y = params.y;
    window->cx = params.cx;
    window->cy = params.cy;
    window->proc = params.proc ? params.proc : ProcForClass(params.className);
    window->threadId = GetCurrentThreadId();
    MessageQueue::Current();  // a window's thread has a queue from then on, to post to
    // Checked before a handle is taken, so a window whose parent is gone takes no handle.
    if (window->parent && !Find(window->parent)) return nullptr;
    {
        Table& t = Windows();
        std::lock_guard guard(t.lock);
        // Assignment and insertion share one lock hold, so two threads never get the same value.
        window->handle = reinterpret_cast<HWND>(t.next);
        t.next += 4;
        t.windows.emplace(reinterpret_cast<std::uintptr_t>(window->handle), window);
        t.order.push_back(window->handle);
    }
    if (auto parent = Find(window->parent)) parent->children.push_back(window->handle);
    // A child has no driver window of its own; it is drawn as part of its root.
    if (!window->IsChild()) CurrentDriver().createWindow(window->handle);
    // Sent once the window is in the table and in its parent's children, so the proc can Find it
    // and GetDlgItem on the parent returns it.
    SendMessageW(window->handle, WM_CREATE, 0, 0);
    if (window->IsChild() && (window->style & WS_VISIBLE)) Invalidate(window->handle);
    return window->handle;
}

// The shared_ptr keeps the Window alive after Remove, so a holder can still read it once the
// handle no longer resolves.
std::shared_ptr<Window> Find(HWND h) {
    if (h == nullptr) return nullptr;
    Table& t = Windows();
    std::lock_guard guard(t.lock);
    auto it = t.windows.find(reinterpret_cast<std::uintptr_t>(h));
    return it == t.windows.end() ? nullptr : it->second;
}

void Remove(HWND h) {
    Table& t = Windows();
    std::lock_guard guard(t.lock);
    t.windows.erase(reinterpret_cast<std::uintptr_t>(h));
    t.order.erase(std::remove(t.order.begin(), t.order.end(), h), t.order.end());
}

// The control's id goes in the low word and the code in the high word, with the control's handle
// as lParam; a window without a parent notifies nobody.
void NotifyParent(const Window& w, WORD code) {
    if (w.parent) {
        SendMessageW(w.parent, WM_COMMAND, MAKEWPARAM(w.id, code), reinterpret_cast<LPARAM>(w.handle));
    }
}

// Repaints the whole top-level window that holds h; an unknown handle has no root, so nothing is
// repainted.
void Invalidate(HWND h) {
    if (const HWND root = RootOf(h)) CurrentDriver().repaintWindow(root);
}

// For a caption {0, 0, 200, 20} the button is {162, 3, 34, 14}: 4 pixels from the right edge and 3
// from the top and bottom.
Rect OkButtonIn(const Rect& caption) {
    constexpr int kOkButtonWidth = 34;
    return Rect{caption.x + caption.width - kOkButtonWidth - 4, caption.y + 3, kOkButtonWidth,
                caption.height - 6};
}

Frame FrameOf(const Window& w) {
    if (w.frame) return *w.frame;
    // The window keeps its own size for its client area, with its caption above it.
    Frame f;
    // Both bits of WS_CAPTION must be set. With cx 100, cy 50 and a caption, the frame is
    // kCaptionHeight taller than 50 and the client area is 100 by 50 below the caption.
    const int caption = (w.style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
    f.width = std::max(w.cx, 1);
    f.height = std::max(w.cy + caption, 1);
    if (caption > 0) {
        f.caption = Rect{0, 0, f.width, caption};
        if (w.exStyle & WS_EX_CAPTIONOKBTN) f.okButton = OkButtonIn(f.caption);
    }
    f.client = Rect{0, caption, f.width, f.height - caption};
    return f;
}

// Only top-level windows take a frame. Once it is set, FrameOf returns it unchanged, so later
// MoveWindow sizes no longer alter it.
void SetWindowFrame(HWND hwnd, const Frame& frame) {
    auto w = Find(hwnd);
    if (!w || w->IsChild()) return;
    w->frame = frame;
    CurrentDriver().moveWindow(hwnd);
}

// Oldest first; EnumWindows reverses this to put newer windows in front.
std::vector<HWND> TopLevelWindows() {
    Table& t = Windows();
    std::lock_guard guard(t.lock);
    std::vector<HWND> result;
    for (HWND h : t.order) {
        auto it = t.windows.find(reinterpret_cast<std::uintptr_t>(h));
        if (it != t.windows.end() && !it->second->IsChild()) result.push_back(h);
    }
    return result;
}

// Climbs parent links while the window is a child. If a parent no longer resolves, the last window
// found is returned, and an unknown handle gives null.
HWND RootOf(HWND h) {
    auto w = Find(h);
    while (w && w->IsChild() && w->parent) {
        auto parent = Find(w->parent);
        if (!parent) break;
        w = parent;
    }
    return w ? w->handle : nullptr;
}

// Any class other than these two gets DefWindowProcW.
WNDPROC ProcForClass(const std::u16string& className) {
    const std::u16string name = Lower(className);
    if (name == u"button") return &ButtonProc;
    if (name == u"edit") return &EditProc;
    return &DefWindowProcW;
}

ControlKind KindOfClass(const std::u16string& className) {
    const std::u16string name = Lower(className);
    if (name == u"button") return ControlKind::Button;
    if (name == u"edit") return ControlKind::Edit;
    if (name == u"static") return ControlKind::Static;
    return ControlKind::Other;
}

}  // namespace user

using user::Find;

// Calls the proc directly on the calling thread, whichever thread owns the window; nothing is
// queued.
LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    auto w = Find(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return w->proc(hWnd, Msg, wParam, lParam);
}

LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    auto w = Find(hWnd);
    if (!w) return 0;
    switch (Msg) {
        case WM_SETTEXT:
            // A null lParam clears the text.
            w->text = lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
            user::Invalidate(hWnd);
            return TRUE;
        case WM_GETTEXT: {
            const int max = static_cast<int>(wParam);
            auto* out = reinterpret_cast<LPWSTR>(lParam);
            if (max <= 0 || out == nullptr) return 0;
            // With text "Hello" and wParam 4, the three units "Hel" are copied, then a NUL, and 3
            // is returned.
            const int n = std::min<int>(max - 1, static_cast<int>(w->text.size()));
            std::copy_n(w->text.data(), n, out);
            out[n] = 0;
            return n;
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w->text.size());
        case WM_SETICON: {
            // Any wParam other than ICON_BIG selects the small icon.
            HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
            HICON previous = slot;
            slot = reinterpret_cast<HICON>(lParam);
            user::Invalidate(hWnd);
            return reinterpret_cast<LRESULT>(previous);
        }
        case WM_GETICON:
            return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
        case WM_CLOSE:
            DestroyWindow(hWnd);
            return 0;
        default:
            return 0;
    }
}

// Cleared first so that a failed call still leaves an empty string, since WM_GETTEXT then writes
// nothing.
int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
    if (lpString && nMaxCount > 0) *lpString = 0;
    return static_cast<int>(
        SendMessageW(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int WINAPI GetWindowTextLengthW(HWND hWnd) {
    return static_cast<int>(SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
    if (!Find(hWnd)) return FALSE;
    return static_cast<BOOL>(SendMessageW(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)));
}

LONG WINAPI GetWindowLongW(HWND hWnd, int nIndex) {
    auto w = Find(hWnd);
    if (!w) return user::IsForeignWindow(hWnd) ? user::ForeignWindowLong(hWnd, nIndex) : 0;
    switch (nIndex) {
        case GWL_STYLE: return static_cast<LONG>(w->style);
        case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
        case GWL_ID: return w->id;
        default: return 0;
    }
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND hWnd, int nIndex) {
    auto w = Find(hWnd);
    if (!w) return 0;
    switch (nIndex) {
        case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
        case GWLP_USERDATA: return w->userData;
        default: return GetWindowLongW(hWnd, nIndex);
    }
}

// Returns the previous value, or 0 for an index it does not set, such as GWL_ID. Setting
// WS_VISIBLE here repaints but does not show or hide a top-level window through the driver.
LONG_PTR WINAPI SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    auto w = Find(hWnd);
    if (!w) return 0;
    LONG_PTR previous = 0;
    switch (nIndex) {
        case GWLP_WNDPROC:
            previous = reinterpret_cast<LONG_PTR>(w->proc);
            w->proc = reinterpret_cast<WNDPROC>(dwNewLong);
            break;
        case GWLP_USERDATA:
            previous = w->userData;
            w->userData = dwNewLong;
            break;
        case GWL_STYLE:
            previous = static_cast<LONG_PTR>(w->style);
            w->style = static_cast<DWORD>(dwNewLong);
            user::Invalidate(hWnd);
            break;
        case GWL_EXSTYLE:
            previous = static_cast<LONG_PTR>(w->exStyle);
            w->exStyle = static_cast<DWORD>(dwNewLong);
            user::Invalidate(hWnd);
            break;
        default:
            break;
    }
    return previous;
}

LRESULT WINAPI CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                               LPARAM lParam) {
    return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}

HWND WINAPI GetParent(HWND hWnd) {
    auto w = Find(hWnd);
    if (!w) return nullptr;
    // A child reports its parent, and a top-level window reports its owner.
    return w->IsChild() ? w->parent : w->owner;
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
    auto w = Find(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    w->x = X;
    w->y = Y;
    // Negative sizes become 0. A top-level window always goes through the driver, whatever
    // bRepaint is; a child repaints only when bRepaint is set.
    w->cx = std::max(nWidth, 0);
    w->cy = std::max(nHeight, 0);
    if (!w->IsChild()) {
        user::CurrentDriver().moveWindow(hWnd);
    } else if (bRepaint) {
        user::Invalidate(hWnd);
    }
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hWnd) { return Find(hWnd) != nullptr; }

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
    auto w = Find(hWnd);
    if (!w || lpRect == nullptr) return FALSE;
    // Children are placed within their parent's client area, which starts at the parent's corner.
    LONG x = w->x, y = w->y;
    // Adds each ancestor's position up to and including the top-level one: a child at (10, 5)
    // inside a window at (100, 200) gets left 110 and top 205.
    for (auto p = Find(w->parent); p; p = p->IsChild() ? Find(p->parent) : nullptr) {
        x += p->x;
        y += p->y;
        if (!p->IsChild()) break;
    }
    *lpRect = RECT{x, y, x + w->cx, y + w->cy};
    return TRUE;
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
    auto w = Find(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Hidden first, then WM_DESTROY while the children still resolve. The children are walked over
    // a copy, because each child's DestroyWindow erases it from this list.
    ShowWindow(hWnd, SW_HIDE);
    SendMessageW(hWnd, WM_DESTROY, 0, 0);
    for (HWND child : std::vector<HWND>(w->children)) DestroyWindow(child);
    user::ForgetWindow(hWnd);
    user::Remove(hWnd);
    if (auto parent = Find(w->parent)) {
        auto& c = parent->children;
        c.erase(std::remove(c.begin(), c.end(), hWnd), c.end());
    }
    if (!w->IsChild()) user::CurrentDriver().destroyWindow(hWnd);
    return TRUE;
}

// Every command other than SW_HIDE shows the window. The call returns the earlier visibility and
// acts only when visibility changes.
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
    auto w = Find(hWnd);
    if (!w) return FALSE;
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    if (nCmdShow == SW_HIDE) {
        w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    } else {
        w->style |= WS_VISIBLE;
    }
    const bool visible = (w->style & WS_VISIBLE) != 0;
    if (visible != wasVisible) {
        if (w->IsChild()) {
            user::Invalidate(hWnd);
        } else if (visible) {
            user::CurrentDriver().showWindow(hWnd);
        } else {
            user::CurrentDriver().hideWindow(hWnd);
        }
    }
    return wasVisible;
}

BOOL WINAPI IsWindowVisible(HWND hWnd) {
    if (user::IsForeignWindow(hWnd)) return user::IsForeignWindowVisible(hWnd);
    // Visible only if the window and each parent up to its top-level window have WS_VISIBLE; a
    // chain that breaks at a missing parent gives FALSE.
    for (auto w = Find(hWnd); w; w = Find(w->parent)) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (!w->IsChild()) return TRUE;
    }
    return FALSE;
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
    auto w = Find(hWnd);
    if (!w) return FALSE;
    const bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (bEnable) {
        w->style &= ~static_cast<DWORD>(WS_DISABLED);
    } else {
        w->style |= WS_DISABLED;
        if (GetFocus() == hWnd) SetFocus(nullptr);
    }
    // An unchanged state means no repaint and no WM_ENABLE, so enabling an enabled window returns
    // FALSE at once.
    if (wasDisabled == !bEnable) return wasDisabled;
    user::Invalidate(hWnd);
    SendMessageW(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
    auto w = Find(hWnd);
    return w && !(w->style & WS_DISABLED);
}

int WINAPI GetDlgCtrlID(HWND hWnd) {
    auto w = Find(hWnd);
    return w ? w->id : 0;
}

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
    auto w = Find(hDlg);
    if (!w) return nullptr;
    // Only direct children are searched, in creation order, and the first one with the id wins.
    for (HWND child : w->children) {
        auto c = Find(child);
        if (c && c->id == nIDDlgItem) return child;
    }
    return nullptr;
}
