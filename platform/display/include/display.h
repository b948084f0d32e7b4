// The device's screen: the windows of the user interface thread, drawn in windows of the
// desktop, and the desktop's mouse and keyboard fed into that thread's message queue.
#pragma once

namespace display {

// Opens the display on the calling thread, which becomes the user interface thread; call it
// before that thread makes any window. The platform is QT_QPA_PLATFORM's, or the desktop's;
// the program's command line plays no part. False, with the reason on standard error, when no
// display can be opened; windows then stay in memory only. Calling it again changes nothing.
bool Start();

}  // namespace display
