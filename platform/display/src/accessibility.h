// Our windows for screen readers, through Qt's accessibility: each shown window has one
// interface, read from what it shows, with one child interface per control. Qt's bridge (AT-SPI
// on Linux) hands them to the reader; what the reader does goes through our input.
#pragma once

#include "user_driver.h"

namespace display {

class WindowSurface;

// Lets Qt find the interfaces of our windows. Once, when the display starts.
void InstallAccessibility();

// The surface has taken a new snapshot; `before` is what it showed until now. Tells a reader
// what changed: texts, states, the focus, controls come and gone.
void AnnounceChanges(WindowSurface& surface, const user::WindowSnapshot& before);

// The surface has the keyboard now: the reader hears where the focus is in it.
void AnnounceFocus(WindowSurface& surface);

// The surface is going: its interfaces go first, so that none outlives it.
void ForgetAccessibility(WindowSurface& surface);

}  // namespace display
