// For tests only: the desktop window behind one of our windows.
#pragma once

#include <QFont>
#include <QImage>

#include "winuser.h"

class QWindow;

namespace display::testing {

// The desktop window that shows `hwnd` now, or null when it is not shown. Valid until the user
// interface thread next waits for a message.
QWindow* WindowOf(HWND hwnd);

// What that window shows now, drawn as it draws it, at its device pixel ratio; null when it is
// not shown.
QImage Grab(HWND hwnd);

// The font it draws its text in.
QFont FontOf(HWND hwnd);

// Installs the display as the window system's driver and starts it, as the program's main does.
bool Start();

}  // namespace display::testing
