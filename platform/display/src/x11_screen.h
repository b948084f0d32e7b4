// Our top-level windows as other processes see them on an X display, and theirs as we see them:
// each of our windows carries its window class, styles and owner in properties of its own, which
// a second copy reads to find the first.
#pragma once

#include <cstdint>
#include <vector>

#include "user_driver.h"

namespace display {

// Writes the window's class, styles and whether it has an owner onto its X window, when the
// display is an X display.
void PublishWindow(const user::WindowSnapshot& window, std::uint64_t xWindow);

// The X display's top-level windows, front first; none when the display is not X or does not
// answer.
std::vector<user::ScreenWindow> ListScreenWindows();

// Raises the window and gives it the keyboard, through the window manager when there is one.
bool RaiseScreenWindow(std::uint64_t xWindow);

}  // namespace display
