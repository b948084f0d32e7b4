// Windows as the window system keeps them: one table, used on the threads that own them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "user_internal.h"
#include "winuser.h"

namespace user {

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

    // Edit controls: the selection, in characters.
    int selStart = 0;
    int selEnd = 0;

    // Dialogs.
    struct Font {
        std::u16string face;
        int pointSize = 0;
    } dialogFont;
    ShellFrame shellFrame;
    DLGPROC dlgProc = nullptr;
    UINT messageBoxType = 0;
    bool dialogEnded = false;
    INT_PTR dialogResult = 0;

    bool IsChild() const { return (style & WS_CHILD) != 0; }
};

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

// The window brought to the front last; the display raises it.
void SetForeground(HWND h);
HWND Foreground();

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

LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);

}  // namespace user
