// The pictures behind icon handles, for the window layer that shows them.
#pragma once

#include "user_resource_formats.h"
#include "winuser.h"

namespace user {

// The decoded picture of an icon that LoadIconW returned; null for any other handle. Icons
// from resources are shared and live as long as the process, so the picture stays valid.
const IconImage* IconImageOf(HICON hIcon);

}  // namespace user
