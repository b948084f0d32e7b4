// How the shell presents a dialog: the parts around it on the device's screen.
#pragma once

#include "user_driver.h"
#include "winuser.h"

namespace shell {

struct ShellFrame {
    bool fullScreen = false;    // the dialog takes the device's screen
    bool doneButton = false;    // the title bar has an OK button that gives IDOK
    bool emptyMenuBar = false;  // an empty menu bar below
};

// The shell's frame for the dialog initialisation flags (SHIDIF_...).
ShellFrame ShellFrameFor(DWORD flags);

// The dialog's parts under `shell`, from those it has on its own (`own`): full screen, the
// caption on top and the menu bar at the bottom of the screen; else its own, with the OK button
// added to its caption.
user::Frame LayOut(const ShellFrame& shell, const user::Frame& own);

// Lays the dialog out so and places it: full screen, it covers the device's screen.
void ApplyShellFrame(HWND hDlg, const ShellFrame& shell);

}  // namespace shell
