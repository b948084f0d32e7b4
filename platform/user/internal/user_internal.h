// What the window system offers the platform's other layers, and not the program.
#pragma once

#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "winuser.h"

namespace user {

// The frame the shell gives a dialog: drawn by the display around the dialog's controls.
struct ShellFrame {
    bool fullScreen = false;    // the dialog takes the device's screen
    bool doneButton = false;    // the title bar has an OK button that gives IDOK
    bool emptyMenuBar = false;  // an empty menu bar below
};
void SetShellFrame(HWND hDlg, const ShellFrame& frame);
ShellFrame GetShellFrame(HWND hDlg);

// The display measures the dialog font, mapped to an installed face; until it does, dialog
// units are converted with fixed metrics.
struct FontMetrics {
    int averageCharWidth = 0;
    int height = 0;
};
using FontMeasure = std::function<FontMetrics(const std::u16string& face, int pointSize)>;
void SetFontMeasure(FontMeasure measure);

// The type bits a message box was shown with (MB_ICONEXCLAMATION and so on); 0 for other windows.
UINT MessageBoxType(HWND box);

// The display registers how it starts; the main routine starts it before making any window.
// Without a display (the unit tests) windows live in memory only.
using DisplayStarter = bool (*)();
void SetDisplayStarter(DisplayStarter starter);
bool StartDisplay();  // false when a registered display cannot be opened

// Other processes' top-level windows, as the display reads them off the screen.
struct ForeignWindow {
    std::uint64_t id = 0;  // the display's name for it
    DWORD processId = 0;
    bool visible = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::uint64_t ownerId = 0;  // 0: no owner
    std::u16string className;
};
struct Desktop {
    // Front first; empty where the screen's windows cannot be listed.
    std::vector<ForeignWindow> (*list)() = nullptr;
    // Raises the window and gives it the keyboard; false when it is gone.
    bool (*bringToFront)(std::uint64_t id) = nullptr;
};
void SetDesktop(Desktop desktop);

// The device's screen in logical pixels: portrait.
constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;

}  // namespace user
