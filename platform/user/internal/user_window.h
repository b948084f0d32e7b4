// Windows as the window system keeps them: one table, used on the threads that own them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "user_driver.h"
#include "user_internal.h"
#include "winuser.h"

namespace user {

// What one kind of window keeps beside what every window has: the dialog manager's record, the
// edit control's state, the message box's type. Each kind adds what a host shows of it.
struct WindowExtra {
    virtual ~WindowExtra() = default;
    virtual void Describe(WindowSnapshot&) const {}
    virtual void Describe(ControlSnapshot&) const {}
};

struct Window {
    HWND handle = nullptr;
    std::u16string className;
    std::u16string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    HWND parent = nullptr;  // for a child window
    HWND owner = nullptr;   // for a top-level window
    std::vector<HWND> children;  // in creation order, which is the tab order
    int x = 0, y = 0, cx = 0, cy = 0;  // pixels, relative to the parent's client area
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    DWORD threadId = 0;
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    // Top-level windows: the parts around the client area, as the shell laid them out; without
    // it, the caption that the styles ask for.
    std::optional<Frame> frame;
    std::unique_ptr<WindowExtra> extra;

    bool IsChild() const { return (style & WS_CHILD) != 0; }
};

// The extra record of kind T, made on first use; null when the window has one of another kind.
template <typename T>
T* ExtraOf(Window& w) {
    if (!w.extra) w.extra = std::make_unique<T>();
    return dynamic_cast<T*>(w.extra.get());
}

struct CreateParams {
    std::u16string className;
    std::u16string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    HWND parent = nullptr;
    HWND owner = nullptr;
    int x = 0, y = 0, cx = 0, cy = 0;
    WNDPROC proc = nullptr;
};

// Makes the window and sends it WM_CREATE.
HWND CreateWindowFrom(const CreateParams& params);

// The window `h` names, or null. Shared, so a window destroyed while its procedure runs stays
// readable until the procedure returns.
std::shared_ptr<Window> Find(HWND h);

// Takes a destroyed window out of the table.
void Remove(HWND h);

// Tells the driver that `h`, or the top-level window that holds it, looks different now.
void Invalidate(HWND h);

// The parts of a top-level window around its client area.
Frame FrameOf(const Window& w);

// All top-level windows, in creation order.
std::vector<HWND> TopLevelWindows();

// Other processes' windows, as EnumWindows last listed them.
bool IsForeignWindow(HWND h);
LONG ForeignWindowLong(HWND h, int nIndex);  // GWL_STYLE and GWL_EXSTYLE
bool IsForeignWindowVisible(HWND h);
bool BringForeignToFront(HWND h);

// The top-level window that holds `h` (itself when it is one).
HWND RootOf(HWND h);

// The procedure for a window class: "Button" and "Edit" have their own, others the default.
WNDPROC ProcForClass(const std::u16string& className);
ControlKind KindOfClass(const std::u16string& className);

// A control tells its dialog what happened to it (BN_CLICKED, EN_CHANGE).
void NotifyParent(const Window& w, WORD code);

LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);

}  // namespace user
