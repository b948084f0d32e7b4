// What the window system offers the platform's other layers, and not the program.
#pragma once

#include "user_driver.h"
#include "winuser.h"

namespace user {

// Lays out the parts of a top-level window around its client area (the shell's full-screen
// dialogs); the window is shown with them from then on.
void SetWindowFrame(HWND hwnd, const Frame& frame);

// Where a caption's OK button lies in it.
Rect OkButtonIn(const Rect& caption);

// The type bits a message box was shown with (MB_ICONEXCLAMATION and so on); 0 for other windows.
UINT MessageBoxType(HWND box);

}  // namespace user
