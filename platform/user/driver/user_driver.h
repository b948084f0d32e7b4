// The window system's host: everything outside the process that the window system needs, as
// one table of functions, and what the window system tells its host about a window.
//
// The window system works with the null driver (windows in memory, nothing drawn) until the
// main routine installs another with SetDriver and starts it; unit tests run on the null
// driver. A host sees our windows only through this header: a top-level window is one
// WindowSnapshot value, taken when the host asks for it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "winuser.h"

namespace user {

using Clock = std::chrono::steady_clock;

// The device's screen in logical pixels (portrait), and its bars.
constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;
constexpr int kCaptionHeight = 26;
constexpr int kMenuBarHeight = 26;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    bool Contains(int px, int py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    bool operator==(const Rect&) const = default;
};

// Where the parts of a top-level window lie in it; an empty rectangle is a part the window
// does not have.
struct Frame {
    int width = 0, height = 0;
    Rect caption;
    Rect okButton;  // in the caption; a click on it gives IDOK
    Rect menuBar;
    Rect client;  // where the window's children are placed

    bool operator==(const Frame&) const = default;
};

struct Font {
    std::u16string face;  // as a dialog template names it; empty for the system's
    int pointSize = 0;    // 0: the device's 8 points

    bool operator==(const Font&) const = default;
};

struct FontMetrics {
    int averageCharWidth = 0;
    int height = 0;
};

enum class ControlKind { Button, Edit, Static, Other };

// An edit control's text area within its rectangle.
constexpr int kEditMarginX = 3;
constexpr int kEditMarginY = 2;

struct ControlSnapshot {
    HWND handle = nullptr;
    ControlKind kind = ControlKind::Other;
    std::u16string text;
    DWORD style = 0;
    Rect rect;  // in the top-level window
    bool enabled = true;
    bool focused = false;
    // Edit controls: the selection in characters, and the caret at one of its ends; whether the
    // blinking caret is showing; and how far the text is scrolled: its first pixel lies
    // `scroll` pixels left of the text area (negative: right of it, for centred or
    // right-aligned text), the text area being the control's rectangle inset by
    // kEditMarginX and kEditMarginY.
    int selStart = 0;
    int selEnd = 0;
    int caret = 0;
    bool caretVisible = false;
    int scroll = 0;
    bool pressed = false;  // push buttons held down

    bool operator==(const ControlSnapshot&) const = default;
};

struct WindowSnapshot {
    HWND handle = nullptr;
    HWND owner = nullptr;  // the top-level window it stands over, or null
    std::u16string className;
    std::u16string caption;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0;  // on the device's screen
    Frame frame;
    bool enabled = true;
    UINT messageBoxIcon = 0;  // MB_ICONEXCLAMATION and so on; 0 for other windows
    Font font;
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    std::vector<ControlSnapshot> controls;  // visible children in creation order: the first lies on top

    bool operator==(const WindowSnapshot&) const = default;
};

// Another process's top-level window, as the host reads it off the screen.
struct ScreenWindow {
    std::uint64_t id = 0;  // the host's name for it
    DWORD processId = 0;
    bool visible = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::uint64_t ownerId = 0;  // 0: no owner
    std::u16string className;
};

// An icon's picture: rows top-down, each pixel 0xAARRGGBB, straight alpha.
struct IconPicture {
    int width = 0;
    int height = 0;
    const std::uint32_t* argb = nullptr;
};

// The host's entries. Window entries are called on the thread that owns the window, when it
// changes; a host may only note the change there and act on it in its next wait.
struct Driver {
    // Opens the host on the calling thread, which becomes the user interface thread; false,
    // with the reason on standard error, when it cannot.
    bool (*start)();
    // On the user interface thread: returns when the queue was woken (QueueWoken), the host
    // posted input, or at the deadline.
    void (*wait)(std::optional<Clock::time_point> deadline);
    // On any thread: ends the user interface thread's wait early. Quick, and calls nothing here.
    void (*wake)();
    FontMetrics (*measureFont)(const Font& font);
    // The width in pixels of `text` drawn in `font` on one line, as the host draws it.
    int (*textWidth)(const Font& font, const std::u16string& text);

    void (*createWindow)(HWND hwnd);
    void (*showWindow)(HWND hwnd);
    void (*hideWindow)(HWND hwnd);
    void (*moveWindow)(HWND hwnd);
    void (*repaintWindow)(HWND hwnd);  // it or something on it changed
    void (*activateWindow)(HWND hwnd);  // to the front, with the keyboard
    void (*destroyWindow)(HWND hwnd);

    // The screen's top-level windows, front first (ours among them); empty where they cannot
    // be listed.
    std::vector<ScreenWindow> (*listScreenWindows)();
    // Raises another process's window and gives it the keyboard; false when it is gone.
    bool (*raiseScreenWindow)(std::uint64_t id);

    // The system clipboard's text; empty when it holds none.
    std::u16string (*clipboardText)();
    void (*setClipboardText)(const std::u16string& text);
};

// The null driver: no screen, windows in memory only, fixed font metrics. Its entries are the
// fallbacks for the ones another driver leaves null.
const Driver& NullDriver();

// Installs `driver` (copied; null entries take the null driver's). Before StartDriver.
void SetDriver(const Driver& driver);
const Driver& CurrentDriver();

// Starts the installed driver on the calling thread, which becomes the user interface thread.
// False when it cannot start; the window system then stays on the null driver.
bool StartDriver();

// What the host may ask of the window system, on the user interface thread.

// The window as it is now; a default value (null handle) when it is gone.
WindowSnapshot Snapshot(HWND topLevel);
// The thread that owns `hwnd`'s windows: a host shows only the user interface thread's.
DWORD WindowThread(HWND hwnd);
// Whether the user interface thread's queue has been woken since it last found nothing to take.
bool QueueWoken();
// The picture behind an icon handle; false for a handle that is not an icon.
bool IconPictureOf(HICON icon, IconPicture& out);

}  // namespace user
