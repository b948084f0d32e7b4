// The device's screen drawn with Qt: a driver for the window system. Our top-level windows of
// the user interface thread are shown in windows of the desktop, and the desktop's mouse and
// keyboard are fed into that thread's message queue.
#pragma once

#include "user_driver.h"

namespace display {

// The table to install with user::SetDriver before user::StartDriver. Its start opens Qt's
// platform (QT_QPA_PLATFORM's, or the desktop's; the program's command line plays no part) on
// the calling thread; it fails, saying why on standard error, when no display can be opened.
const user::Driver& QtDriver();

}  // namespace display
