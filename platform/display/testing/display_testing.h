// For tests only: the desktop widget behind one of our windows.
#pragma once

#include "winuser.h"

class QWidget;

namespace display::testing {

// The widget that shows `hwnd` now, or null when it is not shown. Valid until the user
// interface thread next waits for a message.
QWidget* WidgetOf(HWND hwnd);

}  // namespace display::testing
